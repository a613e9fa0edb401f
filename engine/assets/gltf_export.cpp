// Writing a PackedScene as a .glb: one node per packed node (parents first),
// meshes, materials, PNG images and cameras each written once however many
// nodes share them, every array in one binary buffer. Transforms are
// written as translation, rotation and scale when the basis is a rotation
// times a positive scale, else as a matrix. Collision hulls become meshes of
// POSITION-only points. Textures made at build time are named in the
// material's extras, not embedded. The JSON keeps a fixed key order and
// resources are numbered in the order the node walk meets them, so the same
// scene always gives the same bytes.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <string_view>
#include <system_error>
#include <variant>

#include <nlohmann/json.hpp>

#include "engine/assets/generated_texture.h"
#include "engine/assets/scene_extras.h"
#include "engine/assets/scene_file.h"
#include "engine/core/context.h"
#include "engine/core/file_io.h"
#include "engine/notation/notation.h"
#include "engine/scene/png_encode.h"

namespace engine {
namespace {

using Json = nlohmann::ordered_json;

constexpr double kPi = 3.14159265358979323846;
// glTF uses the OpenGL enum values for component types and buffer targets.
constexpr int kFloat = 5126;
constexpr int kUnsignedInt = 5125;
constexpr int kArrayBuffer = 34962;
constexpr int kElementArrayBuffer = 34963;

// Goes through the notation's text, so that text has to be valid JSON; Json::parse throws
// otherwise.
Json to_json(const Value& v) {
  return Json::parse(to_notation(v));
}

// Lowest byte first, as GLB requires, whatever the machine's own byte order: 2 becomes 02 00 00
// 00.
void put_u32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i)
    out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// What follows '#' in a loaded texture's name, else the file name of its path.
std::string image_name(const Texture& t) {
  // "map.glb#sea" gives "sea", and "art/sea.png" gives "sea.png". With several '#' the last one
  // counts.
  const std::string& name = t.name();
  if (auto hash = name.rfind('#'); hash != std::string::npos)
    return name.substr(hash + 1);
  return std::filesystem::path(name).filename().string();
}

// Writes the transform into the node's JSON, leaving identity parts out.
void write_transform(const Transform& t, Json& node) {
  const Basis& b = t.basis;
  Vec3 s = b.get_scale();
  // Rounding can leave a scale a hair off 1, which would write a needless scale key; such values
  // are snapped to exactly 1.
  for (int i = 0; i < 3; ++i) {
    if (std::abs(s[i] - 1.0) < 1e-12)
      s[i] = 1.0;
  }
  Quat q = b.get_quat();
  // q and -q are the same rotation, so the one with w >= 0 is chosen to spell it one way.
  if (q.w < 0)
    q = -q;
  // Rebuilding the basis from its rotation and scale shows whether anything, such as shear, was
  // lost. A mirrored basis has a negative determinant and also goes out as a matrix. The tolerance
  // grows with the largest scale: 1e-9 at scale 1, 1e-6 at scale 1000.
  const double tolerance = 1e-9 * std::max({1.0, s.x, s.y, s.z});
  const bool trs = b.determinant() > 0 && Basis::from_quat(q).scaled_local(s).is_equal_approx(b, tolerance);
  if (!trs) {
    Json m = Json::array();
    // glTF matrices are column-major: three basis columns, each closed by 0, then the origin
    // closed by 1.
    for (int c = 0; c < 3; ++c) {
      for (int r = 0; r < 3; ++r)
        m.push_back(b.m[c][r]);
      m.push_back(0.0);
    }
    for (int r = 0; r < 3; ++r)
      m.push_back(t.origin[r]);
    m.push_back(1.0);
    node["matrix"] = std::move(m);
    return;
  }
  // A key left out means glTF's default (no translation, no rotation, scale 1), so an identity
  // transform adds nothing.
  if (t.origin != Vec3(0.0))
    node["translation"] = {t.origin.x, t.origin.y, t.origin.z};
  if (q.x != 0 || q.y != 0 || q.z != 0)
    node["rotation"] = {q.x, q.y, q.z, q.w};
  if (s != Vec3(1.0))
    node["scale"] = {s.x, s.y, s.z};
}

// Collects the parts of one .glb. write() walks the nodes first, which fills the JSON arrays and
// bin_ as resources are met; only then are unlit_used_ and the buffer's length final, so
// document() has to follow. document() moves the arrays out, so an instance serves for one
// write(). The scene is held by reference and the index maps use raw addresses, so the scene must
// outlive the writer and stay unchanged meanwhile.
class GlbWriter {
 public:
  explicit GlbWriter(const PackedScene& scene) : scene_(scene) {}

  std::vector<std::uint8_t> write() {
    // Packed node i lands at nodes_[i], so packed indices serve directly as glTF node indices in
    // the children lists.
    for (int i = 0; i < static_cast<int>(scene_.nodes().size()); ++i)
      nodes_.push_back(node_json(i));
    return glb(document());
  }

 private:
  // ---- binary data
  int add_view(const void* data, std::size_t size, int target) {
    // Starts the view at a multiple of 4, as float and 32-bit index data need: after a 5-byte
    // view, 3 zeros are added before the next. Padding is not counted in any byteLength of a view.
    while (bin_.size() % 4 != 0)
      bin_.push_back(0);
    Json view;
    view["buffer"] = 0;
    view["byteOffset"] = bin_.size();
    view["byteLength"] = size;
    // Images pass 0 and get no target, since their bytes are neither vertex nor index data.
    if (target)
      view["target"] = target;
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    bin_.insert(bin_.end(), bytes, bytes + size);
    views_.push_back(std::move(view));
    return static_cast<int>(views_.size()) - 1;
  }

  // Copies the elements as raw memory, so V must be tightly packed floats, such as glm::vec3. With
  // bounds set, values must not be empty, because values[0] seeds the minimum and maximum;
  // mesh_index and node_json check this before they get here.
  template <typename V>
  int add_float_accessor(const std::vector<V>& values, const char* type, bool bounds) {
    const int view = add_view(values.data(), values.size() * sizeof(V), kArrayBuffer);
    Json a;
    a["bufferView"] = view;
    a["componentType"] = kFloat;
    a["count"] = values.size();
    a["type"] = type;
    if (bounds) {
      V lo = values[0];
      V hi = values[0];
      for (const V& v : values) {
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
      }
      Json min = Json::array();
      Json max = Json::array();
      for (int c = 0; c < V::length(); ++c) {
        min.push_back(static_cast<double>(lo[c]));
        max.push_back(static_cast<double>(hi[c]));
      }
      a["min"] = std::move(min);
      a["max"] = std::move(max);
    }
    accessors_.push_back(std::move(a));
    return static_cast<int>(accessors_.size()) - 1;
  }

  int add_index_accessor(const std::vector<std::uint32_t>& indices) {
    const int view = add_view(indices.data(), indices.size() * sizeof(std::uint32_t), kElementArrayBuffer);
    Json a;
    a["bufferView"] = view;
    a["componentType"] = kUnsignedInt;
    a["count"] = indices.size();
    a["type"] = "SCALAR";
    accessors_.push_back(std::move(a));
    return static_cast<int>(accessors_.size()) - 1;
  }

  // ---- meshes
  Json primitive_json(const MeshSurface& s) {
    Json attributes;
    // glTF demands min and max for POSITION, so bounds are asked for here and not for the other
    // attributes.
    attributes["POSITION"] = add_float_accessor(s.positions, "VEC3", true);
    if (!s.normals.empty())
      attributes["NORMAL"] = add_float_accessor(s.normals, "VEC3", false);
    if (!s.uvs.empty())
      attributes["TEXCOORD_0"] = add_float_accessor(s.uvs, "VEC2", false);
    if (!s.colors.empty())
      attributes["COLOR_0"] = add_float_accessor(s.colors, "VEC4", false);
    Json p;
    p["attributes"] = std::move(attributes);
    if (!s.indices.empty())
      p["indices"] = add_index_accessor(s.indices);
    if (s.material)
      p["material"] = material_index(s.material);
    // Mode 0 is points. Without the key glTF assumes 4, triangles.
    if (s.primitive == PrimitiveType::Points)
      p["mode"] = 0;
    if (!s.name.empty())
      p["extras"] = {{"name", s.name}};
    return p;
  }

  // Writes the mesh on first sight and afterwards returns the remembered index. A mesh with no
  // vertices at all is remembered as -1, which makes node_json leave the mesh key out.
  int mesh_index(const ArrayMesh& mesh) {
    if (auto it = mesh_indices_.find(&mesh); it != mesh_indices_.end())
      return it->second;
    Json primitives = Json::array();
    for (int i = 0; i < mesh.surface_count(); ++i) {
      // glTF has no empty accessors; a surface without vertices draws nothing anyway.
      if (!mesh.surface(i).positions.empty())
        primitives.push_back(primitive_json(mesh.surface(i)));
    }
    int index = -1;
    if (!primitives.empty()) {
      Json m;
      m["name"] = mesh.name();
      m["primitives"] = std::move(primitives);
      meshes_.push_back(std::move(m));
      index = static_cast<int>(meshes_.size()) - 1;
    }
    mesh_indices_.emplace(&mesh, index);
    return index;
  }

  // Hull points belong to a node's shape and are not looked up in mesh_indices_, so two nodes with
  // equal hulls write two meshes.
  int hull_mesh(const std::string& name, const std::vector<Vec3>& points) {
    // Converted to glm::vec3 because add_float_accessor copies memory as it is and labels it
    // float.
    std::vector<glm::vec3> positions(points.begin(), points.end());
    Json p;
    p["attributes"] = {{"POSITION", add_float_accessor(positions, "VEC3", true)}};
    p["mode"] = 0;
    Json m;
    m["name"] = name;
    m["primitives"] = Json::array({std::move(p)});
    meshes_.push_back(std::move(m));
    return static_cast<int>(meshes_.size()) - 1;
  }

  // ---- materials and textures
  int texture_index(const std::shared_ptr<const Texture>& texture) {
    // Looked up by address: a texture shared by several materials is encoded once, while two
    // separate textures with equal pixels are stored twice.
    if (auto it = texture_indices_.find(texture.get()); it != texture_indices_.end())
      return it->second;
    const std::vector<std::uint8_t> png = encode_png(*texture);
    Json image;
    image["name"] = image_name(*texture);
    image["mimeType"] = "image/png";
    image["bufferView"] = add_view(png.data(), png.size(), 0);
    // Only the exception is marked, so a reader has to take an image without this key as sRGB.
    if (!texture->is_srgb())
      image["extras"] = {{"srgb", false}};
    images_.push_back(std::move(image));
    // One texture is pushed per image, so a texture and its source have the same number.
    textures_.push_back({{"source", static_cast<int>(images_.size()) - 1}});
    const int index = static_cast<int>(textures_.size()) - 1;
    texture_indices_.emplace(texture.get(), index);
    return index;
  }

  // Nothing for an unset parameter or a texture parameter without a texture.
  std::optional<Value> shader_parameter(const ShaderValue& v) {
    if (const auto* d = std::get_if<double>(&v))
      return Value(*d);
    if (const auto* v2 = std::get_if<glm::dvec2>(&v))
      return Value(Array{Value(v2->x), Value(v2->y)});
    if (const auto* v3 = std::get_if<glm::dvec3>(&v))
      return Value(Vec3(*v3));
    if (const auto* v4 = std::get_if<glm::dvec4>(&v)) {
      return Value(Array{Value(v4->x), Value(v4->y), Value(v4->z), Value(v4->w)});
    }
    // Colours and textures are wrapped under a key: bare, a colour would look like a
    // four-component vector and a texture index like a plain number.
    Dictionary d;
    if (const auto* c = std::get_if<LinearColor>(&v)) {
      d.set("color", color_value(*c));
    } else if (const auto* t = std::get_if<std::shared_ptr<const Texture>>(&v); t && *t) {
      d.set("texture", texture_index(*t));
    } else {
      return std::nullopt;
    }
    return Value(std::move(d));
  }

  Json material_json(const Material& material) {
    Json m;
    m["name"] = material.name();
    Dictionary extras;
    // A texture made at build time is named, never embedded.
    const std::optional<GeneratedTexture> generated = generated_texture_of(material);
    if (const auto* s = dynamic_cast<const StandardMaterial3D*>(&material)) {
      const LinearColor c = s->albedo_color();
      Json pbr;
      pbr["baseColorFactor"] = {static_cast<double>(c.r), static_cast<double>(c.g), static_cast<double>(c.b),
                                static_cast<double>(c.a)};
      // generated is empty once another texture has taken the slot, and that texture is then
      // embedded like any other.
      if (s->albedo_texture() && !generated)
        pbr["baseColorTexture"] = {{"index", texture_index(s->albedo_texture())}};
      // glTF's default metallicFactor is 1, so the 0 has to be written or readers would show the
      // material as metal.
      pbr["metallicFactor"] = 0.0;
      m["pbrMetallicRoughness"] = std::move(pbr);
      if (s->unshaded()) {
        m["extensions"] = {{"KHR_materials_unlit", Json::object()}};
        // Remembered for document(), because glTF wants each extension in use listed at the top
        // level.
        unlit_used_ = true;
      }
      // These settings have no field in core glTF, so they travel in extras.
      extras.set("vertex_color_use_as_albedo", s->vertex_color_use_as_albedo());
      if (s->vertex_color_is_srgb())
        extras.set("vertex_color_is_srgb", true);
      extras.set("specular", s->specular());
      extras.set("point_size", s->point_size());
    } else if (const auto* sh = dynamic_cast<const ShaderMaterial*>(&material)) {
      extras.set("shader", sh->shader_name());
      if (sh->has_own_code()) {
        extras.set("vertex_code", sh->vertex_code());
        extras.set("fragment_code", sh->fragment_code());
      }
      Dictionary parameters;
      for (const auto& [name, value] : sh->shader_parameters()) {
        // Skips just the parameter the generated texture fills; otherwise its pixels would be
        // embedded through shader_parameter.
        if (generated && name == generated->parameter)
          continue;
        if (auto v = shader_parameter(value))
          parameters.set(name, std::move(*v));
      }
      if (!parameters.empty())
        extras.set("parameters", std::move(parameters));
    }
    if (material.is_transparent())
      m["alphaMode"] = "BLEND";
    // Disabled culling has a glTF field, front culling has none and goes to extras. Writing
    // neither means back faces are culled, glTF's default.
    if (material.cull_mode() == CullMode::Disabled)
      m["doubleSided"] = true;
    if (material.cull_mode() == CullMode::Front)
      extras.set("cull", "front");
    if (generated) {
      extras.set("generated_texture", generated->file);
      const bool shader = dynamic_cast<const ShaderMaterial*>(&material) != nullptr;
      // The default parameter name is left out, and a standard material never needs the key
      // because its texture goes to albedo.
      if (shader && generated->parameter != kGeneratedTextureParameter)
        extras.set("generated_texture_parameter", generated->parameter);
    }
    if (!extras.empty())
      m["extras"] = to_json(Value(std::move(extras)));
    return m;
  }

  int material_index(const std::shared_ptr<Material>& material) {
    // -1 means no material and is no valid glTF index, so primitive_json tests for null before it
    // writes the key.
    if (!material)
      return -1;
    if (auto it = material_indices_.find(material.get()); it != material_indices_.end())
      return it->second;
    // Reserve the slot first: a material's textures are written while it is built.
    const int index = static_cast<int>(materials_.size());
    materials_.push_back(Json());
    material_indices_.emplace(material.get(), index);
    materials_[static_cast<std::size_t>(index)] = material_json(*material);
    return index;
  }

  // ---- nodes
  int camera_index(const PackedCamera& c) {
    // glTF requires yfov and znear, so a camera lacking either is not written and its node gets no
    // camera key.
    if (!c.fov || !c.near)
      return -1;
    Json perspective;
    // The field of view is converted from degrees to the radians glTF uses: 90 becomes about
    // 1.5708.
    perspective["yfov"] = *c.fov * kPi / 180.0;
    perspective["znear"] = *c.near;
    // Without zfar, glTF readers use an infinite projection.
    if (c.far)
      perspective["zfar"] = *c.far;
    cameras_.push_back({{"type", "perspective"}, {"perspective", std::move(perspective)}});
    return static_cast<int>(cameras_.size()) - 1;
  }

  Json node_json(int index) {
    const PackedNode& p = scene_.nodes()[static_cast<std::size_t>(index)];
    Json n;
    n["name"] = p.name;
    Json children = Json::array();
    // Parents come before their children, so scanning the nodes after this one is enough. The scan
    // runs again for each node, so its cost grows with the square of the node count.
    for (int i = index + 1; i < static_cast<int>(scene_.nodes().size()); ++i) {
      if (scene_.nodes()[static_cast<std::size_t>(i)].parent == index)
        children.push_back(i);
    }
    if (!children.empty())
      n["children"] = std::move(children);
    write_transform(p.transform, n);
    int mesh = -1;
    if ((p.kind == PackedKind::MeshInstance || p.kind == PackedKind::Points) && p.mesh)
      mesh = mesh_index(*p.mesh);
    // A collision shape is of another kind than the drawn nodes above, so a hull never replaces a
    // mesh already chosen. The test for points upholds the non-empty rule of add_float_accessor.
    if (p.kind == PackedKind::CollisionShape && p.shape.kind == CollisionShape3D::Kind::ConvexHull &&
        !p.shape.points.empty()) {
      mesh = hull_mesh(p.name, p.shape.points);
    }
    if (mesh >= 0)
      n["mesh"] = mesh;
    if (p.kind == PackedKind::Camera) {
      if (const int camera = camera_index(p.camera); camera >= 0)
        n["camera"] = camera;
    }
    // The callback may add materials, and with them images, while the extras are built, so the
    // resource arrays are not complete until the last node is done.
    const Dictionary extras =
        write_node_extras(p, [this](const std::shared_ptr<Material>& m) { return material_index(m); });
    if (!extras.empty())
      n["extras"] = to_json(Value(extras));
    return n;
  }

  Json document() {
    Json d;
    d["asset"] = {{"version", "2.0"}, {"generator", app_identity().title}};
    if (unlit_used_)
      d["extensionsUsed"] = {"KHR_materials_unlit"};
    d["scene"] = 0;
    // Node 0 is named as the scene's only root; the others are reached through children.
    d["scenes"] = Json::array({{{"nodes", {0}}}});
    // glTF does not allow empty top-level arrays, so their keys are left out.
    const auto put = [&d](const char* key, Json& array) {
      if (!array.empty())
        d[key] = std::move(array);
    };
    put("nodes", nodes_);
    put("meshes", meshes_);
    put("materials", materials_);
    put("textures", textures_);
    put("images", images_);
    put("cameras", cameras_);
    put("accessors", accessors_);
    put("bufferViews", views_);
    // Pads before the length is taken, so the buffer's byteLength and the length of the binary
    // chunk in glb() agree.
    while (bin_.size() % 4 != 0)
      bin_.push_back(0);
    if (!bin_.empty())
      d["buffers"] = Json::array({{{"byteLength", bin_.size()}}});
    return d;
  }

  std::vector<std::uint8_t> glb(const Json& document) const {
    // Writes compact JSON. Bytes that are not valid UTF-8, say in a node name, become the
    // replacement character; the default handler would throw.
    std::string json = document.dump(-1, ' ', false, Json::error_handler_t::replace);
    // GLB chunks must be a multiple of 4 long. JSON is padded with spaces because a parser skips
    // them, unlike zero bytes.
    while (json.size() % 4 != 0)
      json.push_back(' ');
    // 12 bytes of file header, then 8 per chunk for its length and type. With 100 bytes of JSON
    // and 40 of binary data: 12 + 8 + 100 + 8 + 40 = 168.
    const std::size_t total = 12 + 8 + json.size() + (bin_.empty() ? 0 : 8 + bin_.size());
    std::vector<std::uint8_t> out;
    out.reserve(total);
    out.insert(out.end(), {'g', 'l', 'T', 'F'});
    put_u32(out, 2);
    put_u32(out, static_cast<std::uint32_t>(total));
    put_u32(out, static_cast<std::uint32_t>(json.size()));
    out.insert(out.end(), {'J', 'S', 'O', 'N'});
    out.insert(out.end(), json.begin(), json.end());
    if (!bin_.empty()) {
      put_u32(out, static_cast<std::uint32_t>(bin_.size()));
      out.insert(out.end(), {'B', 'I', 'N', '\0'});
      out.insert(out.end(), bin_.begin(), bin_.end());
    }
    return out;
  }

  const PackedScene& scene_;
  std::vector<std::uint8_t> bin_;
  Json nodes_ = Json::array(), meshes_ = Json::array(), materials_ = Json::array(), textures_ = Json::array(),
       images_ = Json::array(), cameras_ = Json::array(), accessors_ = Json::array(), views_ = Json::array();
  // Addresses differ between runs, but these maps are only searched and never walked, so their
  // order cannot reach the output.
  std::map<const ArrayMesh*, int> mesh_indices_;
  std::map<const Material*, int> material_indices_;
  std::map<const Texture*, int> texture_indices_;
  bool unlit_used_ = false;
};

}  // namespace

std::vector<std::uint8_t> encode_scene_glb(const PackedScene& scene) {
  // document() points at node 0 as the root, which an empty scene does not have, so the result is
  // no bytes at all.
  if (scene.empty())
    return {};
  return GlbWriter(scene).write();
}

Result<void> save_packed_scene_glb(const PackedScene& scene, const std::filesystem::path& path) {
  // Worded as the atomic writer words its own failures.
  const auto cannot_save = [&](const std::string& why) {
    return fail("Cannot save " + path.string() + ": " + why);
  };
  // Has to be caught here, or the empty result of encode_scene_glb would be written as an empty
  // file.
  if (scene.empty())
    return cannot_save("the scene has no nodes");
  const std::vector<std::uint8_t> bytes = encode_scene_glb(scene);
  // A bare file name has no parent to create. Directories that already exist are not an error for
  // create_directories.
  if (path.has_parent_path()) {
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    if (error)
      return cannot_save(error.message());
  }
  // The view carries its size, so zero bytes in the binary data do not cut the file short.
  return write_text_file_atomic(path,
                                std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

Result<void> save_scene_glb(const Node& root, const std::filesystem::path& path, const NodeMetaTable& meta) {
  return save_packed_scene_glb(*PackedScene::pack(root, meta), path);
}

}  // namespace engine

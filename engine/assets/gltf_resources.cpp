// Meshes, materials and textures of a glTF file, as the engine holds them.
// Materials: baseColorFactor and baseColorTexture make the albedo, alphaMode
// BLEND (or MASK) makes it transparent, doubleSided turns culling off,
// KHR_materials_unlit makes it unshaded, and COLOR_0 on a surface turns
// vertex colours on. Material extras carry what glTF lacks: a "shader" name
// (with "vertex_code", "fragment_code" and "parameters") makes a
// ShaderMaterial; "vertex_color_use_as_albedo", "vertex_color_is_srgb",
// "specular", "point_size" and "cull" ("front") tune a standard one.
// "generated_texture" names a texture made at build time, taken from the
// generated folder (generated_texture.h).
#include "engine/assets/gltf_resources.h"

#include <algorithm>
#include <set>
#include <tuple>

#include "engine/assets/generated_texture.h"
#include "engine/assets/gltf_accessor.h"
#include "engine/assets/scene_extras.h"
#include "engine/core/log.h"
#include "engine/notation/notation.h"

namespace engine {
namespace {

using Json = nlohmann::ordered_json;

// Shader parameter values as material extras hold them: a number, [x, y],
// {"$vec3": ...} or [x, y, z], [x, y, z, w], {"color": [r, g, b, a]} or {"texture": index}.
std::optional<ShaderValue> shader_value(const Value& v, GltfResources& resources) {
  // The forms are tried in turn and the first that fits decides. A value that fits none, or a
  // texture or colour that cannot be had, gives nullopt, and make_material then drops just that
  // parameter.
  if (v.is_number())
    return ShaderValue(v.as_real());
  if (v.is_vec3())
    return ShaderValue(glm::dvec3(v.as_vec3()));
  if (v.has("texture")) {
    // An index that is not an integer never reaches texture(). One that does but fails has its
    // reason logged there, before the caller reports the parameter itself.
    auto t =
        v.get("texture").is_int() ? resources.texture(static_cast<int>(v.get("texture").as_int())) : nullptr;
    if (!t)
      return std::nullopt;
    return ShaderValue(std::move(t));
  }
  if (v.has("color")) {
    auto c = color_from_value(v.get("color"));
    if (!c)
      return std::nullopt;
    return ShaderValue(*c);
  }
  const Array& a = v.as_array();
  // An empty array passes the all-numbers test and is turned away at the end, as are arrays of one
  // number or of more than four.
  if (!v.is_array() || !std::all_of(a.begin(), a.end(), [](const Value& x) { return x.is_number(); })) {
    return std::nullopt;
  }
  if (a.size() == 2)
    return ShaderValue(glm::dvec2(a[0].as_real(), a[1].as_real()));
  if (a.size() == 3)
    return ShaderValue(glm::dvec3(a[0].as_real(), a[1].as_real(), a[2].as_real()));
  if (a.size() == 4)
    return ShaderValue(glm::dvec4(a[0].as_real(), a[1].as_real(), a[2].as_real(), a[3].as_real()));
  return std::nullopt;
}

// glTF strips and fans as a plain triangle list.
std::vector<std::uint32_t> triangle_list(int mode, const std::vector<std::uint32_t>& order) {
  std::vector<std::uint32_t> out;
  // Each index from the third on closes one triangle, so n indices give n - 2 triangles and fewer
  // than three give none. A fan over 0 1 2 3 becomes (0 1 2) (0 2 3).
  for (std::size_t i = 2; i < order.size(); ++i) {
    if (mode == TINYGLTF_MODE_TRIANGLE_FAN) {
      out.insert(out.end(), {order[0], order[i - 1], order[i]});
    } else if (i % 2 == 0) {
      out.insert(out.end(), {order[i - 2], order[i - 1], order[i]});
    } else {
      // Every second triangle of a strip runs the other way round, so its first two corners are
      // swapped to keep one winding; otherwise culling would hide half of them. The strip 0 1 2 3
      // 4 becomes (0 1 2) (2 1 3) (2 3 4).
      out.insert(out.end(), {order[i - 1], order[i - 2], order[i]});
    }
  }
  return out;
}

// ---------------------------------------------------------------- surface steps

// The vertex attributes a surface takes, all of one length.
struct SurfaceAttributes {
  AccessorData position;
  std::optional<AccessorData> normal, uv, color;
};

// Points or triangles (strips and fans become triangles); lines are refused.
Result<PrimitiveType> primitive_type(const tinygltf::Primitive& prim) {
  switch (prim.mode) {
    case TINYGLTF_MODE_POINTS:
      return PrimitiveType::Points;
    case TINYGLTF_MODE_TRIANGLES:
    case TINYGLTF_MODE_TRIANGLE_STRIP:
    case TINYGLTF_MODE_TRIANGLE_FAN:
      return PrimitiveType::Triangles;
    default:
      return fail("lines are not drawn");
  }
}

// One attribute by name, absent when the primitive has none; an error when it
// cannot be read or has too few or too many components.
Result<std::optional<AccessorData>> read_attribute(const tinygltf::Model& model,
                                                   const tinygltf::Primitive& prim, const char* name,
                                                   int min_components, int max_components) {
  // The result has two layers: a failed Result means the attribute is there but unusable and
  // refuses the primitive, while an empty optional inside a good Result means it is not there,
  // which only POSITION may not be.
  auto it = prim.attributes.find(name);
  if (it == prim.attributes.end())
    return std::optional<AccessorData>();
  Result<AccessorData> read = read_accessor(model, it->second);
  if (!read)
    return read.error();
  if (read->components < min_components || read->components > max_components)
    return fail(std::string(name) + " has the wrong type");
  return std::optional<AccessorData>(std::move(read).value());
}

// POSITION and, when there, NORMAL, TEXCOORD_0 and COLOR_0 (RGB or RGBA).
Result<SurfaceAttributes> read_attributes(const tinygltf::Model& model, const tinygltf::Primitive& prim) {
  SurfaceAttributes out;
  std::optional<AccessorData> position;
  // Each row gives a name, the allowed component counts and where the data goes. POSITION is read
  // into a local optional first, because the struct holds it as a plain value and its absence must
  // still be noticed.
  const struct {
    const char* name;
    int min_components, max_components;
    std::optional<AccessorData>* slot;
  } wanted[] = {{"POSITION", 3, 3, &position},
                {"NORMAL", 3, 3, &out.normal},
                {"TEXCOORD_0", 2, 2, &out.uv},
                {"COLOR_0", 3, 4, &out.color}};
  for (const auto& w : wanted) {
    Result<std::optional<AccessorData>> read =
        read_attribute(model, prim, w.name, w.min_components, w.max_components);
    if (!read)
      return read.error();
    *w.slot = std::move(read).value();
  }
  if (!position)
    return fail("no POSITION");
  out.position = std::move(*position);
  // fill_vertices walks all attributes by the position count, so a shorter one would be read past
  // its end. With 8 positions, 8 normals pass and 6 refuse the primitive.
  for (const auto* a : {&out.normal, &out.uv, &out.color}) {
    if (*a && (*a)->count != out.position.count)
      return fail("attributes of different lengths");
  }
  return out;
}

// The attributes as the surface's float vertices; colours without alpha are opaque.
void fill_vertices(const SurfaceAttributes& in, MeshSurface& s) {
  // Accessor values lie in one flat array, vertex after vertex. Component 1 of vertex 2 in an RGBA
  // colour is at 2 * 4 + 1 = 9, in an RGB colour at 2 * 3 + 1 = 7.
  const auto f = [](const AccessorData& a, std::size_t i, int c) {
    return static_cast<float>(
        a.values[i * static_cast<std::size_t>(a.components) + static_cast<std::size_t>(c)]);
  };
  const auto& pos = in.position;
  // Each optional array ends up either empty or exactly as long as positions, so the same index
  // means the same vertex in all of them.
  for (std::size_t i = 0; i < pos.count; ++i) {
    s.positions.emplace_back(f(pos, i, 0), f(pos, i, 1), f(pos, i, 2));
    if (in.normal)
      s.normals.emplace_back(f(*in.normal, i, 0), f(*in.normal, i, 1), f(*in.normal, i, 2));
    if (in.uv)
      s.uvs.emplace_back(f(*in.uv, i, 0), f(*in.uv, i, 1));
    if (in.color)
      s.colors.emplace_back(f(*in.color, i, 0), f(*in.color, i, 1), f(*in.color, i, 2),
                            in.color->components == 4 ? f(*in.color, i, 3) : 1.0f);
  }
}

// The primitive's indices (none when it has no index accessor), each below vertex_count.
Result<std::vector<std::uint32_t>> read_indices(const tinygltf::Model& model, const tinygltf::Primitive& prim,
                                                std::size_t vertex_count) {
  std::vector<std::uint32_t> order;
  // An empty order stands for "vertices in turn", and drawing_order reads it that way.
  if (prim.indices < 0)
    return order;
  Result<AccessorData> indices = read_accessor(model, prim.indices);
  if (!indices)
    return indices.error();
  if (indices->components != 1)
    return fail("indices are not scalars");
  order.reserve(indices->count);
  for (double v : indices->values) {
    // Checked while still a double, since converting a negative or too large double to an unsigned
    // integer is undefined. With 4 vertices, 3 is the last index let through.
    if (v < 0 || v >= static_cast<double>(vertex_count))
      return fail("an index past the last vertex");
    order.push_back(static_cast<std::uint32_t>(v));
  }
  return order;
}

// The order the surface draws in: strips and fans unrolled into triangles
// (their vertices in turn when unindexed); triangles must come in threes.
Result<std::vector<std::uint32_t>> drawing_order(int mode, PrimitiveType type,
                                                 std::vector<std::uint32_t> order, std::size_t vertex_count) {
  // Unrolling needs explicit indices, so an unindexed strip first gets 0, 1, 2 and so on. A strip
  // of 5 vertices then leaves here as 9 indices, 3 triangles.
  if (mode == TINYGLTF_MODE_TRIANGLE_STRIP || mode == TINYGLTF_MODE_TRIANGLE_FAN) {
    if (order.empty()) {
      for (std::size_t i = 0; i < vertex_count; ++i)
        order.push_back(static_cast<std::uint32_t>(i));
    }
    order = triangle_list(mode, order);
  }
  // Without indices the vertices themselves must come in threes: 6 pass and 7 are refused. Points
  // are exempt from this.
  if (type == PrimitiveType::Triangles && (order.empty() ? vertex_count : order.size()) % 3 != 0)
    return fail("a triangle list not in threes");
  return order;
}

}  // namespace

GltfResources::GltfResources(const tinygltf::Model& model, const Json& json, std::string file)
    : model_(model), json_(json), file_(std::move(file)) {}

void GltfResources::complain(std::string_view what) const {
  log_error("assets", file_, ": ", what);
}

// Finds the raw JSON of an item by the index it has in the model, as both follow the order of the
// file's arrays. The pointer leads into json_ and is null for a missing array, an index outside
// it, or JSON that did not parse.
const Json* GltfResources::object(const char* array, int index) const {
  if (!json_.is_object())
    return nullptr;
  auto it = json_.find(array);
  if (it == json_.end() || !it->is_array() || index < 0 || static_cast<std::size_t>(index) >= it->size()) {
    return nullptr;
  }
  return &(*it)[static_cast<std::size_t>(index)];
}

// Callers can look keys up in the result without any check, because every failure gives an empty
// dictionary. Missing extras are silent; unreadable ones are logged, with `what` naming their
// owner.
Dictionary GltfResources::extras_of(const Json* object, std::string_view what) const {
  if (!object || !object->is_object())
    return {};
  auto it = object->find("extras");
  if (it == object->end())
    return {};
  // The extras go back to text and through the notation parser, so that they arrive as engine
  // values; a form such as {"$vec3": ...} is the parser's to understand.
  const auto parsed = parse_notation(it->dump(), file_);
  if (!parsed.ok()) {
    complain(std::string(what) + ": extras unreadable, expected " + parsed.error().expected + "; ignored");
    return {};
  }
  if (!parsed->is_dictionary()) {
    complain(std::string(what) + ": extras are not a dictionary; ignored");
    return {};
  }
  return parsed->as_dictionary();
}

// ---- meshes

std::string GltfResources::mesh_name(int mesh_index) const {
  // The index is used unchecked; mesh() tests it before coming here. A nameless mesh at index 2 is
  // called "mesh_2".
  const std::string& name = model_.meshes[static_cast<std::size_t>(mesh_index)].name;
  return name.empty() ? "mesh_" + std::to_string(mesh_index) : name;
}

// Builds one surface or gives an error, never a partial surface: all steps that can fail come
// before the surface is filled. Both indices must be in range.
Result<MeshSurface> GltfResources::make_surface(int mesh_index, int primitive_index) {
  const tinygltf::Primitive& prim = model_.meshes[static_cast<std::size_t>(mesh_index)]
                                        .primitives[static_cast<std::size_t>(primitive_index)];
  // Every step's error, said of this file, mesh and primitive.
  const auto failed = [&](const Error& error) {
    return fail(file_ + ": mesh " + mesh_name(mesh_index) + ": primitive " + std::to_string(primitive_index) +
                ": " + error.message());
  };
  const Result<PrimitiveType> type = primitive_type(prim);
  if (!type)
    return failed(type.error());
  const Result<SurfaceAttributes> attributes = read_attributes(model_, prim);
  if (!attributes)
    return failed(attributes.error());
  // Attributes are read before the indices because this count is the limit every index is held to.
  const std::size_t vertex_count = attributes->position.count;
  Result<std::vector<std::uint32_t>> indices = read_indices(model_, prim, vertex_count);
  if (!indices)
    return failed(indices.error());
  Result<std::vector<std::uint32_t>> order =
      drawing_order(prim.mode, *type, std::move(indices).value(), vertex_count);
  if (!order)
    return failed(order.error());

  MeshSurface s;
  s.primitive = *type;
  fill_vertices(*attributes, s);
  s.indices = std::move(order).value();
  // Whether the surface has colours goes along with its material, since the same glTF material can
  // come out differently with and without them.
  s.material = surface_material(prim, attributes->color.has_value());
  s.name = surface_name(mesh_index, primitive_index);
  return s;
}

std::shared_ptr<Material> GltfResources::surface_material(const tinygltf::Primitive& prim,
                                                          bool vertex_colors) {
  // A primitive with a material goes through the shared cache. One without material or colours
  // gets null, and only one with colours alone needs the default made below.
  if (prim.material >= 0)
    return material(prim.material, vertex_colors);
  if (!vertex_colors)
    return nullptr;
  // glTF multiplies the default material by the vertex colours.
  if (!vertex_color_default_) {
    auto m = std::make_shared<StandardMaterial3D>();
    m->set_vertex_color_use_as_albedo(true);
    vertex_color_default_ = std::move(m);
  }
  return vertex_color_default_;
}

std::string GltfResources::surface_name(int mesh_index, int primitive_index) const {
  const Json* mesh_json = object("meshes", mesh_index);
  // The name is read from the raw JSON by position, so each level is tested first: the const
  // operator[] must not be given a key that is missing. Whatever does not hold gives an empty
  // name.
  if (!mesh_json || !mesh_json->contains("primitives") || !(*mesh_json)["primitives"].is_array() ||
      static_cast<std::size_t>(primitive_index) >= (*mesh_json)["primitives"].size()) {
    return {};
  }
  const Dictionary extras = extras_of(&(*mesh_json)["primitives"][static_cast<std::size_t>(primitive_index)],
                                      "mesh " + model_.meshes[static_cast<std::size_t>(mesh_index)].name);
  const Value* name = extras.find("name");
  return name ? name->as_text() : std::string();
}

// Nodes that use the same mesh index share one ArrayMesh. The result is null only for an index
// that does not exist; a mesh whose primitives all failed is still returned, with no surfaces.
std::shared_ptr<ArrayMesh> GltfResources::mesh(int index) {
  if (auto it = meshes_.find(index); it != meshes_.end())
    return it->second;
  std::shared_ptr<ArrayMesh> out;
  if (index < 0 || index >= static_cast<int>(model_.meshes.size())) {
    complain("mesh " + std::to_string(index) + " does not exist");
  } else {
    const tinygltf::Mesh& m = model_.meshes[static_cast<std::size_t>(index)];
    out = std::make_shared<ArrayMesh>();
    out->set_name(mesh_name(index));
    for (int p = 0; p < static_cast<int>(m.primitives.size()); ++p) {
      Result<MeshSurface> surface = make_surface(index, p);
      if (!surface) {
        // The rest of the mesh still draws.
        log_error("assets", surface.error().message(), "; skipped");
        continue;
      }
      out->add_surface(std::move(surface).value());
    }
  }
  // A null result is stored as well, so a bad index is reported once however many nodes ask for
  // it.
  meshes_.emplace(index, out);
  return out;
}

// Gathers the distinct positions of all primitives in the order first met, leaving indices and
// primitive modes aside, as a hull needs points only. A box stored with 24 vertices, three at each
// corner, gives 8 points.
std::vector<Vec3> GltfResources::positions(int mesh_index) {
  std::vector<Vec3> out;
  if (mesh_index < 0 || mesh_index >= static_cast<int>(model_.meshes.size())) {
    complain("mesh " + std::to_string(mesh_index) + " does not exist");
    return out;
  }
  std::set<std::tuple<double, double, double>> seen;
  const tinygltf::Mesh& m = model_.meshes[static_cast<std::size_t>(mesh_index)];
  for (const tinygltf::Primitive& prim : m.primitives) {
    auto it = prim.attributes.find("POSITION");
    if (it == prim.attributes.end())
      continue;
    const Result<AccessorData> pos = read_accessor(model_, it->second);
    // The three components are established here because the loop below steps through the values by
    // threes. A primitive that fails is left out and the others still give their points.
    if (!pos || pos->components != 3) {
      complain("mesh " + m.name + ": " +
               (pos ? std::string("POSITION has the wrong type") : pos.error().message()));
      continue;
    }
    for (std::size_t i = 0; i < pos->count; ++i) {
      // Through float, as the positions are stored.
      const Vec3 p(static_cast<float>(pos->values[i * 3]), static_cast<float>(pos->values[i * 3 + 1]),
                   static_cast<float>(pos->values[i * 3 + 2]));
      // insert reports whether the point was new. The comparison is exact, with no tolerance, so
      // points that differ in the last bit both stay, while 0 and -0 count as the same.
      if (seen.insert({p.x, p.y, p.z}).second)
        out.push_back(p);
    }
  }
  return out;
}

// ---- materials

std::shared_ptr<Material> GltfResources::material(int index, bool vertex_colors) {
  if (index < 0 || index >= static_cast<int>(model_.materials.size())) {
    complain("material " + std::to_string(index) + " does not exist");
    return nullptr;
  }
  auto cached = material_extras_.find(index);
  // The extras are kept apart from the materials because the key below depends on them. It also
  // means that unreadable extras are reported once, even when both variants get made.
  if (cached == material_extras_.end()) {
    const std::string what = "material " + model_.materials[static_cast<std::size_t>(index)].name;
    cached = material_extras_.emplace(index, extras_of(object("materials", index), what)).first;
  }
  const Dictionary& extras = cached->second;
  // Only a standard material whose extras do not decide it differs by the surface's colours.
  const bool by_surface = !extras.has("shader") && !extras.has("vertex_color_use_as_albedo");
  // Material 4 used on surfaces with and without colours is stored as {4, 1} and {4, 0}. If its
  // extras name a shader or settle the colour use, both requests meet at {4, -1} and share one
  // object.
  const std::pair<int, int> key{index, by_surface ? static_cast<int>(vertex_colors) : -1};
  if (auto it = materials_.find(key); it != materials_.end())
    return it->second;
  auto made = make_material(index, vertex_colors, extras);
  materials_.emplace(key, made);
  return made;
}

// The extras choose the class: with "shader" the glTF base colour, base texture and unlit flag are
// not looked at. Name, transparency, culling and generated texture are set at the end for both
// classes.
std::shared_ptr<Material> GltfResources::make_material(int index, bool vertex_colors,
                                                       const Dictionary& extras) {
  const tinygltf::Material& g = model_.materials[static_cast<std::size_t>(index)];
  std::shared_ptr<Material> out;
  if (const Value* shader = extras.find("shader")) {
    auto m = std::make_shared<ShaderMaterial>(shader->as_text());
    m->set_shader_code(extras.find("vertex_code") ? extras.find("vertex_code")->as_text() : "",
                       extras.find("fragment_code") ? extras.find("fragment_code")->as_text() : "");
    if (const Value* parameters = extras.find("parameters")) {
      // Parameters stand alone: one that cannot be read is logged and skipped, and the others are
      // still set.
      for (const auto& [name, value] : parameters->as_dictionary()) {
        auto v = shader_value(value, *this);
        if (!v) {
          complain("material " + g.name + ": shader parameter " + name + " unreadable; ignored");
          continue;
        }
        m->set_shader_parameter(name, std::move(*v));
      }
    }
    out = std::move(m);
  } else {
    auto m = std::make_shared<StandardMaterial3D>();
    const auto& factor = g.pbrMetallicRoughness.baseColorFactor;
    if (factor.size() == 4) {
      m->set_albedo_color(LinearColor(static_cast<float>(factor[0]), static_cast<float>(factor[1]),
                                      static_cast<float>(factor[2]), static_cast<float>(factor[3])));
    }
    if (g.pbrMetallicRoughness.baseColorTexture.index >= 0) {
      // texture() gives null after logging why, so a lost image costs the material its texture and
      // nothing else.
      m->set_albedo_texture(texture(g.pbrMetallicRoughness.baseColorTexture.index));
    }
    m->set_unshaded(g.extensions.count("KHR_materials_unlit") > 0);
    // The extras win over what the surface has. material() counts on this when it shares one
    // object between surfaces with and without colours, so the two must change together.
    const Value* use = extras.find("vertex_color_use_as_albedo");
    m->set_vertex_color_use_as_albedo(use ? use->as_bool() : vertex_colors);
    if (const Value* v = extras.find("vertex_color_is_srgb"))
      m->set_vertex_color_is_srgb(v->as_bool());
    if (const Value* v = extras.find("specular"))
      m->set_specular(v->as_real(m->specular()));
    if (const Value* v = extras.find("point_size"))
      m->set_point_size(v->as_real(m->point_size()));
    out = std::move(m);
  }
  out->set_name(g.name);
  if (g.alphaMode == "BLEND" || g.alphaMode == "MASK")
    out->set_transparency(Transparency::Alpha);
  // doubleSided wins over the "cull" extra, which is not looked at then. Any text other than
  // "front" leaves the culling the material was made with.
  if (g.doubleSided) {
    out->set_cull_mode(CullMode::Disabled);
  } else if (const Value* cull = extras.find("cull"); cull && cull->as_text() == "front") {
    out->set_cull_mode(CullMode::Front);
  }
  if (const Value* generated = extras.find("generated_texture")) {
    const Value* parameter = extras.find("generated_texture_parameter");
    // Both values must be texts before either is used; a parameter of another type drops the whole
    // request, not just the parameter. The parameter may be absent.
    if (!generated->is_text() || (parameter && !parameter->is_text())) {
      complain("material " + g.name + ": generated_texture is not a file name; ignored");
    } else {
      GeneratedTexture texture{generated->as_text()};
      if (parameter)
        texture.parameter = parameter->as_text();
      // A failed binding is logged and the material is returned all the same, with everything set
      // above.
      if (const Result<void> bound = bind_generated_texture(out, std::move(texture)); !bound)
        complain("material " + g.name + ": " + bound.error().message());
    }
  }
  return out;
}

// ---- textures

std::shared_ptr<const Texture> GltfResources::texture(int index) {
  if (index < 0 || index >= static_cast<int>(model_.textures.size())) {
    complain("texture " + std::to_string(index) + " does not exist");
    return nullptr;
  }
  const int source = model_.textures[static_cast<std::size_t>(index)].source;
  if (source < 0 || source >= static_cast<int>(model_.images.size())) {
    complain("texture " + std::to_string(index) + " has no image");
    return nullptr;
  }
  return image(source);
}

// The index must be valid. Results are cached by image, null ones too, so a broken image is
// neither decoded nor reported a second time.
std::shared_ptr<const Texture> GltfResources::image(int index) {
  if (auto it = images_.find(index); it != images_.end())
    return it->second;
  const tinygltf::Image& img = model_.images[static_cast<std::size_t>(index)];
  // The first of name, URI and position that is there: a nameless embedded image at index 3 is
  // labelled "image3". The label serves the messages and the texture's name.
  const std::string label = !img.name.empty()  ? img.name
                            : !img.uri.empty() ? img.uri
                                               : "image" + std::to_string(index);
  std::shared_ptr<const Texture> out;
  // These are the encoded bytes kept by the loader's image hook, not pixels; when there are none,
  // there is nothing to decode.
  if (img.image.empty()) {
    complain("image " + label + " could not be read; its texture is dropped");
  } else {
    const Dictionary extras = extras_of(object("images", index), "image " + label);
    // Images count as sRGB unless their extras say "srgb": false, which suits images that hold
    // plain numbers instead of colours.
    const Value* srgb = extras.find("srgb");
    // Texture names say where the pixels came from: "<file>#<image>".
    // The texture's name says which file and image could not be decoded.
    out = value_or_log(
        Texture::load_from_memory(img.image, file_ + "#" + label, srgb ? srgb->as_bool(true) : true),
        "assets");
  }
  // Reached on failure as well, so the null is remembered just like a decoded texture.
  images_.emplace(index, out);
  return out;
}

}  // namespace engine

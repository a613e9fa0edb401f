// Reading a .glb into a PackedScene: tinygltf parses the file, GltfResources
// makes its meshes, materials and textures, and this file walks the node
// hierarchy, deciding each node's kind from its extras (scene_extras.h).
// Several root nodes are gathered under a Node3D named after the file. A
// file that gives no scene is an error; a bad part of one that does is
// logged where it is met and left out.
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/gltf_model.h"
#include "engine/assets/gltf_resources.h"
#include "engine/assets/packaged_path.h"
#include "engine/assets/scene_extras.h"
#include "engine/assets/scene_file.h"
#include "engine/core/file_io.h"
#include "engine/core/log.h"

namespace engine {
namespace {

using Json = nlohmann::ordered_json;

constexpr double kPi = 3.14159265358979323846;

// tinygltf's image hook: keep the encoded bytes; Texture decodes them.
bool keep_encoded(tinygltf::Image* image, const int, std::string*, std::string*, int, int,
                  const unsigned char* bytes, int size, void*) {
  // The bytes are copied, since the pointer is tinygltf's and is only lent for the call. Marking
  // the image as_is tells tinygltf that it holds encoded data, not pixels, and returning true lets
  // the load go on.
  image->image.assign(bytes, bytes + size);
  image->as_is = true;
  return true;
}

// The first line of tinygltf's error text.
std::string first_line(const std::string& text) {
  // Without a line break find gives npos, and substr then takes the whole text. Empty text is what
  // a failure without a message leaves, so the caller always has something to print.
  const std::string line = text.substr(0, text.find('\n'));
  return line.empty() ? "unknown fault" : line;
}

// The JSON chunk of a glb as written (tinygltf has checked the header already).
Json json_chunk(const std::string& bytes) {
  std::uint32_t length = 0;
  // A glb opens with a 12-byte header, then the first chunk's length (4 bytes at 12) and type (4
  // bytes at 16), so the JSON starts at byte 20. This test must come before the subtraction below,
  // which would wrap round for a shorter file.
  if (bytes.size() < 20)
    return Json();
  std::memcpy(&length, bytes.data() + 12, 4);
  if (length > bytes.size() - 20)
    return Json();
  // Parsing without exceptions gives a discarded value for malformed text. That is not an object,
  // so every lookup in it finds nothing and the nodes load as if they had no extras.
  return Json::parse(bytes.begin() + 20, bytes.begin() + 20 + length, nullptr, false);
}

Transform node_transform(const tinygltf::Node& n) {
  // A full matrix wins over separate translation, rotation and scale. glTF stores it column by
  // column, so elements 0-2, 4-6 and 8-10 are the axes and 12-14 the origin; 3, 7, 11 and 15 are
  // dropped.
  if (n.matrix.size() == 16) {
    const auto& m = n.matrix;
    return Transform(Basis(Vec3(m[0], m[1], m[2]), Vec3(m[4], m[5], m[6]), Vec3(m[8], m[9], m[10])),
                     Vec3(m[12], m[13], m[14]));
  }
  Transform t;
  if (n.translation.size() == 3)
    t.origin = Vec3(n.translation[0], n.translation[1], n.translation[2]);
  // glTF writes a quaternion as x, y, z, w while Quat takes w first, hence index 3 in front.
  // Rotation is set before the scale below, because it replaces the whole basis and would wipe out
  // a scale already applied.
  if (n.rotation.size() == 4) {
    t.basis =
        Basis::from_quat(glm::normalize(Quat(n.rotation[3], n.rotation[0], n.rotation[1], n.rotation[2])));
  }
  if (n.scale.size() == 3)
    t.basis = t.basis.scaled_local(Vec3(n.scale[0], n.scale[1], n.scale[2]));
  return t;
}

// Turns one parsed model into a flat list of packed nodes, where each node names its parent by
// position in the list. It keeps a reference to the model, which must outlive it, and serves one
// read, as the list is moved out at the end.
class SceneReader {
 public:
  SceneReader(const tinygltf::Model& model, const Json& json, std::string file)
      : model_(model), resources_(model, json, std::move(file)) {}

  Result<std::shared_ptr<const PackedScene>> read(const std::string& root_name) {
    const std::vector<int> roots = root_nodes();
    if (roots.empty())
      return fail(resources_.file() + ": the scene has no nodes");
    // add() indexes this by glTF node, so it needs its full size before the first root is added.
    visited_.assign(model_.nodes.size(), false);
    int parent = -1;
    // With two or more roots the holder takes position 0 and each root gets parent 0. A single
    // root becomes node 0 itself with parent -1, keeps its own name, and root_name goes unused.
    if (roots.size() > 1) {
      PackedNode holder;
      holder.name = root_name;
      nodes_.push_back(std::move(holder));
      parent = 0;
    }
    for (int r : roots)
      add(r, parent);
    return std::make_shared<const PackedScene>(std::move(nodes_), resources_.file());
  }

 private:
  std::vector<int> root_nodes() const {
    const int count = static_cast<int>(model_.nodes.size());
    // tinygltf leaves defaultScene negative when the file names none; the first scene is used
    // then.
    const int scene = model_.defaultScene >= 0 ? model_.defaultScene : 0;
    std::vector<int> roots;
    if (scene < static_cast<int>(model_.scenes.size())) {
      for (int n : model_.scenes[static_cast<std::size_t>(scene)].nodes) {
        if (n >= 0 && n < count)
          roots.push_back(n);
      }
      // A scene that exists is final even when it lists no valid node: the empty result makes
      // read() fail instead of falling back to the search below.
      return roots;
    }
    // No scene: every node that is nobody's child.
    std::vector<bool> is_child(model_.nodes.size(), false);
    for (const auto& n : model_.nodes) {
      for (int c : n.children) {
        if (c >= 0 && c < count)
          is_child[static_cast<std::size_t>(c)] = true;
      }
    }
    // For example, if node 0 has children 1 and 2 and node 3 has none, the roots are 0 and 3.
    // Nodes that form a closed loop are all children, so they give no root.
    for (int i = 0; i < count; ++i) {
      if (!is_child[static_cast<std::size_t>(i)])
        roots.push_back(i);
    }
    return roots;
  }

  // Adds node index and its subtree under the packed node `parent`.
  void add(int index, int parent) {
    const tinygltf::Node& g = model_.nodes[static_cast<std::size_t>(index)];
    const std::string name = g.name.empty() ? "node_" + std::to_string(index) : g.name;
    if (visited_[static_cast<std::size_t>(index)]) {
      log_error("assets", resources_.file(), ": node ", name, " appears twice in the hierarchy; skipped");
      return;
    }
    // Marked before the children are walked, so a child that leads back to this node is refused at
    // the check above and the recursion ends.
    visited_[static_cast<std::size_t>(index)] = true;
    PackedNode p = read_node(g, index, name);
    p.parent = parent;
    // The node's position is taken before it is pushed, and its children are added afterwards, so
    // a parent always stands before its children in the list. Children get this number, not a
    // reference, because nodes_ may reallocate as it grows.
    const int me = static_cast<int>(nodes_.size());
    nodes_.push_back(std::move(p));
    for (int c : g.children) {
      if (c < 0 || c >= static_cast<int>(model_.nodes.size())) {
        log_error("assets", resources_.file(), ": node ", name, ": child ", std::to_string(c),
                  " does not exist");
        continue;
      }
      add(c, me);
    }
  }

  // The order matters here: the kind decides which extras are read, the extras may supply a shape
  // that the hull step looks for, and the keys left over are collected last.
  PackedNode read_node(const tinygltf::Node& g, int index, const std::string& name) {
    PackedNode p;
    p.name = name;
    p.transform = node_transform(g);
    const Dictionary extras = resources_.extras_of(resources_.object("nodes", index), "node " + name);
    ExtrasReader in(extras, resources_.file(), name);
    p.kind = decide_kind(g, extras, in);
    // The range is checked on the 64-bit value before it is narrowed to int. An index outside
    // gives null without reaching material(), and vertex colours are passed as false because no
    // surface is involved.
    const auto material_at = [this](std::int64_t i) -> std::shared_ptr<Material> {
      if (i < 0 || i >= static_cast<std::int64_t>(model_.materials.size()))
        return nullptr;
      return resources_.material(static_cast<int>(i), false);
    };
    if ((p.kind == PackedKind::MeshInstance || p.kind == PackedKind::Points) && g.mesh >= 0) {
      p.mesh = resources_.mesh(g.mesh);
    }
    read_kind_extras(in, p, material_at);
    // A collision node whose extras gave no shape gets a convex hull from its own mesh. This has
    // to follow read_kind_extras, which may have set the shape.
    if (p.kind == PackedKind::CollisionShape && p.shape.kind == CollisionShape3D::Kind::None && g.mesh >= 0) {
      p.shape.kind = CollisionShape3D::Kind::ConvexHull;
      p.shape.points = resources_.positions(g.mesh);
    }
    if (p.kind == PackedKind::Camera)
      read_camera(g, p.camera, in);
    const bool mesh_used = p.kind == PackedKind::MeshInstance || p.kind == PackedKind::Points ||
                           p.kind == PackedKind::CollisionShape;
    if (g.mesh >= 0 && !mesh_used && p.kind != PackedKind::Node3D) {
      in.complain("a " + std::string(kind_type_name(p.kind)) + " node shows no mesh; its mesh is ignored");
    }
    p.meta = in.unused();
    return p;
  }

  // A type in the extras overrides what the node carries. Without one a camera goes before a mesh,
  // so a node with both becomes a Camera and its mesh is reported as ignored by read_node.
  PackedKind decide_kind(const tinygltf::Node& g, const Dictionary& extras, ExtrasReader& in) {
    const Value* type = extras.find("type");
    if (!type) {
      if (g.camera >= 0)
        return PackedKind::Camera;
      return g.mesh >= 0 ? PackedKind::MeshInstance : PackedKind::Node3D;
    }
    auto kind = type->is_text() ? kind_from_type_name(type->as_text()) : std::nullopt;
    if (!kind) {
      // Left in the meta, so a tool that saves the scene again keeps it.
      in.complain("unknown type " + (type->is_text() ? type->as_text() : std::string("(not a text)")) +
                  "; treated as Node3D");
      return PackedKind::Node3D;
    }
    // Taken only once it is understood, so a known type does not turn up again in the node's meta.
    in.take("type");
    return *kind;
  }

  void read_camera(const tinygltf::Node& g, PackedCamera& out, ExtrasReader& in) const {
    if (g.camera < 0)
      return;
    if (g.camera >= static_cast<int>(model_.cameras.size())) {
      in.complain("camera " + std::to_string(g.camera) + " does not exist");
      return;
    }
    const tinygltf::Camera& c = model_.cameras[static_cast<std::size_t>(g.camera)];
    if (c.type != "perspective") {
      in.complain("only perspective cameras are drawn; the default lens it is");
      return;
    }
    // glTF gives the angle in radians and fov is in degrees: 0.7854 becomes about 45. Here and
    // below a value of zero or less keeps what the camera already holds, which also covers a zfar
    // the file leaves out.
    if (c.perspective.yfov > 0)
      out.fov = c.perspective.yfov * 180.0 / kPi;
    if (c.perspective.znear > 0)
      out.near = c.perspective.znear;
    if (c.perspective.zfar > 0)
      out.far = c.perspective.zfar;
  }

  const tinygltf::Model& model_;
  GltfResources resources_;
  // Positions here are packed ones, which differ from the glTF node indices used by visited_ as
  // soon as a holder is added or the walk order departs from the file's.
  std::vector<PackedNode> nodes_;
  std::vector<bool> visited_;
};

}  // namespace

Result<std::shared_ptr<const PackedScene>> load_scene(const std::filesystem::path& path) {
  const std::string file = path.string();
  const Result<std::string> bytes = read_text_file(path);
  if (!bytes)
    return fail("Cannot open scene " + file);
  tinygltf::TinyGLTF loader;
  loader.SetImageLoader(keep_encoded, nullptr);
  tinygltf::Model model;
  std::string error;
  std::string warning;
  const std::string base_dir = path.parent_path().string();
  // tinygltf takes the length as an unsigned int, so the size is tested first and the cast below
  // cannot cut it short. A file refused for its size leaves error empty and is reported as
  // "unknown fault".
  if (bytes->size() > static_cast<std::size_t>(UINT32_MAX) ||
      !loader.LoadBinaryFromMemory(&model, &error, &warning,
                                   reinterpret_cast<const unsigned char*>(bytes->data()),
                                   static_cast<unsigned int>(bytes->size()), base_dir)) {
    return fail(file + ": not a readable glTF binary: " + first_line(error));
  }
  const Json json = json_chunk(*bytes);
  // The model and the JSON are locals that the reader works from, so the whole read has to finish
  // within this statement's scope. The file's stem names the holder when there are several roots.
  return SceneReader(model, json, file).read(path.stem().string());
}

Result<std::shared_ptr<const PackedScene>> load_packaged_scene(std::string_view packaged_path) {
  return load_scene(packaged_scene(packaged_path));
}

}  // namespace engine

// Rewriting a broken scene: shapes, masses, pins and the descriptor. Needs
// engine/assets, engine/notation and the engine's print and log.
#include "tools/generator/broken_scene_generator.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <string>
#include <utility>

#include <glm/geometric.hpp>

#include "engine/assets/scene_file.h"
#include "engine/core/file_io.h"
#include "engine/core/log.h"
#include "engine/core/print.h"
#include "engine/notation/notation.h"
#include "engine/scene/collision_shape_3d.h"
#include "engine/scene/mesh_instance_3d.h"
#include "engine/scene/rigid_body_3d.h"
#include "tools/generator/mesh_geometry.h"

namespace drift::tools {

namespace {

// The pins of every scene copy this one, so they look alike in every broken version.
constexpr std::string_view kPinTemplateScene = "continents/africa/africa_broken_1";
constexpr std::string_view kPinTemplateMesh = "Sphere002";
constexpr std::string_view kPinTemplatePath = "Sphere002/pin1";

// The shortest text that reads back as the same number ("3", "0.125").
std::string real_text(double value) {
  char buffer[32];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return ec == std::errc() ? std::string(buffer, end) : std::string("nan");
}

// Where the template pin lies in the africa scene: "Sphere002/pin1" as the tool always took it,
// else the first pin under Sphere002 (our own numbering runs across the scene, so Sphere002's
// pins come after Sphere001's). Empty when there is none.
std::string pin_template_path(const engine::PackedScene& scene) {
  if (scene.find(kPinTemplatePath)) {
    return std::string(kPinTemplatePath);
  }
  const std::string prefix = std::string(kPinTemplateMesh) + "/pin";
  for (std::size_t i = 0; i < scene.nodes().size(); ++i) {
    const std::string& path = scene.path_of(static_cast<int>(i));
    if (path.rfind(prefix, 0) == 0 && path.find('/', prefix.size()) == std::string::npos) {
      return path;
    }
  }
  return {};
}

// The scene file the template pin is read from.
std::filesystem::path pin_template_file(const std::filesystem::path& content_dir) {
  return content_dir / (std::string(kPinTemplateScene) + ".glb");
}

// The template pin and its subtree as a scene of its own, to copy; null when there is none.
std::shared_ptr<const engine::PackedScene> load_pin_template(const std::filesystem::path& content_dir) {
  const std::filesystem::path file = pin_template_file(content_dir);
  std::shared_ptr<const engine::PackedScene> scene;
  if (std::filesystem::exists(file)) {
    scene = engine::value_or_log(engine::load_scene(file), "tools");
  }
  const std::string root_path = scene ? pin_template_path(*scene) : std::string();
  if (root_path.empty()) {
    return nullptr;
  }
  const std::string prefix = root_path + "/";
  std::vector<engine::PackedNode> nodes;
  std::vector<int> new_index(scene->nodes().size(), -1);
  for (std::size_t i = 0; i < scene->nodes().size(); ++i) {
    const std::string& path = scene->path_of(static_cast<int>(i));
    if (path != root_path && path.rfind(prefix, 0) != 0) {
      continue;
    }
    engine::PackedNode node = scene->nodes()[i];
    node.parent = nodes.empty() ? -1 : new_index[static_cast<std::size_t>(node.parent)];
    new_index[i] = static_cast<int>(nodes.size());
    nodes.push_back(std::move(node));
  }
  return std::make_shared<const engine::PackedScene>(std::move(nodes), scene->source());
}

// A fresh pin: a copy of the template, or a plain node where there is no template yet.
std::unique_ptr<engine::Node> make_pin(const engine::PackedScene* pin_template) {
  if (pin_template) {
    return pin_template->instantiate();
  }
  return std::make_unique<engine::Node3D>("pin1");
}

// Drops the extras of removed nodes (and of anything under them) from the table.
void forget_paths(engine::NodeMetaTable& meta, const std::string& path) {
  for (auto it = meta.begin(); it != meta.end();) {
    const bool under = it->first == path || it->first.rfind(path + "/", 0) == 0;
    it = under ? meta.erase(it) : std::next(it);
  }
}

}  // namespace

engine::Dictionary create_mesh_descriptor(double mass, std::int64_t shape_from, std::int64_t shape_to) {
  engine::Dictionary record;
  record.set("mass", mass);
  record.set("shape_from", shape_from);
  record.set("shape_to", shape_to);
  record.set("population_factor", 0);
  return record;
}

double size_share(double size, double total) {
  if (total <= 0.0) {
    return 0.0;
  }
  return std::round(size / total * 100.0) / 100.0;
}

double mesh_size(const engine::ArrayMesh& mesh) {
  const glm::dvec3 size(mesh.aabb().size());
  return size.x * size.y * size.z;
}

std::pair<engine::Vec3, engine::Vec3> pin_points(const engine::ArrayMesh& mesh) {
  const std::vector<engine::Vec3> points = mesh_points(mesh);
  if (points.empty()) {
    return {engine::Vec3(0.0), engine::Vec3(0.0)};
  }
  // Two sweeps, each to the point farthest from the last: the ends of the longest reach, or near it.
  const auto farthest = [&](const engine::Vec3& from) {
    engine::Vec3 best = points.front();
    for (const engine::Vec3& p : points) {
      if (glm::length(p - from) > glm::length(best - from)) {
        best = p;
      }
    }
    return best;
  };
  const engine::Vec3 centre(mesh.aabb().center());
  const engine::Vec3 first = farthest(farthest(centre));
  return {first, farthest(first)};
}

BrokenSceneGenerator::BrokenSceneGenerator(std::filesystem::path content_dir, Decomposer decomposer)
    : content_dir_(std::move(content_dir)), decomposer_(std::move(decomposer)) {}

namespace {

// A broken scene being rewritten: its file, its tree and the extras of its nodes.
struct BrokenSceneTree {
  std::filesystem::path file;
  std::unique_ptr<engine::Node> root_node;
  engine::RigidBody3D* root = nullptr;
  engine::NodeMetaTable meta;
};

// Where shape, first-shape and pin numbers stand: both run across the scene.
struct Numbering {
  std::int64_t shape_counter = 0;
  std::int64_t first_shape = 1;
  std::int64_t pin_counter = 1;
};

// The scene as modelled (or as an earlier run left it); nothing when it cannot
// be read or after a line when its root is no rigid body.
std::optional<BrokenSceneTree> read_broken_scene(const std::filesystem::path& file) {
  const std::shared_ptr<const engine::PackedScene> packed =
      engine::value_or_log(engine::load_scene(file), "tools");
  if (!packed) {
    return std::nullopt;
  }
  BrokenSceneTree scene{file, packed->instantiate(), nullptr, packed->meta_table()};
  scene.root = dynamic_cast<engine::RigidBody3D*>(scene.root_node.get());
  if (!scene.root) {
    engine::log_error("tools", file.string(), ": the root is no rigid body");
    return std::nullopt;
  }
  return scene;
}

// Collision shapes of an earlier run go.
void drop_old_shapes(BrokenSceneTree& scene) {
  for (engine::Node* child : scene.root->children()) {
    if (dynamic_cast<engine::CollisionShape3D*>(child)) {
      forget_paths(scene.meta, child->name());
      scene.root->remove_child(child);
    }
  }
  engine::print("Old shapes deleted");
}

// Pins of an earlier run go: the new ones replace them.
void drop_old_pins(BrokenSceneTree& scene, engine::MeshInstance3D& mesh) {
  engine::log_warning("tools", scene.file.string(), ": ", mesh.name(), " had children; they are replaced");
  for (engine::Node* old : mesh.children()) {
    forget_paths(scene.meta, mesh.name() + "/" + old->name());
    mesh.remove_child(old);
  }
}

// The fragments: every mesh but the explosion placeholders, which are places, not pieces.
std::vector<engine::MeshInstance3D*> fragment_meshes(BrokenSceneTree& scene) {
  std::vector<engine::MeshInstance3D*> meshes;
  for (engine::Node* child : scene.root->children()) {
    auto* mesh = dynamic_cast<engine::MeshInstance3D*>(child);
    if (!mesh || !mesh->mesh()) {
      engine::log_warning("tools", scene.file.string(), ": ", child->name(), " is no mesh; left as it is");
      continue;
    }
    if (mesh->name().rfind("explosion", 0) == 0) {
      continue;
    }
    if (mesh->child_count() > 0) {
      drop_old_pins(scene, *mesh);
    }
    meshes.push_back(mesh);
  }
  return meshes;
}

// The size of all the fragments together, printed.
double total_size(const std::vector<engine::MeshInstance3D*>& meshes) {
  double total = 0.0;
  for (const engine::MeshInstance3D* mesh : meshes) {
    total += mesh_size(*mesh->mesh());
  }
  engine::print_parts("total_vertices_count: ", real_text(total));
  return total;
}

// The mesh's collision shapes under the root, numbered on from the counter.
void add_shapes(engine::RigidBody3D& root, const engine::MeshInstance3D& mesh,
                const std::vector<HullPoints>& hulls, Numbering& numbering) {
  const engine::Transform& place = mesh.transform();
  for (const HullPoints& hull : hulls) {
    ++numbering.shape_counter;
    auto shape = std::make_unique<engine::CollisionShape3D>("CollisionShape" +
                                                            std::to_string(numbering.shape_counter));
    // The shape takes the mesh's position only, so its points carry the mesh's turn and scale.
    shape->set_position(place.origin);
    std::vector<engine::Vec3> points;
    points.reserve(hull.size());
    for (const engine::Vec3& p : hull) {
      points.push_back(place.basis * p);
    }
    shape->set_points(std::move(points));
    root.add_child(std::move(shape));
  }
}

// The mesh's record in the descriptor: its size printed, its share of the
// root's mass and the range of the shapes just added.
void add_mesh_descriptor(engine::Dictionary& descriptor, const engine::MeshInstance3D& mesh, double root_mass,
                         double total, Numbering& numbering) {
  const double size = mesh_size(*mesh.mesh());
  engine::print_parts("vertices_count: ", real_text(size));
  const double mass = root_mass * size_share(size, total);
  descriptor.set(mesh.name(), create_mesh_descriptor(mass, numbering.first_shape, numbering.shape_counter));
  numbering.first_shape = numbering.shape_counter + 1;
}

// The mesh's two pins. The shapes all sit at the mesh's position, so they
// cannot tell the two apart; the pins go to the ends of the mesh's longest reach instead.
void add_pins(engine::MeshInstance3D& mesh, const engine::PackedScene* pin_template, Numbering& numbering) {
  const auto [pin_a, pin_b] = pin_points(*mesh.mesh());
  for (const engine::Vec3& at : {pin_a, pin_b}) {
    std::unique_ptr<engine::Node> pin = make_pin(pin_template);
    pin->set_name("pin" + std::to_string(numbering.pin_counter++));
    if (auto* spatial = dynamic_cast<engine::Node3D*>(pin.get())) {
      spatial->set_position(at);
    }
    mesh.add_child(std::move(pin));
  }
}

// The broken descriptor in the notation, its folder made if need be.
bool write_descriptor(const std::filesystem::path& file, const engine::Dictionary& descriptor) {
  std::error_code error;
  std::filesystem::create_directories(file.parent_path(), error);
  return engine::ok_or_log(
      engine::write_text_file_atomic(file, engine::to_notation(engine::Value(descriptor))), "tools");
}

}  // namespace

// The pin template, read before anything is rewritten (africa's own scene may
// be the one), and kept until that scene is rewritten.
void BrokenSceneGenerator::read_pin_template() {
  if (!pin_template_read_) {
    pin_template_ = load_pin_template(content_dir_);
    pin_template_read_ = true;
  }
  if (!pin_template_) {
    engine::log_info("tools", "No pin template at ", kPinTemplateScene, "/", kPinTemplatePath,
                     " yet; pins are plain nodes named pin1");
  }
}

bool BrokenSceneGenerator::update(std::string_view continent, std::string_view version) {
  const std::string scene_name = std::string(continent) + "_broken_" + std::string(version);
  read_pin_template();
  std::optional<BrokenSceneTree> scene =
      read_broken_scene(content_dir_ / "continents" / std::string(continent) / (scene_name + ".glb"));
  if (!scene) {
    return false;
  }
  drop_old_shapes(*scene);
  const std::vector<engine::MeshInstance3D*> meshes = fragment_meshes(*scene);
  const double total = total_size(meshes);

  engine::Dictionary descriptor;
  Numbering numbering;
  for (engine::MeshInstance3D* mesh : meshes) {
    add_shapes(*scene->root, *mesh, decomposer_(*mesh->mesh()), numbering);
    add_mesh_descriptor(descriptor, *mesh, scene->root->mass(), total, numbering);
    add_pins(*mesh, pin_template_.get(), numbering);
  }

  if (!write_descriptor(content_dir_ / "data" / (scene_name + ".res"), descriptor)) {
    return false;
  }
  if (scene->file == pin_template_file(content_dir_)) {
    pin_template_read_ = false;  // the next scene copies the pins just written
  }
  return engine::ok_or_log(engine::save_scene_glb(*scene->root, scene->file, scene->meta), "tools");
}

}  // namespace drift::tools

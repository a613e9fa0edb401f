// The star field: a pivot turned at random 400 times, a star left where its
// pointer stood after each turn. Needs engine/assets and the engine's random and log.
#include <string>

#include <glm/trigonometric.hpp>

#include "engine/assets/scene_file.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/scene/material.h"
#include "engine/scene/mesh_instance_3d.h"
#include "tools/generator/broken_scene_generator.h"

namespace drift::tools {

namespace {

constexpr int kStarCount = 400;
constexpr double kStarDistance = 55.0;

// One white point at the node's origin, shared by every star.
std::shared_ptr<engine::ArrayMesh> star_mesh() {
  auto material = std::make_shared<engine::StandardMaterial3D>();
  material->set_name("star");
  material->set_unshaded(true);
  material->set_point_size(2.0);
  engine::MeshSurface surface;
  surface.primitive = engine::PrimitiveType::Points;
  surface.positions = {glm::vec3(0.0f)};
  surface.material = std::move(material);
  auto mesh = std::make_shared<engine::ArrayMesh>();
  mesh->set_name("star");
  mesh->add_surface(std::move(surface));
  return mesh;
}

// A turn of 1 to 360 whole degrees.
double random_turn(engine::Random& random) {
  return glm::radians(static_cast<double>(random.randi_range(1, 360)));
}

}  // namespace

std::unique_ptr<engine::Node3D> make_star_field(std::uint64_t seed) {
  auto pivot = std::make_unique<engine::Node3D>("stars_center");
  auto* pointer = pivot->make_child<engine::Node3D>("star_pointer");
  pointer->set_position(engine::Vec3(0.0, kStarDistance, 0.0));
  const std::shared_ptr<engine::ArrayMesh> mesh = star_mesh();
  engine::Random random(seed);
  for (int i = 1; i <= kStarCount; ++i) {
    pivot->rotate_x(random_turn(random));
    pivot->rotate_y(random_turn(random));
    pivot->rotate_z(random_turn(random));
    auto* star = pivot->make_child<engine::MeshInstance3D>("star" + std::to_string(i));
    star->set_mesh(mesh);
    star->set_transform(pointer->global_transform());
  }
  return pivot;
}

bool BrokenSceneGenerator::generate_stars() {
  const std::unique_ptr<engine::Node3D> pivot = make_star_field(kStarFieldSeed);
  return engine::ok_or_log(engine::save_scene_glb(*pivot, content_dir_ / "universe" / "stars.glb"), "tools");
}

}  // namespace drift::tools

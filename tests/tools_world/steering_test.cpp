// The world scene's pieces under real physics, pulled to the centre and
// pushed toward a direction marker the way the selected piece is, with the
// camera on the pointer: the heaviest continent and the stickiest islands
// all slide along the globe the way they are pushed, and stay on it.
#include <cmath>
#include <string>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "engine/core/scene_tree.h"
#include "engine/physics/bullet_world.h"
#include "engine/scene/camera_3d.h"
#include "engine/scene/rigid_body_3d.h"
#include "tests/tools_world/world_content.h"

namespace drift::tools {
namespace {

constexpr double kDt = engine::SceneTree::kPhysicsDelta;
constexpr double kPi = 3.14159265358979323846;
const std::string kCamera = "earth/camera_target/camera_int";

struct Push {
  const char* body;
  const char* marker;  // path under camera_int
  double friction;     // the world raises light islands' fivefold at start-up
};

TEST(Steering, PushedPiecesSlideAlongTheGlobeTowardTheirMarker) {
  const Push pushes[] = {
      {"euroasia", "main_directions/direction_w", 1.0},
      {"new_guinea", "main_directions/direction_n", 5.0},
      {"iceland", "main_directions/direction_e", 5.0},
      {"greenland", "additional_directions/direction_se", 1.0},
  };
  const auto scene = load_world_scene("universe/universe.glb");
  ASSERT_NE(scene, nullptr);
  for (const Push& push : pushes) {
    SCOPED_TRACE(push.body);
    engine::SceneTree tree;
    engine::BulletWorld physics;
    physics.attach(tree);
    std::unique_ptr<engine::Node> world = scene->instantiate();
    // The piece alone on the globe.
    for (engine::Node* child : world->children()) {
      if (dynamic_cast<engine::RigidBody3D*>(child) && child->name() != push.body) {
        world->remove_child(child);
      }
    }
    engine::Node* root = tree.root()->add_child(std::move(world));
    auto* piece = root->get_node_as<engine::RigidBody3D>(push.body);
    auto* camera = root->get_node_as<engine::Camera3D>(kCamera);
    auto* marker = root->get_node_as<engine::Node3D>(kCamera + "/" + push.marker);
    const auto* center = root->get_node_as<engine::Node3D>(kCamera + "/center");
    ASSERT_TRUE(piece && camera && marker && center);
    piece->physics_material_override()->set_friction(push.friction);

    // The layout the selection makes for this mass.
    const engine::Vec3 s = marker->position();
    marker->set_position(2.2 * (s + piece->mass() * (s - center->position())));

    const engine::Vec3 start = piece->global_position();
    camera->set_global_transform(
        engine::Transform(engine::Basis(), 2.2 * start).looking_at(engine::Vec3(0.0)));
    const engine::Vec3 wanted = glm::normalize(camera->global_transform().basis * (s - center->position()));
    engine::Vec3 last = start;
    engine::Vec3 early = start;
    int pushed = 0;
    for (int tick = 0; tick < 120; ++tick) {
      if (tick == 30) {
        early = piece->global_position();
      }
      const engine::Vec3 at = piece->global_position();
      camera->set_global_transform(
          engine::Transform(engine::Basis(), 2.2 * at).looking_at(engine::Vec3(0.0)));
      piece->apply_central_impulse(-at * piece->mass() * kDt);
      if (glm::distance(at, last) <= 0.04) {
        piece->apply_central_impulse(marker->converted_position() * 0.75 * kDt);
        ++pushed;
      }
      last = at;
      tree.run_ticks(1);
    }

    const engine::Vec3 end = piece->global_position();
    const double travelled = std::acos(std::min(1.0, glm::dot(glm::normalize(start), glm::normalize(end))));
    EXPECT_GT(travelled * 180 / kPi, 8.0) << "pushed " << pushed << " ticks";
    // Off the way the marker points (the camera turns as it follows, so only at first).
    EXPECT_GT(glm::dot(glm::normalize(early - start), wanted), 0.9);
    // Still lying on the globe, right side up.
    EXPECT_GT(glm::length(end), 9.98);
    EXPECT_LT(glm::length(end), 10.15);
    EXPECT_GT(glm::dot(piece->global_transform().basis.y(), glm::normalize(end)), 0.95);
  }
}

}  // namespace
}  // namespace drift::tools

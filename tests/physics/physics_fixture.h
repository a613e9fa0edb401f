// A real SceneTree with a BulletWorld attached, and builders for the bodies
// the tests drop into it.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/scene_tree.h"
#include "engine/physics/bullet_world.h"
#include "engine/scene/collision_shape_3d.h"
#include "engine/scene/rigid_body_3d.h"
#include "engine/scene/static_body_3d.h"

namespace engine::physics_test {

// The eight corners of a box centred on the origin.
inline std::vector<Vec3> box_points(Vec3 half) {
  std::vector<Vec3> out;
  for (int i = 0; i < 8; ++i) {
    out.emplace_back(i & 1 ? half.x : -half.x, i & 2 ? half.y : -half.y, i & 4 ? half.z : -half.z);
  }
  return out;
}

// Adds a box hull at `at` in the body's frame.
inline CollisionShape3D* add_box(Node* body, Vec3 half, Vec3 at = Vec3(0.0), std::string name = "box") {
  auto* s = body->make_child<CollisionShape3D>(std::move(name));
  s->set_points(box_points(half));
  s->set_position(at);
  return s;
}

inline CollisionShape3D* add_sphere(Node* body, double radius, Vec3 at = Vec3(0.0)) {
  auto* s = body->make_child<CollisionShape3D>("sphere");
  s->set_sphere(radius);
  s->set_position(at);
  return s;
}

class PhysicsTest : public ::testing::Test {
 protected:
  PhysicsTest() { world.attach(tree); }

  // A rigid body at a place, with no damping so velocities read back exactly.
  RigidBody3D* rigid(const std::string& name, Vec3 at, double mass = 1.0) {
    auto* b = tree.root()->make_child<RigidBody3D>(name);
    b->set_mass(mass);
    b->set_linear_damp(0);
    b->set_angular_damp(0);
    b->set_position(at);
    return b;
  }

  StaticBody3D* fixed(const std::string& name, Vec3 at) {
    auto* b = tree.root()->make_child<StaticBody3D>(name);
    b->set_position(at);
    return b;
  }

  // Pulls a body toward a point each tick as the game pulls pieces, for n ticks.
  void pull_for(RigidBody3D* body, Vec3 toward, int ticks) {
    for (int i = 0; i < ticks; ++i) {
      body->apply_central_impulse((toward - body->global_position()) * body->mass() *
                                  SceneTree::kPhysicsDelta);
      tree.run_ticks(1);
    }
  }

  SceneTree tree;
  BulletWorld world;
};

}  // namespace engine::physics_test

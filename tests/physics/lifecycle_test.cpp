// Who lets go of whom: bodies that entered before the world was attached,
// and either the world or the tree going first.
#include <memory>

#include "tests/physics/physics_fixture.h"

namespace engine::physics_test {
namespace {

TEST(PhysicsLifecycleTest, AttachTakesInBodiesAlreadyInTheTree) {
  SceneTree tree;
  auto* holder = tree.root()->make_child<Node>("holder");
  auto* b = holder->make_child<RigidBody3D>("early");
  add_box(b, Vec3(0.5));
  EXPECT_FALSE(b->is_in_physics_world());
  BulletWorld world;
  world.attach(tree);
  EXPECT_TRUE(b->is_in_physics_world());
  EXPECT_EQ(tree.service<PhysicsServer>(), &world);
  EXPECT_TRUE(world.intersect_ray(Vec3(0, 5, 0), Vec3(0, -5, 0)));

  world.detach();
  EXPECT_FALSE(b->is_in_physics_world());
  EXPECT_EQ(tree.service<PhysicsServer>(), nullptr);
  // Without a world the tree still ticks, and the body stays where it is.
  b->set_linear_velocity(Vec3(1, 0, 0));
  tree.run_ticks(3);
  EXPECT_EQ(b->global_position(), Vec3(0.0));
}

// A tree and an attached world, each owned on its own, with one box that has ticked in both.
struct Separate {
  std::unique_ptr<SceneTree> tree = std::make_unique<SceneTree>();
  std::unique_ptr<BulletWorld> world = std::make_unique<BulletWorld>();
  RigidBody3D* piece = nullptr;

  Separate() {
    world->attach(*tree);
    piece = tree->root()->make_child<RigidBody3D>("piece");
    add_box(piece, Vec3(0.5));
    tree->run_ticks(2);
  }
};

TEST(PhysicsLifecycleTest, EitherMayBeDestroyedFirst) {
  {
    Separate s;
    s.world.reset();
    EXPECT_FALSE(s.piece->is_in_physics_world());
    s.tree->run_ticks(2);
  }
  {
    Separate s;
    s.tree.reset();
    EXPECT_EQ(s.world->attached_tree(), nullptr);
    EXPECT_EQ(s.world->body_count(), 0);
  }
}

TEST(PhysicsLifecycleTest, StepsOnlyWhileTheTreeRuns) {
  SceneTree tree;
  BulletWorld world;
  world.attach(tree);
  auto* b = tree.root()->make_child<RigidBody3D>("piece");
  b->set_linear_damp(0);
  add_box(b, Vec3(0.5));
  b->set_linear_velocity(Vec3(6, 0, 0));
  tree.set_paused(true);
  tree.run_ticks(10);
  EXPECT_EQ(b->global_position(), Vec3(0.0));
  tree.set_paused(false);
  tree.run_ticks(10);
  EXPECT_NEAR(b->global_position().x, 1.0, 1e-5);
}

}  // namespace
}  // namespace engine::physics_test

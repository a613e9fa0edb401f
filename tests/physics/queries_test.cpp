// Rays and picking, and the rule that a pose set from the scene moves the
// simulated body at once (a ray sees it before any step).
#include <optional>

#include "engine/scene/camera_3d.h"
#include "tests/physics/physics_fixture.h"

namespace engine::physics_test {
namespace {

// Straight down the y axis through x, from high above.
std::optional<RayHit> ray_down_at(BulletWorld& world, double x, double z = 0) {
  return world.intersect_ray(Vec3(x, 50, z), Vec3(x, -50, z));
}

TEST_F(PhysicsTest, SettingAPoseMovesTheBodyAtOnce) {
  RigidBody3D* b = rigid("piece", Vec3(0, 0, 0));
  add_box(b, Vec3(0.5));
  ASSERT_TRUE(ray_down_at(world, 0));

  b->set_position(Vec3(20, 0, 0));
  EXPECT_FALSE(ray_down_at(world, 0));
  std::optional<RayHit> hit = ray_down_at(world, 20);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->body, b);
  EXPECT_NEAR(hit->position.y, 0.5, 0.02);

  b->set_global_transform(Transform(Basis(), Vec3(-20, 3, 0)));
  hit = ray_down_at(world, -20);
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->position.y, 3.5, 0.02);

  // Turned 45° about z, the box's top corner is now the highest point.
  b->set_global_transform(Transform(Basis::from_axis_angle(Vec3(0, 0, 1), M_PI / 4), Vec3(-20, 3, 0)));
  hit = ray_down_at(world, -20);
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->position.y, 3 + std::sqrt(0.5), 0.03);
}

TEST_F(PhysicsTest, MovingAnAncestorMovesTheBodyAtOnce) {
  auto* holder = tree.root()->make_child<Node3D>("holder");
  auto* b = holder->make_child<StaticBody3D>("globe_part");
  add_box(b, Vec3(0.5));
  b->set_position(Vec3(1, 0, 0));
  holder->set_position(Vec3(10, 0, 0));
  std::optional<RayHit> hit = ray_down_at(world, 11);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->body, b);

  // A rigid body under a moving parent follows, and its simulated pose is written back in the parent's frame.
  auto* r = holder->make_child<RigidBody3D>("rider");
  r->set_linear_damp(0);
  add_box(r, Vec3(0.5));
  r->set_position(Vec3(0, 0, 5));
  r->set_linear_velocity(Vec3(0, 0, 6));
  tree.run_ticks(10);
  EXPECT_NEAR(r->position().z, 6, 1e-4);
  EXPECT_NEAR(r->global_position().x, 10, 1e-4);
}

TEST_F(PhysicsTest, RayHitsTheNearestBodyWithPointNormalAndShape) {
  StaticBody3D* far = fixed("far", Vec3(0, 0, 0));
  add_box(far, Vec3(1));
  RigidBody3D* near = rigid("near", Vec3(0, 0, 5));
  add_box(near, Vec3(1));

  std::optional<RayHit> hit = world.intersect_ray(Vec3(0.2, 0.3, 30), Vec3(0.2, 0.3, -30));
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->body, near);
  EXPECT_NEAR(hit->position.x, 0.2, 1e-4);
  EXPECT_NEAR(hit->position.z, 6, 0.02);
  EXPECT_NEAR(hit->normal.z, 1, 1e-4);
  EXPECT_EQ(hit->shape_index, 0);

  // From the other side the other body is nearer.
  hit = world.intersect_ray(Vec3(0, 0, -30), Vec3(0, 0, 30));
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->body, far);
  EXPECT_NEAR(hit->position.z, -1, 0.02);

  EXPECT_FALSE(world.intersect_ray(Vec3(5, 5, 30), Vec3(5, 5, -30)));
}

TEST_F(PhysicsTest, RayNamesTheShapeIndexAmongShapeChildren) {
  // Three boxes in a row, with a child that is not a shape between them and
  // a shape without points: indices count shapes only, empty ones included.
  RigidBody3D* b = rigid("compound", Vec3(0.0));
  add_box(b, Vec3(0.5), Vec3(-2, 0, 0), "left");
  b->make_child<Node3D>("mesh");
  b->make_child<CollisionShape3D>("empty");
  add_box(b, Vec3(0.5), Vec3(0, 0, 0), "middle");
  add_box(b, Vec3(0.5), Vec3(2, 0, 0), "right");
  const struct {
    double x;
    int shape_index;
    const char* name;
  } cases[] = {{-2, 0, "left"}, {0, 2, "middle"}, {2, 3, "right"}};
  for (const auto& c : cases) {
    std::optional<RayHit> hit = ray_down_at(world, c.x);
    ASSERT_TRUE(hit) << c.name;
    EXPECT_EQ(hit->shape_index, c.shape_index) << c.name;
    EXPECT_EQ(b->collision_shape(hit->shape_index)->name(), c.name);
  }
}

TEST_F(PhysicsTest, ShapeChangesRebuildTheCompound) {
  RigidBody3D* b = rigid("piece", Vec3(0.0));
  CollisionShape3D* first = add_box(b, Vec3(0.5));
  ASSERT_TRUE(ray_down_at(world, 0));
  EXPECT_FALSE(ray_down_at(world, 3));

  // A new shape joins; moving a shape inside the body moves its collision.
  CollisionShape3D* second = add_box(b, Vec3(0.5), Vec3(3, 0, 0));
  std::optional<RayHit> hit = ray_down_at(world, 3);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->shape_index, 1);
  second->set_position(Vec3(3, 2, 0));
  hit = ray_down_at(world, 3);
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->position.y, 2.5, 0.02);

  // Removing the first shape renumbers the rest.
  b->remove_child(first).reset();
  EXPECT_FALSE(ray_down_at(world, 0));
  hit = ray_down_at(world, 3);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->shape_index, 0);

  // A body that leaves the tree leaves the world, and comes back with it.
  std::unique_ptr<Node> owned = tree.root()->remove_child(b);
  EXPECT_FALSE(ray_down_at(world, 3));
  tree.root()->add_child(std::move(owned));
  EXPECT_TRUE(ray_down_at(world, 3));
}

TEST_F(PhysicsTest, ScaledBodiesCollideAtTheirScaledSize) {
  StaticBody3D* b = fixed("half_size", Vec3(0.0));
  add_box(b, Vec3(2, 2, 2));
  add_sphere(b, 1.0, Vec3(10, 0, 0));
  b->set_scale(Vec3(0.5));
  std::optional<RayHit> hit = ray_down_at(world, 0);
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->position.y, 1, 0.02);
  hit = ray_down_at(world, 5);
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->position.y, 0.5, 1e-3);

  // A rigid body keeps its scale through the poses written back.
  RigidBody3D* r = rigid("big", Vec3(0, 0, 20));
  add_box(r, Vec3(1));
  r->set_scale(Vec3(1, 3, 1));
  r->set_angular_velocity(Vec3(0, 1, 0));
  tree.run_ticks(5);
  EXPECT_NEAR(r->scale().y, 3, 1e-5);
  hit = world.intersect_ray(Vec3(0, 50, 20), Vec3(0, -50, 20));
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->position.y, 3, 0.02);
}

TEST_F(PhysicsTest, PickThroughTheCameraFindsTheBodyUnderThePointer) {
  auto* camera = tree.root()->make_child<Camera3D>("camera");
  camera->set_position(Vec3(0, 0, 22));
  camera->make_current();
  StaticBody3D* globe = fixed("earth", Vec3(0.0));
  add_sphere(globe, 10.0);
  RigidBody3D* piece = rigid("africa", Vec3(0, 0, 10.2));
  add_box(piece, Vec3(1, 1, 0.2));

  const Point2 viewport{800, 600};
  std::optional<RayHit> hit = world.pick(*camera, Point2{400, 300}, viewport);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->body, piece);
  EXPECT_NEAR(hit->position.z, 10.4, 0.02);

  // Off the piece but on the globe.
  hit = world.pick(*camera, Point2{400, 100}, viewport);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->body, globe);
  EXPECT_NEAR(glm::length(hit->position), 10.0, 0.01);
  EXPECT_NEAR(glm::dot(hit->normal, glm::normalize(hit->position)), 1.0, 1e-3);

  // Routed as a pointer event, the body under the pointer hears it.
  int heard = 0;
  piece->input_event.connect([&](const InputEvent& e, Vec3 at, Vec3, int shape) {
    EXPECT_EQ(e.button, MouseButton::Left);
    EXPECT_NEAR(at.z, 10.4, 0.02);
    EXPECT_EQ(shape, 0);
    ++heard;
  });
  const InputEvent press = InputEvent::make_mouse_button(MouseButton::Left, true, Point2{400, 300});
  EXPECT_TRUE(world.route_pointer_event(tree, press, viewport));
  EXPECT_EQ(heard, 1);
  EXPECT_FALSE(world.route_pointer_event(tree, InputEvent::make_key('a', true), viewport));
  EXPECT_FALSE(world.route_pointer_event(tree, InputEvent::make_mouse_button(MouseButton::Left, true, {0, 0}),
                                         viewport));
  EXPECT_EQ(heard, 1);
}

}  // namespace
}  // namespace engine::physics_test

// Camera3D: lens defaults, the current camera of a tree, matrices, picking
// rays and the interpolating mode.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/scene_tree.h"
#include "engine/scene/camera_3d.h"
#include "tests/support/near.h"

namespace engine {
namespace {

// A camera somewhere odd, under a turned parent, with a plain Node between.
struct Rig {
  // The tree owns both nodes; pivot and cam are borrowed pointers that live as long as the rig
  // does.
  SceneTree tree;
  Node3D* pivot = nullptr;
  Camera3D* cam = nullptr;
  Rig() {
    pivot = tree.root()->make_child<Node3D>("camera_target");
    // Pivot and camera are each turned about all three axes and moved, so a swapped product order
    // or a lost sign shows in the matrices and rays built from this rig.
    pivot->set_transform(Transform(Basis::from_euler(Vec3(0.3, 1.1, -0.2)), Vec3(1, -2, 3)));
    Node* plain = pivot->make_child<Node>("plain");
    cam = plain->make_child<Camera3D>("camera_int");
    cam->set_transform(Transform(Basis::from_euler(Vec3(-0.4, 0.2, 0.1)), Vec3(0, 0, 22)));
  }
};

// The field of view is vertical and in degrees: ProjectionAndView passes the same 70 through
// glm::radians before giving it to glm::perspective. A camera outside any tree is not current.
TEST(Camera3D, LensDefaults) {
  Camera3D c;
  EXPECT_DOUBLE_EQ(c.fov(), 70.0);
  EXPECT_DOUBLE_EQ(c.near(), 0.05);
  EXPECT_DOUBLE_EQ(c.far(), 500.0);
  EXPECT_FALSE(c.is_current());
  EXPECT_FALSE(c.is_interpolation_enabled());
}

// Walks one tree through the whole hand-over of the current role. The steps build on each other,
// so inserting or reordering one changes what the later checks should expect.
TEST(Camera3D, FirstCameraInATreeIsCurrent) {
  SceneTree tree;
  EXPECT_EQ(Camera3D::current(&tree), nullptr);
  // Asking for the current camera of an empty tree must not create the registry as a side effect,
  // hence this check after the query.
  EXPECT_EQ(tree.service<CameraRegistry>(), nullptr);
  auto* a = tree.root()->make_child<Camera3D>("a");
  auto* b = tree.root()->make_child<Camera3D>("b");
  EXPECT_EQ(Camera3D::current(&tree), a);
  EXPECT_TRUE(a->is_current());
  EXPECT_FALSE(b->is_current());
  // A fatal check, because the next line dereferences the service.
  ASSERT_NE(tree.service<CameraRegistry>(), nullptr);
  EXPECT_EQ(tree.service<CameraRegistry>()->cameras().size(), 2u);

  b->make_current();
  EXPECT_EQ(Camera3D::current(&tree), b);
  EXPECT_FALSE(a->is_current());

  // Without an argument, giving up the role passes it to another camera of the tree.
  b->clear_current();
  EXPECT_EQ(Camera3D::current(&tree), a);
  // With false nobody inherits the role, although b is still in the tree. That is why b has to
  // claim it again before the removal below.
  a->clear_current(false);
  EXPECT_EQ(Camera3D::current(&tree), nullptr);
  b->make_current();

  // The current camera leaves: the other one takes over.
  std::unique_ptr<Node> held = tree.root()->remove_child(b);
  // held owns b while it is outside the tree, which keeps the raw pointer b valid for the checks
  // that follow.
  EXPECT_EQ(Camera3D::current(&tree), a);
  // It remembers it was current and is current again when it comes back.
  EXPECT_TRUE(b->is_current());
  tree.root()->add_child(std::move(held));
  EXPECT_EQ(Camera3D::current(&tree), b);

  // The last camera to leave removes the registry.
  a->queue_free();
  b->queue_free();
  // queue_free only marks the nodes; they leave during this tick, so the checks for the empty
  // state have to come after it.
  tree.run_ticks(1);
  EXPECT_EQ(Camera3D::current(&tree), nullptr);
  EXPECT_EQ(tree.service<CameraRegistry>(), nullptr);
}

// A claim made outside a tree is kept in the camera and applied on entry, where it beats the
// camera that already holds the role.
TEST(Camera3D, MakeCurrentBeforeEnteringTheTree) {
  SceneTree tree;
  auto* a = tree.root()->make_child<Camera3D>("a");
  auto b = std::make_unique<Camera3D>("b");
  b->make_current();
  EXPECT_TRUE(b->is_current());
  // Taken before the move, since b is null once its node has been handed over.
  Camera3D* raw = b.get();
  tree.root()->add_child(std::move(b));
  EXPECT_EQ(Camera3D::current(&tree), raw);
  EXPECT_FALSE(a->is_current());
}

TEST(Camera3D, TwoTreesHaveTheirOwnCurrentCamera) {
  SceneTree one, two;
  auto* a = one.root()->make_child<Camera3D>("a");
  auto* b = two.root()->make_child<Camera3D>("b");
  EXPECT_EQ(Camera3D::current(&one), a);
  EXPECT_EQ(Camera3D::current(&two), b);
  // Trees are destroyed with their cameras still current: no leak, no dangling.
}

TEST(Camera3D, ProjectionAndView) {
  Rig rig;
  const glm::mat4 p = rig.cam->projection(16.0f / 9.0f);
  // glm matrices are indexed column first, so p[c][r] and expected[c][r] name the same element.
  const glm::mat4 expected = glm::perspective(glm::radians(70.0f), 16.0f / 9.0f, 0.05f, 500.0f);
  for (int c = 0; c < 4; ++c) {
    for (int r = 0; r < 4; ++r)
      EXPECT_NEAR(p[c][r], expected[c][r], 1e-5);
  }
  // The view matrix undoes the camera's global transform, so their product must be the identity.
  // The rounding grows with the camera's distance from the world origin, and the tolerance is
  // wider than above.
  const glm::mat4 vg = rig.cam->view() * to_mat4(rig.cam->global_transform());
  for (int c = 0; c < 4; ++c) {
    for (int r = 0; r < 4; ++r)
      EXPECT_NEAR(vg[c][r], c == r ? 1.0f : 0.0f, 1e-4);
  }
}

TEST(Camera3D, RayThroughTheCentrePixelIsMinusZ) {
  Rig rig;
  const Point2 viewport{800, 600};
  const Transform g = rig.cam->global_transform();
  // Half of 800 by 600 is (400, 300), which is 0 on both axes in normalized coordinates, so the
  // ray has no sideways part.
  EXPECT_TRUE(near(rig.cam->project_ray_origin({400, 300}, viewport), g.origin));
  EXPECT_TRUE(near(rig.cam->project_ray_normal({400, 300}, viewport), -g.basis.z(), 1e-9));
  // The top centre pixel is half the vertical field of view above the axis.
  const Vec3 top = rig.cam->project_ray_normal({400, 0}, viewport);
  // acos of a dot product is an angle only between unit vectors, so this also relies on the ray
  // normal being normalized.
  EXPECT_NEAR(std::acos(glm::dot(top, -g.basis.z())), 35.0 * kPi / 180.0, 1e-6);
  // The angle alone cannot tell up from down; the sign shows that pixel row 0 is the upper edge.
  EXPECT_GT(glm::dot(top, g.basis.y()), 0.0);
  // Right of centre is along the camera's +x.
  EXPECT_GT(glm::dot(rig.cam->project_ray_normal({700, 300}, viewport), g.basis.x()), 0.0);
}

// In this API the project_ray methods go from pixel to world and unproject_position goes from
// world to pixel.
TEST(Camera3D, UnprojectRoundTripsProject) {
  Rig rig;
  const Point2 viewport{1280, 720};
  for (Point2 px :
       {Point2{640, 360}, Point2{0, 0}, Point2{1280, 720}, Point2{100, 650}, Point2{1000.5f, 20.25f}}) {
    const Vec3 o = rig.cam->project_ray_origin(px, viewport);
    const Vec3 n = rig.cam->project_ray_normal(px, viewport);
    // Distance along the ray must drop out of the pixel, so near and far points on one ray have to
    // give the same answer.
    for (double d : {0.5, 7.0, 120.0}) {
      const Vec3 world = o + n * d;
      EXPECT_FALSE(rig.cam->is_position_behind(world));
      const Point2 back = rig.cam->unproject_position(world, viewport);
      EXPECT_NEAR(back.x, px.x, 1e-3);
      EXPECT_NEAR(back.y, px.y, 1e-3);
    }
  }
  // The camera looks along its −z, so a local z of +5 lies behind it.
  EXPECT_TRUE(rig.cam->is_position_behind(rig.cam->global_transform().xform(Vec3(0, 0, 5))));
}

TEST(Camera3D, UnprojectAgreesWithTheMatrices) {
  Rig rig;
  const Point2 viewport{800, 600};
  const Vec3 world = rig.cam->global_transform().xform(Vec3(1.5, -0.7, -9));
  const glm::vec4 clip =
      rig.cam->projection(800.0f / 600.0f) * rig.cam->view() * glm::vec4(glm::vec3(world), 1.0f);
  // Maps −1..1 to pixels, with y flipped because rows grow downward. The local point (1.5, −0.7,
  // −9) has w = 9 and lands near pixel (471.4, 333.3).
  const float sx = (clip.x / clip.w + 1.0f) * 0.5f * 800.0f;
  const float sy = (1.0f - clip.y / clip.w) * 0.5f * 600.0f;
  const Point2 px = rig.cam->unproject_position(world, viewport);
  EXPECT_NEAR(px.x, sx, 1e-2);
  EXPECT_NEAR(px.y, sy, 1e-2);
}

TEST(Camera3D, InterpolationGlidesTowardTheTarget) {
  SceneTree tree;
  auto* cam = tree.root()->make_child<Camera3D>("camera_int");
  auto* target = tree.root()->make_child<Node3D>("camera_pointer");
  target->set_transform(Transform(Vec3(0, 0, 22)).looking_at(Vec3(0), Vec3(0, 1, 0)));
  cam->set_interpolation_target(target);
  cam->set_interpolation_speed(2.0);

  // Off: nothing moves.
  tree.run_ticks(10);
  EXPECT_TRUE(cam->global_transform().is_equal_approx(Transform()));

  cam->set_interpolation_enabled(true);
  tree.frame(0.1);
  // The share of the gap closed in one step is 1 − e^(−speed·dt): here 1 − e^(−0.2), about 0.181,
  // which puts the camera near z = 3.99.
  const double f = 1.0 - std::exp(-2.0 * 0.1);
  EXPECT_TRUE(near(cam->global_position(), Vec3(0, 0, 22 * f), 1e-9));
  EXPECT_TRUE(
      cam->global_transform().basis.is_equal_approx(Basis().slerp(target->global_transform().basis, f)));

  // Frame-rate independent: ten steps of 0.01 s land where one of 0.1 s does.
  Camera3D a, b;
  Node3D goal;
  goal.set_position(Vec3(10, 0, 0));
  for (Camera3D* c : {&a, &b}) {
    c->set_interpolation_target(&goal);
    c->set_interpolation_speed(3.0);
    c->set_interpolation_enabled(true);
  }
  // These cameras are in no tree, so the update is called by hand. What remains after ten small
  // steps is (e^(−0.03))^10 = e^(−0.3), the same as after one large step: both stop near x = 2.59.
  a.update_interpolation(0.1);
  for (int i = 0; i < 10; ++i)
    b.update_interpolation(0.01);
  EXPECT_TRUE(near(a.global_position(), b.global_position(), 1e-9));

  // Converges, and follows a moving target.
  tree.run_ticks(600);
  // Each step closes a share of the remaining gap, so the pose is compared with a tolerance.
  EXPECT_TRUE(cam->global_transform().is_equal_approx(target->global_transform(), 1e-6));
  target->set_position(Vec3(5, 5, 5));
  tree.run_ticks(600);
  EXPECT_TRUE(near(cam->global_position(), Vec3(5, 5, 5), 1e-6));
}

TEST(Camera3D, FreedTargetStopsTheGlide) {
  SceneTree tree;
  auto* cam = tree.root()->make_child<Camera3D>("cam");
  auto* target = tree.root()->make_child<Node3D>("t");
  target->set_position(Vec3(0, 0, 10));
  cam->set_interpolation_target(target);
  cam->set_interpolation_enabled(true);
  tree.run_ticks(5);
  const Vec3 at = cam->global_position();
  EXPECT_GT(at.z, 0.0);
  target->queue_free();
  tree.run_ticks(1);  // the camera still glides in this frame; the target goes at its end
  // The camera drops its pointer when the target is freed, so a caller has to read it again after
  // a tick.
  EXPECT_EQ(cam->interpolation_target(), nullptr);
  const Vec3 after = cam->global_position();
  EXPECT_GE(after.z, at.z);
  tree.run_ticks(5);
  // Interpolation is still enabled here; without a target the camera simply holds its last pose.
  EXPECT_TRUE(near(cam->global_position(), after));
}

TEST(Camera3D, FollowsACameraTargetsLens) {
  Camera3D cam, goal;
  goal.set_fov(40);
  cam.set_interpolation_target(&goal);
  cam.set_interpolation_speed(1000.0);
  cam.set_interpolation_enabled(true);
  // Speed 1000 over one second leaves e^(−1000), which is zero in a double, so a single update
  // carries the lens from the default 70 to the goal's 40.
  cam.update_interpolation(1.0);
  EXPECT_NEAR(cam.fov(), 40.0, 1e-9);
}

}  // namespace
}  // namespace engine

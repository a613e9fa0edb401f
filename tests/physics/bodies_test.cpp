// Rigid and static bodies driven through a real tree and Bullet world:
// impulses, modes, torques, damping and poses set from the scene.
#include <cmath>
#include <optional>

#include "engine/core/print.h"
#include "tests/physics/physics_fixture.h"

namespace engine::physics_test {
namespace {

constexpr double kDt = SceneTree::kPhysicsDelta;

void expect_near(Vec3 got, Vec3 want, double eps) {
  EXPECT_NEAR(got.x, want.x, eps);
  EXPECT_NEAR(got.y, want.y, eps);
  EXPECT_NEAR(got.z, want.z, eps);
}

TEST_F(PhysicsTest, ImpulseChangesVelocityByImpulseOverMass) {
  struct Case {
    double mass;
    Vec3 impulse;
  };
  const Case cases[] = {{0.5, {1, 0, 0}}, {1.0, {0, -2, 0.5}}, {3.0, {0.3, 0.3, -3}}, {6.0, {-12, 0, 6}}};
  int n = 0;
  for (const Case& c : cases) {
    RigidBody3D* b = rigid("b" + std::to_string(n), Vec3(n * 10.0, 0, 0), c.mass);
    add_box(b, Vec3(0.5));
    b->apply_central_impulse(c.impulse);
    expect_near(b->linear_velocity(), c.impulse / c.mass, 1e-5);
    // A second impulse adds to the first, and the step carries the body at that speed.
    b->apply_central_impulse(c.impulse);
    const Vec3 start = b->global_position();
    tree.run_ticks(1);
    expect_near(b->linear_velocity(), 2.0 * c.impulse / c.mass, 1e-5);
    expect_near(b->global_position() - start, 2.0 * c.impulse / c.mass * kDt, 1e-5);
    ++n;
  }
}

TEST_F(PhysicsTest, StaticBodiesIgnoreImpulsesTorquesAndPulls) {
  RigidBody3D* held = rigid("held", Vec3(1, 2, 3), 2.0);
  add_box(held, Vec3(0.5));
  held->set_rotation(Vec3(0.3, 0.2, 0.1));
  held->set_mode(RigidBody3D::Mode::Static);
  StaticBody3D* ground = fixed("ground", Vec3(0, -5, 0));
  add_box(ground, Vec3(5, 0.5, 5));
  const Transform pose = held->global_transform();
  const Transform ground_pose = ground->global_transform();

  for (int i = 0; i < 120; ++i) {
    held->apply_central_impulse(-held->global_position() * held->mass() * kDt);
    held->apply_torque(Vec3(0, 5, 0));
    held->apply_torque_impulse(Vec3(1, 0, 0));
    held->set_linear_velocity(Vec3(3, 0, 0));
    tree.run_ticks(1);
  }
  EXPECT_EQ(held->global_transform(), pose);
  EXPECT_EQ(ground->global_transform(), ground_pose);
  EXPECT_EQ(held->linear_velocity(), Vec3(0.0));
  EXPECT_EQ(held->angular_velocity(), Vec3(0.0));
}

TEST_F(PhysicsTest, StaticRigidStaticKeepsThePose) {
  RigidBody3D* b = rigid("piece", Vec3(0, 0, 10));
  add_box(b, Vec3(1, 0.125, 1));
  b->set_linear_velocity(Vec3(1, 0, 0));
  b->set_angular_velocity(Vec3(0, 2, 0));
  tree.run_ticks(10);

  b->set_mode(RigidBody3D::Mode::Static);
  const Transform held = b->global_transform();
  tree.run_ticks(30);
  EXPECT_EQ(b->global_transform(), held);

  // Back to rigid: the same pose, at rest, and the simulation takes it from there.
  b->set_mode(RigidBody3D::Mode::Rigid);
  EXPECT_EQ(b->linear_velocity(), Vec3(0.0));
  EXPECT_EQ(b->angular_velocity(), Vec3(0.0));
  tree.run_ticks(30);
  EXPECT_TRUE(b->global_transform().is_equal_approx(held, 1e-5));
  b->apply_central_impulse(Vec3(0, 0, 0.6));
  tree.run_ticks(1);
  expect_near(b->global_position(), held.origin + Vec3(0, 0, 0.6 * kDt), 1e-5);

  b->set_mode(RigidBody3D::Mode::Static);
  const Transform held_again = b->global_transform();
  tree.run_ticks(30);
  EXPECT_EQ(b->global_transform(), held_again);
}

TEST_F(PhysicsTest, TorqueSpinsAboutItsAxisForOneStep) {
  // A sphere's inertia is the same about every axis, so ω must be parallel to τ.
  const Vec3 axes[] = {{0, 0, 1}, {1, 0, 0}, {0, 1, 1}, {-1, 2, 0.5}};
  int n = 0;
  for (Vec3 axis : axes) {
    RigidBody3D* b = rigid("spinner" + std::to_string(n), Vec3(n * 10.0, 0, 0), 2.0);
    add_sphere(b, 1.0);
    const Vec3 torque = glm::normalize(axis) * 3.0;
    b->apply_torque(torque);
    tree.run_ticks(1);
    const Vec3 w = b->angular_velocity();
    ASSERT_GT(glm::length(w), 0.0);
    EXPECT_NEAR(glm::dot(glm::normalize(w), glm::normalize(axis)), 1.0, 1e-6);
    // The torque was spent in that step: the next one keeps the spin as it is.
    tree.run_ticks(1);
    expect_near(b->angular_velocity(), w, 1e-6);
    ++n;
  }
}

TEST_F(PhysicsTest, TorqueAboutRadialAxisTurnsASlabInPlace) {
  // What a turn request does to a piece: the slab spins about the line through
  // the world centre and does not drift off it.
  RigidBody3D* slab = rigid("slab", Vec3(0, 0, 10), 3.0);
  add_box(slab, Vec3(1.5, 1.5, 0.125));
  slab->apply_torque(slab->global_position() * 0.25 * slab->mass());
  tree.run_ticks(30);
  const Vec3 w = slab->angular_velocity();
  EXPECT_GT(w.z, 0.0);
  EXPECT_NEAR(w.x, 0.0, 1e-6);
  EXPECT_NEAR(w.y, 0.0, 1e-6);
  expect_near(slab->global_position(), Vec3(0, 0, 10), 1e-6);
  // Anticlockwise seen from outside (+z): the local x axis turned toward +y.
  EXPECT_GT(slab->global_transform().basis.x().y, 0.0);
}

TEST_F(PhysicsTest, DampingTakesItsShareOfVelocityPerTick) {
  const double damps[] = {0.0, 0.5, 2.0, 100.0};
  int n = 0;
  for (double d : damps) {
    RigidBody3D* b = rigid("damped" + std::to_string(n), Vec3(n * 10.0, 0, 0));
    add_sphere(b, 0.5);
    b->set_linear_damp(d);
    b->set_angular_damp(d);
    b->set_linear_velocity(Vec3(2, 0, 0));
    b->set_angular_velocity(Vec3(0, 4, 0));
    tree.run_ticks(1);
    const double keep = std::max(0.0, 1.0 - d * kDt);
    EXPECT_NEAR(b->linear_velocity().x, 2 * keep, 1e-4) << "damp " << d;
    EXPECT_NEAR(b->angular_velocity().y, 4 * keep, 1e-4) << "damp " << d;
    ++n;
  }
}

TEST_F(PhysicsTest, BadBodySettingsAreReportedAndIgnored) {
  PrintCapture out;
  RigidBody3D* b = rigid("piece", Vec3(0.0), 2.0);
  b->set_mass(0);
  b->set_mass(-1);
  b->set_linear_damp(-0.5);
  b->set_max_contacts_reported(-3);
  EXPECT_EQ(b->mass(), 2.0);
  EXPECT_EQ(b->linear_damp(), 0.0);
  EXPECT_EQ(b->max_contacts_reported(), 0);
  ASSERT_EQ(out.lines().size(), 4u);
  for (const std::string& line : out.lines())
    EXPECT_NE(line.find("piece"), std::string::npos) << line;
}

TEST_F(PhysicsTest, ADegeneratePoseIsReportedAndTheBodyStaysPut) {
  RigidBody3D* b = rigid("flat", Vec3(0, 0, 0));
  add_box(b, Vec3(0.5));
  tree.run_ticks(1);
  PrintCapture out;
  b->set_scale(Vec3(1, 0, 1));
  ASSERT_EQ(out.lines().size(), 1u);
  EXPECT_NE(out.lines()[0].find("flat"), std::string::npos);
  const std::optional<RayHit> hit = world.intersect_ray(Vec3(0, 5, 0), Vec3(0, -5, 0));
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->position.y, 0.5, 0.02);
}

TEST_F(PhysicsTest, VelocitiesSetOutsideTheWorldCarryIn) {
  auto body = std::make_unique<RigidBody3D>("late");
  body->set_linear_damp(0);
  add_box(body.get(), Vec3(0.5));
  body->set_linear_velocity(Vec3(0, 3, 0));
  EXPECT_FALSE(body->is_in_physics_world());
  auto* b = static_cast<RigidBody3D*>(tree.root()->add_child(std::move(body)));
  EXPECT_TRUE(b->is_in_physics_world());
  tree.run_ticks(1);
  expect_near(b->global_position(), Vec3(0, 3 * kDt, 0), 1e-6);
}

}  // namespace
}  // namespace engine::physics_test

// Resting pieces sleep although the game pulls them toward the centre every
// tick, and wake for whatever might move them: any push but that pull, a
// turn, the body under them leaving or moving, a body set down on them.
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>

#include "tests/physics/physics_fixture.h"

namespace engine::physics_test {
namespace {

constexpr double kGlobeRadius = 10.0;

// The globe and the pieces on it.
struct Globe {
  Globe() {
    world.attach(tree);
    globe = tree.root()->make_child<StaticBody3D>("earth");
    add_sphere(globe, kGlobeRadius);
  }

  // A box 1 × 1 × 0.2 lying on the globe, turned `east` radians about y from
  // +z (the game's default damping and friction 1).
  RigidBody3D* piece(const std::string& name = "piece", double east = 0) {
    auto* b = tree.root()->make_child<RigidBody3D>(name);
    b->set_mass(2.0);
    b->set_rotation(Vec3(0, east, 0));
    b->set_position(Vec3(std::sin(east), 0, std::cos(east)) * (kGlobeRadius + 0.11));
    add_box(b, Vec3(0.5, 0.5, 0.1));
    return b;
  }

  // Pulls every listed body toward the centre each tick, plus `push` (an
  // impulse per tick) on the first, as the game does.
  void pull(std::initializer_list<RigidBody3D*> bodies, int ticks, Vec3 push = Vec3(0.0)) {
    for (int t = 0; t < ticks; ++t) {
      bool first = true;
      for (RigidBody3D* b : bodies) {
        b->apply_central_impulse(pull_of(*b) + (first ? push : Vec3(0.0)));
        first = false;
      }
      tree.run_ticks(1);
    }
  }

  static Vec3 pull_of(const RigidBody3D& b) {
    return -b.global_position() * b.mass() * SceneTree::kPhysicsDelta;
  }

  SceneTree tree;
  BulletWorld world;
  StaticBody3D* globe = nullptr;
};

TEST(Sleeping, APulledPieceAtRestFallsAsleepWhereItLies) {
  Globe g;
  RigidBody3D* p = g.piece();
  g.pull({p}, 60);
  EXPECT_EQ(g.world.bodies_awake(), 1);
  const Vec3 settled = p->global_position();
  // Bullet's two seconds of rest, and some more.
  g.pull({p}, 240);
  EXPECT_EQ(g.world.bodies_awake(), 0);
  g.pull({p}, 600);
  EXPECT_EQ(g.world.bodies_awake(), 0);
  EXPECT_LT(glm::length(p->global_position() - settled), 1e-3);
  EXPECT_EQ(p->linear_velocity(), Vec3(0.0));
  // Asleep, it still touches the globe.
  EXPECT_FALSE(g.world.contact_points(*p).empty());
}

TEST(Sleeping, WhatWouldMoveASleepingPieceWakesIt) {
  struct Case {
    const char* what;
    void (*act)(Globe&, RigidBody3D*);
  };
  const Case cases[] = {
      {"a push along the surface",
       [](Globe& g, RigidBody3D* p) { g.pull({p}, 1, Vec3(3.0 * glm::length(Globe::pull_of(*p)), 0, 0)); }},
      {"a push away from the globe",
       [](Globe&, RigidBody3D* p) { p->apply_central_impulse(Vec3(0, 0, 5.0)); }},
      {"a turn", [](Globe&, RigidBody3D* p) { p->apply_torque(Vec3(0, 0, 50.0)); }},
      {"the globe leaving", [](Globe& g, RigidBody3D*) { g.tree.root()->remove_child(g.globe); }},
      {"the globe moving away", [](Globe& g, RigidBody3D*) { g.globe->set_position(Vec3(0, 0, -1)); }},
      {"a body set down on it",
       [](Globe& g, RigidBody3D*) {
         auto* rock = g.tree.root()->make_child<StaticBody3D>("rock");
         rock->set_position(Vec3(0, 0, kGlobeRadius + 0.3));
         add_box(rock, Vec3(0.2));
       }},
  };
  for (const Case& c : cases) {
    Globe g;
    RigidBody3D* p = g.piece();
    g.pull({p}, 300);
    ASSERT_EQ(g.world.bodies_awake(), 0) << c.what;
    const Vec3 rested = p->global_position();
    c.act(g, p);
    g.tree.run_ticks(1);
    EXPECT_EQ(g.world.bodies_awake(), 1) << c.what;
    g.pull({p}, 10);
    EXPECT_GT(glm::length(p->global_position() - rested) + glm::length(p->angular_velocity()), 1e-3)
        << c.what;
  }
}

TEST(Sleeping, AnyPushButThePullItRestsUnderWakesIt) {
  struct Case {
    const char* what;
    double more_pull;  // the pull, scaled by 1 + this
    double sideways;   // a push east, as a share of the pull
    bool wakes;
  };
  const Case cases[] = {
      {"the same pull", 0.0, 0.0, false},
      {"a pull 5 % stronger", 0.05, 0.0, true},
      {"a push sideways a tenth of the pull", 0.0, 0.1, true},
  };
  for (const Case& c : cases) {
    Globe g;
    RigidBody3D* p = g.piece();
    g.pull({p}, 300);
    ASSERT_EQ(g.world.bodies_awake(), 0) << c.what;
    const Vec3 rested = p->global_position();
    const double pull = glm::length(Globe::pull_of(*p));
    g.pull({p}, 1, Globe::pull_of(*p) * c.more_pull + Vec3(c.sideways * pull, 0, 0));
    EXPECT_EQ(g.world.bodies_awake(), c.wakes ? 1 : 0) << c.what;
    // Friction holds it where it lay, and it dozes off again.
    g.pull({p}, 300);
    EXPECT_LT(glm::length(p->global_position() - rested), 1e-3) << c.what;
    EXPECT_EQ(g.world.bodies_awake(), 0) << c.what;
  }
}

TEST(Sleeping, APieceKnockedByAnotherWakesAndRestsAgain) {
  Globe g;
  RigidBody3D* resting = g.piece("resting");
  g.pull({resting}, 300);
  ASSERT_EQ(g.world.bodies_awake(), 0);
  // Another piece slides in from the east, 0.1 away.
  const double east = 0.11;
  RigidBody3D* coming = g.piece("coming", east);
  coming->set_linear_velocity(Vec3(-std::cos(east), 0, std::sin(east)) * 3.0);
  int awake_at_once = 0;
  const Vec3 before = resting->global_position();
  for (int t = 0; t < 60; ++t) {
    g.pull({coming, resting}, 1);
    awake_at_once = std::max(awake_at_once, g.world.bodies_awake());
  }
  EXPECT_EQ(awake_at_once, 2);
  EXPECT_GT(glm::length(resting->global_position() - before), 0.01);
  // Left alone, both come to rest and sleep again (a flat box rocks on the
  // curved surface for a while).
  g.pull({coming, resting}, 1200);
  EXPECT_EQ(g.world.bodies_awake(), 0);
}

TEST(Sleeping, ANeighbourKeptBusyNearbyDoesNotKeepARestingPieceAwake) {
  Globe g;
  RigidBody3D* resting = g.piece("resting");
  // A second box turned 45 degrees about its radius, off the first one's
  // corner: their bounds overlap, their shapes stay 0.1 apart.
  RigidBody3D* busy = g.tree.root()->make_child<RigidBody3D>("busy");
  busy->set_mass(2.0);
  add_box(busy, Vec3(0.5, 0.5, 0.1));
  const Vec3 up = glm::normalize(Vec3(1.07, 1.07, kGlobeRadius));
  const Basis onto = Basis::from_axis_angle(glm::normalize(glm::cross(Vec3(0, 0, 1), up)),
                                            std::acos(glm::dot(Vec3(0, 0, 1), up)));
  busy->set_global_transform(
      Transform(onto * Basis::from_axis_angle(Vec3(0, 0, 1), M_PI / 4), up * (kGlobeRadius + 0.11)));
  for (int t = 0; t < 300; ++t) {
    // Turned every tick, gently: it never dozes.
    busy->apply_torque(glm::normalize(busy->global_position()) * 0.5);
    g.pull({resting, busy}, 1);
  }
  for (const ContactPoint& c : g.world.contact_points(*resting))
    EXPECT_NE(c.other, busy);
  EXPECT_EQ(g.world.bodies_awake(), 1);
}

// Asleep, a piece touches what it touched awake: its reports switched off and
// on while it sleeps hear the globe again, and lifted off, it hears the
// contact end.
TEST(Sleeping, ASleepingPieceReportsWhatItTouchesAsWhenAwake) {
  Globe g;
  RigidBody3D* p = g.piece();
  p->set_contact_monitor(true);
  p->set_max_contacts_reported(16);
  int entered = 0, exited = 0;
  p->body_shape_entered.connect([&](std::uint64_t, Node* other, int, int) { entered += other == g.globe; });
  p->body_shape_exited.connect([&](std::uint64_t, Node* other, int, int) { exited += other == g.globe; });
  g.pull({p}, 300);
  ASSERT_EQ(g.world.bodies_awake(), 0);
  EXPECT_EQ(entered - exited, 1);

  entered = exited = 0;
  g.pull({p}, 5);
  EXPECT_EQ(entered + exited, 0) << "a sleeping contact does not flicker";
  p->set_contact_monitor(false);
  g.pull({p}, 5);
  p->set_contact_monitor(true);
  g.pull({p}, 5);
  EXPECT_EQ(g.world.bodies_awake(), 0);
  EXPECT_EQ(entered, 1);
  EXPECT_EQ(exited, 0);
  // Its limit taken away and given back while it sleeps: heard again.
  p->set_max_contacts_reported(0);
  g.pull({p}, 5);
  p->set_max_contacts_reported(16);
  g.pull({p}, 5);
  EXPECT_EQ(g.world.bodies_awake(), 0);
  EXPECT_EQ(entered, 2);
  EXPECT_EQ(exited, 0);

  p->set_position(p->global_position() * 1.5);
  g.tree.run_ticks(2);
  EXPECT_EQ(exited, 1);
}

}  // namespace
}  // namespace engine::physics_test

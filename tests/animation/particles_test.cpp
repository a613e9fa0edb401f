// One-shot particle emitters: emission over a cycle, the end of a one-shot
// cycle, fixed-rate stepping, restarts, motion, the quads they draw, colour
// ramps by name, copies, and the pause that freezes them with animations.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <set>
#include <string>
#include <vector>

#include "engine/core/print.h"
#include "engine/core/scene_tree.h"
#include "engine/scene/animation.h"
#include "engine/scene/animation_player.h"
#include "engine/scene/camera_3d.h"
#include "engine/scene/gpu_particles_3d.h"
#include "engine/scene/gradient.h"
#include "engine/scene/node_3d.h"

namespace engine {
namespace {

// Emitters are configured while still outside the tree, handed to it, and then advanced by hand
// with tree.frame(delta), so particle time depends on no wall clock. After each run of frames the
// tests read back counts, particle slots and the mesh the emitter rebuilt. Each test gets a fresh
// fixture and so a fresh tree; tests that loop over rows also take each emitter out again. The
// gradient tests at the end need no tree and work on plain values. Tree must stay declared before
// universe, whose initializer uses it.
struct Particles : ::testing::Test {
  SceneTree tree;
  Node3D* universe = tree.root()->make_child<Node3D>("universe");

  // An emitter of `amount` particles living `lifetime` seconds, not yet in the tree.
  static std::unique_ptr<GPUParticles3D> emitter(int amount, double lifetime, double explosiveness) {
    auto e = std::make_unique<GPUParticles3D>("explosion_0");
    e->set_amount(amount);
    e->set_lifetime(lifetime);
    e->set_explosiveness(explosiveness);
    // A fixed seed makes the random draws the same on each run; tests that compare bursts set
    // their own.
    e->set_seed(7);
    return e;
  }
  // Ownership moves into the tree and the caller keeps a plain pointer for looking at the emitter.
  // The cast holds because add_child hands back the very node it was given.
  GPUParticles3D* add(std::unique_ptr<GPUParticles3D> e) {
    return static_cast<GPUParticles3D*>(universe->add_child(std::move(e)));
  }
};

TEST_F(Particles, ExplosivenessSetsHowMuchOfTheCycleTheEmissionTakes) {
  // Ten particles over a one-second cycle, one frame of `delta`.
  struct Row {
    double explosiveness, delta;
    int alive;
  };
  // Slot i leaves at i/10 of the emission window, which is (1 − explosiveness) × lifetime. At 0.5
  // the window is half a second and slots leave 0.05 s apart, so by 0.27 s those at 0, 0.05, 0.10,
  // 0.15, 0.20 and 0.25 are out: six. At 1.0 the window is empty and all ten leave at once.
  for (const Row& r : {Row{1.0, 0.01, 10}, Row{0.0, 0.01, 1}, Row{0.0, 0.55, 6}, Row{0.5, 0.01, 1},
                       Row{0.5, 0.27, 6}, Row{0.5, 0.55, 10}}) {
    SCOPED_TRACE(testing::Message() << "explosiveness " << r.explosiveness << ", delta " << r.delta);
    GPUParticles3D* e = add(emitter(10, 1.0, r.explosiveness));
    tree.frame(r.delta);
    EXPECT_EQ(e->alive_count(), r.alive);
    // Without this the emitters of earlier rows would go on being stepped beside the new one.
    universe->remove_child(e);
  }
}

TEST_F(Particles, AOneShotCycleSpreadsItsEmissionThenDiesOutAndFinishesOnce) {
  GPUParticles3D* e = add(emitter(10, 1.0, 0.0));
  // Set after the emitter is in the tree but before its first frame, so the whole cycle runs as a
  // one-shot.
  e->set_one_shot(true);
  int finished = 0;
  e->finished.connect([&] { ++finished; });

  // Frames of 1/64 s: slot i leaves at i/10 s, one after another.
  for (int k = 1; k < 64; ++k) {
    tree.frame(1.0 / 64);
    // Rounding up counts slot 0, which leaves at time zero. A slot due exactly at a frame's end
    // waits for the next frame: at k = 32 the time is 0.5 s and the count is 5, not 6. 1/64 is
    // exact in binary, so these ties don't drift.
    ASSERT_EQ(e->alive_count(), std::min(10, static_cast<int>(std::ceil(10.0 * k / 64)))) << "frame " << k;
    ASSERT_TRUE(e->emitting());
  }
  tree.frame(1.0 / 64);
  EXPECT_FALSE(e->emitting()) << "the cycle is over after one lifetime";
  EXPECT_EQ(e->alive_count(), 9) << "the first particle has lived its second";
  // Emission ending and the finish are separate events: the signal waits for the last particle to
  // die.
  EXPECT_EQ(finished, 0);

  // The last one left at 0.9 s and lives until 1.9 s.
  while (tree.clock().ticks_msec() < 1880)
    tree.frame(1.0 / 64);
  // The loop stops after 121 frames, at about 1.891 s: slot 8 died at 1.8 s and slot 9 has some 9
  // ms left. The four frames that follow carry time past 1.9 s.
  EXPECT_EQ(e->alive_count(), 1);
  EXPECT_EQ(finished, 0);
  for (int k = 0; k < 4; ++k)
    tree.frame(1.0 / 64);
  EXPECT_EQ(e->alive_count(), 0);
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(e->mesh()->surface(0).positions.size(), 0u) << "the last quads are cleared";

  const auto steps = e->step_count();
  for (int k = 0; k < 60; ++k)
    tree.frame(1.0 / 64);
  EXPECT_EQ(finished, 1);
  // The step count is the evidence here, since an emitter that kept stepping with no particles
  // would look the same from outside.
  EXPECT_EQ(e->step_count(), steps) << "an emitter at rest does no work";

  // Turning emitting on again plays another cycle and another finish.
  e->set_emitting(true);
  // Three seconds leave room for the whole 1.9 s from first emission to last death.
  for (int k = 0; k < 64 * 3; ++k)
    tree.frame(1.0 / 64);
  EXPECT_EQ(finished, 2);
}

TEST_F(Particles, AnExplosionBurstEndsEmittingAndFinishesOnTheSameFrame) {
  // With explosiveness 1 all five are born at time zero and live one second, so the last death
  // falls on the same instant as the end of the cycle. The frames add up to 0.5, 0.99 and then 1.0
  // s.
  GPUParticles3D* e = add(emitter(5, 1.0, 1.0));
  e->set_one_shot(true);
  int finished = 0;
  e->finished.connect([&] { ++finished; });
  tree.frame(0.5);
  EXPECT_EQ(e->alive_count(), 5);
  tree.frame(0.49);
  EXPECT_TRUE(e->emitting());
  EXPECT_EQ(finished, 0);
  tree.frame(0.01);
  EXPECT_FALSE(e->emitting());
  EXPECT_EQ(e->alive_count(), 0);
  EXPECT_EQ(finished, 1);
}

TEST_F(Particles, RandomnessShortensLivesWithinTheLifetime) {
  // Explosiveness 1 fills all forty slots on the first frame, so the scan below sees no slot that
  // has yet to be given a life.
  auto made = emitter(40, 1.0, 1.0);
  made->set_randomness(0.5);
  GPUParticles3D* e = add(std::move(made));
  tree.frame(0.01);
  double shortest = 1, longest = 0;
  for (const Particle& p : e->particles()) {
    shortest = std::min(shortest, p.life);
    longest = std::max(longest, p.life);
  }
  EXPECT_GE(shortest, 0.5);
  EXPECT_LE(longest, 1.0);
  EXPECT_GT(longest - shortest, 0.2) << "forty lives drawn from [0.5, 1] should not bunch up";
}

TEST_F(Particles, FixedFpsCountsStepsWithAndWithoutFractionalDelta) {
  struct Row {
    int fps;
    bool fractional;
    double speed;
    std::vector<double> deltas;
    std::uint64_t steps;
    double simulated;
  };
  // With fractional steps at 25 fps a slice is 0.04 s, and the frames take 1, 1, 2 (0.04 + 0.01)
  // and 3 (0.04 + 0.04 + 0.02) steps, seven in all. Nothing is carried over, so the full 0.17 s is
  // simulated.
  const std::vector<double> frames{0.01, 0.01, 0.05, 0.1};
  for (const Row& r : {
           Row{0, false, 1.0, frames, 4, 0.17},   // one step a frame
           Row{25, false, 1.0, frames, 4, 0.16},  // 0, 0, 1, 3 whole slices; 0.01 s carried over
           Row{25, true, 1.0, frames, 7, 0.17},   // the remainder of each frame as a short step
           Row{25, false, 0.5, frames, 4, 0.08},  // slices of real time, each half as long in particle time
           Row{10, false, 1.0, {0.05, 0.05, 0.05, 0.05}, 2, 0.2},
       }) {
    SCOPED_TRACE(testing::Message() << r.fps << " fps, fractional " << r.fractional << ", speed " << r.speed);
    // A lifetime of 100 s keeps cycle_time from reaching the end of its cycle, so it can be read
    // as the total time simulated.
    auto made = emitter(4, 100.0, 1.0);
    made->set_fixed_fps(r.fps);
    made->set_fractional_delta(r.fractional);
    made->set_speed_scale(r.speed);
    GPUParticles3D* e = add(std::move(made));
    for (double d : r.deltas)
      tree.frame(d);
    EXPECT_EQ(e->step_count(), r.steps);
    EXPECT_NEAR(e->cycle_time(), r.simulated, 1e-9);
    universe->remove_child(e);
  }
}

TEST_F(Particles, MotionIsExactUnderConstantAccelerationWhateverTheStepping) {
  // Straight along +x at 2 units/s, falling at 10 units/s²: x = 2t, y = −5t².
  auto one = [](int fps) {
    auto e = emitter(1, 10.0, 1.0);
    e->process_material()->set_direction(Vec3(1, 0, 0));
    // No spread and equal velocity limits take the randomness out, leaving one path that can be
    // worked out by hand.
    e->process_material()->set_spread(0);
    e->process_material()->set_initial_velocity(2, 2);
    e->process_material()->set_gravity(Vec3(0, -10, 0));
    e->set_fixed_fps(fps);
    e->set_fractional_delta(false);
    return e;
  };
  GPUParticles3D* every_frame = add(one(0));
  // At 5 fps the ten frames make five slices of 0.2 s. Adding velocity first and then position
  // would give y = −5.5 with steps of 0.1 s and −6 with 0.2 s, so reaching −5 both ways needs the
  // half a·t² term in each step.
  GPUParticles3D* slow = add(one(5));
  for (int i = 0; i < 10; ++i)
    tree.frame(0.1);
  const Vec3 expected(2.0, -5.0, 0.0);
  EXPECT_NEAR(glm::distance(every_frame->particles()[0].position, expected), 0.0, 1e-9);
  EXPECT_NEAR(glm::distance(slow->particles()[0].position, expected), 0.0, 1e-9);
}

TEST_F(Particles, VelocitiesStayInTheConeAndASeedRepeatsTheBurst) {
  auto burst = [](std::uint64_t seed) {
    auto e = emitter(50, 1.0, 1.0);
    // The length of 3 must not leak into the speed: the direction counts only as a way, and the
    // speed comes from the velocity limits.
    e->process_material()->set_direction(Vec3(0, 0, 3));
    e->process_material()->set_spread(30);
    e->process_material()->set_initial_velocity(4, 1);  // reversed on purpose
    e->set_seed(seed);
    return e;
  };
  GPUParticles3D* a = add(burst(11));
  GPUParticles3D* b = add(burst(11));
  GPUParticles3D* c = add(burst(12));
  tree.frame(0.001);
  bool differs = false;
  for (std::size_t i = 0; i < a->particles().size(); ++i) {
    const Vec3 v = a->particles()[i].velocity;
    const double speed = glm::length(v);
    // Limits given as (4, 1) act as the range 1 to 4.
    EXPECT_GE(speed, 1.0 - 1e-9);
    EXPECT_LE(speed, 4.0 + 1e-9);
    // v.z / speed is the cosine of the angle to +z, so the spread is measured from the axis to the
    // cone's edge: 30 degrees means at least 0.866.
    EXPECT_GE(v.z / speed, std::cos(30 * std::numbers::pi / 180) - 1e-9);
    // Compared exactly, not within a tolerance: equal seeds must give identical draws in the same
    // order.
    EXPECT_EQ(a->particles()[i].position, b->particles()[i].position);
    // One differing slot is enough, as a single chance match between seeds would prove nothing.
    differs = differs || a->particles()[i].position != c->particles()[i].position;
  }
  EXPECT_TRUE(differs);
}

TEST_F(Particles, RestartDropsTheParticlesAndBeginsAFreshCycle) {
  auto made = emitter(10, 1.0, 0.0);
  made->set_one_shot(true);
  GPUParticles3D* e = add(std::move(made));
  int finished = 0;
  e->finished.connect([&] { ++finished; });
  tree.frame(0.55);
  ASSERT_EQ(e->alive_count(), 6);

  // The particles go at once, before another frame is run, and the old cycle's finished signal is
  // not sent.
  e->restart();
  EXPECT_TRUE(e->emitting());
  EXPECT_EQ(e->alive_count(), 0);
  EXPECT_DOUBLE_EQ(e->cycle_time(), 0.0);
  tree.frame(0.01);
  EXPECT_EQ(e->alive_count(), 1);
  // Two more seconds outlast the 1.9 s at which the last of the ten dies.
  for (int i = 0; i < 200; ++i)
    tree.frame(0.01);
  EXPECT_EQ(finished, 1) << "the interrupted cycle is not announced";

  // Restarting a finished emitter plays it once more.
  e->restart();
  for (int i = 0; i < 200; ++i)
    tree.frame(0.01);
  EXPECT_EQ(finished, 2);
}

TEST_F(Particles, BadSettingsPrintALineAndKeepTheOldValue) {
  PrintCapture out;
  // The emitter goes into the tree first because the warning names it by its path there.
  GPUParticles3D* e = add(emitter(10, 1.0, 0.0));
  e->set_amount(0);
  e->set_lifetime(0);
  e->set_lifetime(-2);
  EXPECT_EQ(out.lines().size(), 3u);
  EXPECT_EQ(e->amount(), 10);
  EXPECT_EQ(e->lifetime(), 1.0);
  // Out-of-range fractions are treated differently from a bad amount or lifetime: they are clamped
  // to the nearest end of 0 to 1 instead of refused, so 3 becomes 1 and −1 becomes 0.
  e->set_explosiveness(3);
  e->set_randomness(-1);
  EXPECT_EQ(e->explosiveness(), 1.0);
  EXPECT_EQ(e->randomness(), 0.0);
  EXPECT_EQ(
      out.lines()[0],
      "[scene] warning: GPUParticles3D /root/universe/explosion_0: amount 0 refused, at least 1 is needed");
}

TEST_F(Particles, QuadsFaceTheCameraAndShrinkWithTheScaleCurve) {
  auto* camera = universe->make_child<Camera3D>("camera_int");
  camera->look_at_from_position(Vec3(3, 8, 12), Vec3(0, 0, 0));
  auto made = emitter(3, 1.0, 1.0);
  made->set_particle_size(0.5);
  made->process_material()->set_scale_curve(Curve({{0.0, 1.0}, {1.0, 0.0}}));
  // Scale and rotation on the emitter show that the quads, stored in its local space, undo its
  // turn to face the camera yet still grow with its scale.
  made->set_scale(Vec3(2, 2, 2));
  made->rotate(Vec3(1, 1, 0), 0.7);
  GPUParticles3D* e = add(std::move(made));
  tree.frame(0.25);

  const MeshSurface& s = e->mesh()->surface(0);
  // Each particle takes four corners and two triangles, so three make 12 positions and 18 indices.
  ASSERT_EQ(s.positions.size(), 12u);
  ASSERT_EQ(s.indices.size(), 18u);
  const Transform g = e->global_transform();
  const Basis view = camera->global_transform().basis;
  for (int q = 0; q < 3; ++q) {
    // Corner 1 lies along the camera's right from corner 0, and corner 3 along its up. The corners
    // are taken to world space before measuring.
    const Vec3 v0 = g.xform(Vec3(s.positions[q * 4]));
    const Vec3 across = g.xform(Vec3(s.positions[q * 4 + 1])) - v0;
    const Vec3 upward = g.xform(Vec3(s.positions[q * 4 + 3])) - v0;
    // Edge: 0.5 × curve(0.25) = 0.375 in the emitter's units, 0.75 in the world's.
    EXPECT_NEAR(glm::length(across), 0.75, 1e-5);
    EXPECT_NEAR(glm::length(upward), 0.75, 1e-5);
    EXPECT_NEAR(glm::dot(glm::normalize(across), view.x()), 1.0, 1e-5);
    EXPECT_NEAR(glm::dot(glm::normalize(upward), view.y()), 1.0, 1e-5);
  }

  // Moving only the camera turns the quads at the next frame.
  const auto version = e->mesh()->version();
  camera->look_at_from_position(Vec3(-10, 0, 0), Vec3(0, 0, 0));
  // With particle time stopped, the rebuilt mesh can only come from the camera's move.
  e->set_speed_scale(0);
  tree.frame(0.01);
  EXPECT_GT(e->mesh()->version(), version);
  // The difference of two corners is a direction, so the basis alone carries it to world space;
  // the emitter itself has not moved since g was read.
  const Vec3 across = g.basis * Vec3(e->mesh()->surface(0).positions[1] - e->mesh()->surface(0).positions[0]);
  EXPECT_NEAR(glm::dot(glm::normalize(across), camera->global_transform().basis.x()), 1.0, 1e-5);
}

TEST_F(Particles, ParticleColoursFollowTheSmokeRampOrElseTheFirstRamp) {
  auto made = emitter(1, 1.0, 1.0);
  // Both ends are the same green, so the colour checked does not depend on the particle's age.
  made->process_material()->set_gradient("blend_help",
                                         Gradient({0, 1}, {LinearColor(0, 1, 0), LinearColor(0, 1, 0)}));
  GPUParticles3D* e = add(std::move(made));
  tree.frame(0.25);
  EXPECT_EQ(e->mesh()->surface(0).colors[0], glm::vec4(0, 1, 0, 1)) << "the only ramp colours the particles";

  // The name wins over the order of adding, and the change reaches a particle already alive. By
  // the next check it is 0.5 s into a one-second life, halfway from opaque red to clear blue:
  // (0.5, 0, 0.5, 0.5).
  e->process_material()->set_gradient("Smoke_color_ramp",
                                      Gradient({0, 1}, {LinearColor(1, 0, 0, 1), LinearColor(0, 0, 1, 0)}));
  tree.frame(0.25);
  const glm::vec4 c = e->mesh()->surface(0).colors[0];
  EXPECT_NEAR(c.r, 0.5f, 1e-5f);
  EXPECT_NEAR(c.b, 0.5f, 1e-5f);
  EXPECT_NEAR(c.a, 0.5f, 1e-5f);
}

TEST_F(Particles, ARunningEmitterReusesItsArrays) {
  // Allocations would show up as new addresses (the sanitizer never hands a freed block back soon).
  auto made = emitter(20, 0.5, 0.0);
  GPUParticles3D* e = add(std::move(made));
  for (int i = 0; i < 40; ++i)
    tree.frame(1.0 / 60);  // past the first cycle
  std::set<const void*> positions, indices, colors;
  const Particle* slots = e->particles().data();
  for (int i = 0; i < 120; ++i) {
    tree.frame(1.0 / 60);
    const MeshSurface& s = e->mesh()->surface(0);
    positions.insert(s.positions.data());
    indices.insert(s.indices.data());
    colors.insert(s.colors.data());
  }
  // Two addresses, not one: the mesh's arrays take turns with a second set, and both sets are
  // reused over the 120 frames. The particle slots stay in one block throughout.
  EXPECT_EQ(positions.size(), 2u);
  EXPECT_EQ(indices.size(), 2u);
  EXPECT_EQ(colors.size(), 2u);
  EXPECT_EQ(e->particles().data(), slots);
  // Guards against passing with an idle emitter, whose arrays would have no reason to grow.
  EXPECT_GT(e->alive_count(), 15);
}

TEST_F(Particles, ACopyTakesTheSettingsAndItsOwnRampsAndBurstsWhenAdded) {
  auto original = emitter(6, 2.0, 1.0);
  original->set_one_shot(true);
  original->set_randomness(0.2);
  original->set_fixed_fps(25);
  original->set_fractional_delta(false);
  original->set_speed_scale(0.5);
  original->process_material()->set_gradient("Smoke_color_ramp",
                                             Gradient({0}, {LinearColor(0.5f, 0.5f, 0.5f, 0.3f)}));

  std::unique_ptr<GPUParticles3D> copy = original->duplicate();
  EXPECT_EQ(copy->name(), "explosion_0");
  EXPECT_EQ(copy->amount(), 6);
  EXPECT_EQ(copy->lifetime(), 2.0);
  EXPECT_TRUE(copy->one_shot());
  EXPECT_EQ(copy->randomness(), 0.2);
  EXPECT_EQ(copy->fixed_fps(), 25);
  EXPECT_FALSE(copy->fractional_delta());
  EXPECT_EQ(copy->speed_scale(), 0.5);
  // The draw material is shared between original and copy, while the process material is the
  // copy's own, as the ramp change below shows.
  EXPECT_EQ(copy->draw_material(), original->draw_material());

  copy->process_material()->set_gradient("Smoke_color_ramp", Gradient({0}, {LinearColor(1, 1, 1, 1)}));
  EXPECT_EQ(original->process_material()->gradient("Smoke_color_ramp").colors()[0],
            LinearColor(0.5f, 0.5f, 0.5f, 0.3f));

  GPUParticles3D* live = add(std::move(copy));
  // One whole slice at 25 fps. With fractional delta off, a shorter frame would take no step and
  // nothing would be born.
  tree.frame(0.04);
  EXPECT_EQ(live->alive_count(), 6);
  EXPECT_EQ(original->alive_count(), 0) << "the template is never in the world";
}

TEST_F(Particles, APausedTreeFreezesAnimationsAndEmitters) {
  auto ocean = std::make_shared<ShaderMaterial>("ocean");
  auto* player = universe->make_child<AnimationPlayer>("_animation_player");
  Animation wave(1.0);
  // Track and keys must be in place before the animation is moved into the player.
  const int t = wave.add_shader_parameter_track(ocean, "shockwave_radius");
  wave.track_insert_key(t, 0.0, 0.0);
  wave.track_insert_key(t, 1.0, 1.0);
  player->add_animation("Shockwave", std::move(wave));
  GPUParticles3D* e = add(emitter(10, 1.0, 0.0));
  player->play("Shockwave");
  tree.frame(0.25);

  tree.set_paused(true);
  const int alive = e->alive_count();
  const auto steps = e->step_count();
  // Five seconds of frames, several times the length of both the animation and the emission cycle,
  // so any leak of time would show.
  for (int i = 0; i < 20; ++i)
    tree.frame(0.25);
  EXPECT_NEAR(ocean->get_shader_parameter_real("shockwave_radius"), 0.25, 1e-9);
  EXPECT_TRUE(player->is_playing());
  EXPECT_EQ(e->alive_count(), alive);
  EXPECT_EQ(e->step_count(), steps);

  tree.set_paused(false);
  tree.frame(0.25);
  // Exactly one more frame on from 0.25: the time spent paused is not caught up afterwards.
  EXPECT_NEAR(ocean->get_shader_parameter_real("shockwave_radius"), 0.5, 1e-9);
  EXPECT_GT(e->step_count(), steps);
}

// ---- gradients

TEST(ParticleGradient, SamplesBetweenAndBeyondItsPoints) {
  // The points are given out of order, so sorting must move each colour along with its offset.
  const Gradient g({1.0, 0.0, 0.5},
                   {LinearColor(0, 0, 1, 1), LinearColor(1, 0, 0, 0), LinearColor(0, 1, 0, 1)});
  EXPECT_EQ(g.offsets(), (std::vector<double>{0.0, 0.5, 1.0})) << "points are kept in offset order";
  struct Row {
    double t;
    LinearColor c;
  };
  // Outside the points the end colours hold. At 0.9 the sample is (0.9 − 0.5) / 0.5 = 0.8 of the
  // way from green to blue, which gives (0, 0.2, 0.8).
  for (const Row& r : {Row{-1, LinearColor(1, 0, 0, 0)}, Row{0, LinearColor(1, 0, 0, 0)},
                       Row{0.25, LinearColor(0.5f, 0.5f, 0, 0.5f)}, Row{0.5, LinearColor(0, 1, 0, 1)},
                       Row{0.9, LinearColor(0, 0.2f, 0.8f, 1)}, Row{2, LinearColor(0, 0, 1, 1)}}) {
    SCOPED_TRACE(r.t);
    const LinearColor c = g.sample(r.t);
    EXPECT_NEAR(c.r, r.c.r, 1e-6f);
    EXPECT_NEAR(c.g, r.c.g, 1e-6f);
    EXPECT_NEAR(c.b, r.c.b, 1e-6f);
    EXPECT_NEAR(c.a, r.c.a, 1e-6f);
  }
  EXPECT_EQ(Gradient().sample(0.3), LinearColor()) << "an empty ramp is opaque white";
  // Two points at one offset make a hard edge: below it the first, from it on the second.
  Gradient edge({0.0, 0.5, 0.5, 1.0},
                {LinearColor(0, 0, 0), LinearColor(0, 0, 0), LinearColor(1, 1, 1), LinearColor(1, 1, 1)});
  EXPECT_EQ(edge.sample(0.49).r, 0.0f);
  EXPECT_EQ(edge.sample(0.5).r, 1.0f);
}

TEST(ParticleGradient, ColourListsAreReadAndWrittenBackByNameOnTheMaterial) {
  // The phone build's colour fix: every ramp's colours raised to 2.2, alpha 1.
  ParticleProcessMaterial m;
  const std::vector<std::string> names{"Smoke_color_ramp", "blend_help", "emission_falloff",
                                       "emission_color_ramp"};
  for (const std::string& n : names)
    m.set_gradient(n, Gradient({0, 1}, {LinearColor(0.5f, 0.5f, 0.5f, 0.3f), LinearColor()}));
  for (const std::string& n : names) {
    // The edits are made on a local gradient and reach the material only through set_gradient
    // below.
    Gradient g = m.gradient(n);
    std::vector<LinearColor> colors = g.colors();
    for (LinearColor& c : colors)
      c = LinearColor(std::pow(c.r, 2.2f), std::pow(c.g, 2.2f), std::pow(c.b, 2.2f), 1);
    g.set_colors(colors);
    m.set_gradient(n, g);
  }
  // Names come back in the order they were first added, and writing a ramp again keeps its place.
  EXPECT_EQ(m.gradient_names(), names);
  const LinearColor c = m.gradient("emission_falloff").colors()[0];
  // 0.5 raised to 2.2 is about 0.2176.
  EXPECT_NEAR(c.r, 0.2176f, 1e-4f);
  EXPECT_EQ(c.a, 1.0f);
  EXPECT_EQ(m.gradient("blend_help").offsets(), (std::vector<double>{0, 1}));

  PrintCapture out;
  // Asking whether a ramp exists prints nothing; fetching a missing one prints the single warning
  // and gives an empty gradient.
  EXPECT_FALSE(m.has_gradient("smoke"));
  EXPECT_TRUE(m.gradient("smoke").empty());
  EXPECT_EQ(out.lines(),
            std::vector<std::string>{"[scene] warning: ParticleProcessMaterial: no gradient \"smoke\""});
}

TEST(ParticleGradient, ListsOfTheWrongLengthPrintALine) {
  PrintCapture out;
  // Three offsets against two colours: the extra offset is dropped, leaving points at 0 and 0.2.
  Gradient g({0.0, 0.2, 1.0}, {LinearColor(1, 0, 0), LinearColor(0, 1, 0)});
  EXPECT_EQ(g.point_count(), 2);
  // A list of offsets that doesn't match the point count is refused and the old offsets stay.
  g.set_offsets({0.5});
  EXPECT_EQ(g.offsets(), (std::vector<double>{0.0, 0.2}));
  // Colours of another count are taken, and the offsets are spread evenly to fit: three colours
  // land at 0, 0.5 and 1. Each of the three mismatches prints one line.
  g.set_colors({LinearColor(1, 0, 0), LinearColor(0, 1, 0), LinearColor(0, 0, 1)});
  EXPECT_EQ(g.offsets(), (std::vector<double>{0.0, 0.5, 1.0}));
  EXPECT_EQ(g.sample(1.0), LinearColor(0, 0, 1));
  EXPECT_EQ(out.lines().size(), 3u);
}

}  // namespace
}  // namespace engine

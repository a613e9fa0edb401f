// Pieces colliding on the shipped world: the force a hit needs, the size of
// its explosion, the 250 ms spacing of sounds and buzzes, the explosion
// setting, the globe and the time before the first selection, and one real
// contact of two pieces pushed together.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/platform/vibration.h"
#include "engine/scene/collision_shape_3d.h"
#include "engine/scene/gpu_particles_3d.h"
#include "tests/support/near.h"
#include "tests/support/world_fixture.h"
#include "universe/earth.h"

namespace drift {
namespace {

using engine::Vec3;

class CollisionsTest : public testing::WorldFixture {
 protected:
  // A loaded world where the player has selected something, with two light
  // pieces at rest: `piece` reports, `other` is what it meets.
  Universe* hit_world(const std::string& platform = "") {
    Universe* w = loaded_world(platform);
    if (!w)
      return nullptr;
    w->selectContinent("earth");
    piece = w->piece("africa");
    other = w->piece("euroasia");
    EXPECT_NE(piece, nullptr);
    EXPECT_NE(other, nullptr);
    if (!piece || !other)
      return nullptr;
    // 0.2 × 0.5 is exactly 0.1: the threshold can be hit on the dot.
    piece->set_mass(0.2);
    other->set_mass(0.2);
    engine::clear_vibration_record();
    return w;
  }

  // Calls the handler as the contact signal does, with the other body's first shape.
  void hit(Vec3 own_velocity, Vec3 other_velocity) {
    piece->set_linear_velocity(own_velocity);
    other->set_linear_velocity(other_velocity);
    piece->fragment_collision(other->body_id(), other, 0, 0);
  }

  // The collision sounds playing now.
  int collision_sounds_playing() const {
    auto* sounds = tree_.root()->get_node_as<SoundPlayer>("SoundPlayer");
    int playing = 0;
    for (const std::string& name : world()->collision_sounds)
      playing += sounds->is_playing(name) ? 1 : 0;
    return playing;
  }
  void silence_collision_sounds() const {
    auto* sounds = tree_.root()->get_node_as<SoundPlayer>("SoundPlayer");
    for (const std::string& name : world()->collision_sounds)
      sounds->stop(name);
  }

  Continent* piece = nullptr;
  Continent* other = nullptr;
};

TEST_F(CollisionsTest, AHitNeedsMoreThanOneTenthAndItsExplosionGrowsFromOneToTwoAndAHalf) {
  Universe* world = hit_world();
  ASSERT_NE(world, nullptr);
  ASSERT_EQ(world->collision_sounds.size(), 12u);
  const engine::CollisionShape3D* shape = other->collision_shape(0);
  ASSERT_NE(shape, nullptr);
  ASSERT_FALSE(shape->points().empty());

  struct Case {
    Vec3 own, others;
    std::optional<double> scale;  // none: nothing happens
  };
  // Forces 0.2 × (|v| summed over both bodies): 0.1, 0.11, 1, 2, 2.5, 3.
  const Case cases[] = {
      {{0.5, 0, 0}, {0, 0, 0}, std::nullopt}, {{0.25, 0, 0}, {0, -0.3, 0}, 1.0},
      {{-2.5, 0, 0}, {0, 0, 2.5}, 1.0},       {{5, 0, 0}, {0, 0, -5}, 2.0},
      {{5, 5, 0}, {0, 0, 2.5}, 2.5},          {{5, 5, 0}, {0, 0, 5}, 2.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "scale " << c.scale.value_or(0));
    silence_collision_sounds();
    piece->last_collision_time.reset();
    const int before = world->current_explosion;
    engine::GPUParticles3D* next = world->explosion_pool[static_cast<std::size_t>(before)];
    hit(c.own, c.others);
    if (!c.scale) {
      EXPECT_EQ(world->current_explosion, before);
      EXPECT_EQ(collision_sounds_playing(), 0);
      EXPECT_FALSE(piece->last_collision_time);
      continue;
    }
    EXPECT_EQ(world->current_explosion, (before + 1) % 15);
    EXPECT_EQ(next->parent(), world);
    EXPECT_TRUE(next->emitting());
    EXPECT_TRUE(engine::near(next->scale(), Vec3(*c.scale), 1e-6));
    EXPECT_TRUE(engine::near(next->global_position(), Continent::collision_shape_center(*shape), 1e-6));
    EXPECT_EQ(collision_sounds_playing(), 1);
  }

  // The centre is the mean of the hull's points in world coordinates.
  Vec3 sum(0.0);
  for (const Vec3& p : shape->points())
    sum += shape->to_global(p);
  EXPECT_TRUE(engine::near(Continent::collision_shape_center(*shape),
                           sum / static_cast<double>(shape->points().size()), 1e-9));
  EXPECT_TRUE(engine::vibration_record().empty()) << "a desktop never buzzes";
}

TEST_F(CollisionsTest, ARattleSoundsAndBuzzesOnceAtItsStartButExplodesEveryTime) {
  Universe* world = hit_world("Android");
  ASSERT_NE(world, nullptr);
  ASSERT_TRUE(global()->is_mobile);
  const Vec3 hard(5, 0, 0);

  // The first hit after a quiet spell, then one 100 ms later and more every 200 ms for two seconds.
  const int first = world->current_explosion;
  hit(hard, Vec3(0.0));
  EXPECT_EQ(collision_sounds_playing(), 1);
  EXPECT_EQ(engine::vibration_record(), (std::vector<int>{200}));
  silence_collision_sounds();
  tree_.clock().advance(0.1);
  hit(hard, Vec3(0.0));
  for (int i = 0; i < 10; ++i) {
    tree_.clock().advance(0.2);
    hit(hard, Vec3(0.0));
  }
  EXPECT_EQ(world->current_explosion, (first + 12) % 15) << "every hit explodes";
  EXPECT_EQ(collision_sounds_playing(), 0);
  EXPECT_EQ(engine::vibration_record().size(), 1u);

  // 250 ms of quiet sound and buzz again; with explosions off only the explosion goes.
  global()->settings.set("explosion", false);
  tree_.clock().advance(0.25);
  const int before = world->current_explosion;
  hit(hard, Vec3(0.0));
  EXPECT_EQ(world->current_explosion, before);
  EXPECT_EQ(collision_sounds_playing(), 1);
  EXPECT_EQ(engine::vibration_record().size(), 2u);

  // With vibration off a phone stays still.
  global()->settings.set("vibration", false);
  silence_collision_sounds();
  tree_.clock().advance(1.0);
  hit(hard, Vec3(0.0));
  EXPECT_EQ(collision_sounds_playing(), 1);
  EXPECT_EQ(engine::vibration_record().size(), 2u);
}

TEST_F(CollisionsTest, NothingBeforeTheFirstSelectionAndNeverFromTheGlobe) {
  Universe* world = loaded_world("Android");
  ASSERT_NE(world, nullptr);
  engine::clear_vibration_record();
  piece = world->piece("africa");
  other = world->piece("euroasia");
  ASSERT_NE(piece, nullptr);
  ASSERT_NE(other, nullptr);
  ASSERT_EQ(world->selectedContinent, "earth") << "the globe's selection at start-up";
  ASSERT_FALSE(world->collisions_reporting);
  const int before = world->current_explosion;
  hit(Vec3(50, 0, 0), Vec3(0, 50, 0));
  EXPECT_EQ(world->current_explosion, before);
  EXPECT_EQ(collision_sounds_playing(), 0);
  EXPECT_FALSE(piece->last_collision_time);

  world->selectContinent("earth");
  Earth* globe = world->earth();
  ASSERT_NE(globe, nullptr);
  piece->set_linear_velocity(Vec3(50, 0, 0));
  piece->fragment_collision(globe->body_id(), globe, 0, 0);
  EXPECT_EQ(world->current_explosion, before);
  EXPECT_EQ(collision_sounds_playing(), 0);
  EXPECT_FALSE(piece->last_collision_time);
  EXPECT_TRUE(engine::vibration_record().empty());
}

TEST_F(CollisionsTest, APieceThrownOntoAnotherExplodesAtOneOfTheOtherOnesShapes) {
  Universe* world = hit_world();
  ASSERT_NE(world, nullptr);
  // Madagascar, held just above Africa, is thrown down onto it.
  Continent* island = world->piece("madagascar");
  ASSERT_NE(island, nullptr);
  world->selectContinent("madagascar");
  world->monitorCollisionsForFragment(*island);
  ASSERT_TRUE(island->collision_reporting_connected());
  const Vec3 up = piece->global_position() / glm::length(piece->global_position());
  island->set_global_position(piece->global_position() * 1.25);
  island->set_linear_velocity(-up * 4.0);

  const int before = world->current_explosion;
  for (int i = 0; i < 120 && world->current_explosion == before; ++i)
    tree_.run_ticks(1);
  ASSERT_NE(world->current_explosion, before) << "the pieces never met";
  engine::GPUParticles3D* explosion = world->explosion_pool[static_cast<std::size_t>(before)];
  EXPECT_EQ(explosion->parent(), world);
  EXPECT_TRUE(explosion->emitting());
  EXPECT_TRUE(island->last_collision_time);
  EXPECT_EQ(collision_sounds_playing(), 1);
  bool at_a_shape = false;
  for (const engine::CollisionShape3D* shape : piece->collision_shapes())
    at_a_shape = at_a_shape ||
                 engine::near(explosion->global_position(), Continent::collision_shape_center(*shape), 1e-6);
  EXPECT_TRUE(at_a_shape) << "the explosion flashes at the shape of Africa that was hit";
}

}  // namespace
}  // namespace drift

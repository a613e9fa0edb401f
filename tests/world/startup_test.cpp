// The world's start-up on the shipped content: the steps in their order, the
// preload and its completion, the idle spin, the islands' friction.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/scene/physics_material.h"
#include "tests/support/world_fixture.h"
#include "universe/earth.h"
#include "universe/names.h"

namespace drift {
namespace {

// Uses the console as the record of what happened when: each start-up step writes a line, so the
// order of steps can be checked by comparing line numbers. Tests that look at loading itself begin
// with start_world(), which returns while the preload is unfinished; the others take
// loaded_world() or wait for the preload themselves.
class StartupTest : public testing::WorldFixture {
 protected:
  // Index of the first console line that begins with prefix, or -1.
  int line_index(std::string_view prefix) const {
    const auto& lines = console_.lines();
    for (std::size_t i = 0; i < lines.size(); ++i) {
      // Searching backwards from position 0 can match only there, which makes this a test for the
      // beginning of the line.
      if (lines[i].rfind(prefix, 0) == 0)
        return static_cast<int>(i);
    }
    return -1;
  }
};

TEST_F(StartupTest, PreloadsEveryContinentInOrderAndFinishesOnTheMainThread) {
  Universe* world = start_world();
  ASSERT_NE(world, nullptr);
  // Makes sure that the loop below really sees the change from unfinished to finished.
  EXPECT_FALSE(world->preload_finished);
  EXPECT_EQ(world->selectedContinent, "earth");
  // The completion runs on the main thread after the worker's last line, never before it.
  const auto finished_line = [this] {
    return std::any_of(console_.lines().begin(), console_.lines().end(),
                       [](const std::string& l) { return l.rfind("Async load finished in ", 0) == 0; });
  };
  // The flag changes while the tree ticks, so the loop has to keep ticking; the limit makes a
  // stuck preload fail instead of hang.
  for (int i = 0; i < 100000 && !world->preload_finished; ++i) {
    tree_.run_ticks(1);
    if (world->preload_finished) {
      // Checked in the very tick that sets the flag, so a flag set ahead of its log line would be
      // caught.
      EXPECT_TRUE(finished_line());
    }
  }
  ASSERT_TRUE(world->preload_finished);

  const std::vector<std::string> order = {"Preloaded broken north_america", "Preloaded broken south_america",
                                          "Preloaded broken euroasia",      "Preloaded broken africa",
                                          "Preloaded broken antartica",     "Preloaded broken australia",
                                          "Async load finished in "};
  // The chain starts at the sound player's line, which puts the whole preload after it.
  int last = line_index("sound player initialized");
  ASSERT_GE(last, 0);
  for (const std::string& line : order) {
    const int at = line_index(line);
    // A missing line has index -1 and fails here too, since last is never below zero.
    EXPECT_GT(at, last) << line;
    last = at;
  }
  EXPECT_EQ(world->original_continents.size(), 6u);
  EXPECT_EQ(world->preloaded_broken_continents.size(), 50u);
  EXPECT_TRUE(world->preloaded_broken_continents.contains("south_america_9"));
  EXPECT_FALSE(world->preloaded_broken_continents.contains("africa_9"));
  EXPECT_EQ(world->preload_done_count(), Universe::kPreloadTotal);
  auto* loading = world->ui()->get_node_as<engine::Control>("LoadingPanel");
  ASSERT_NE(loading, nullptr);
  // The end of the preload swaps the views: the loading panel goes and the menu comes up.
  EXPECT_FALSE(loading->is_visible());
  EXPECT_TRUE(world->ui()->menu->is_visible());
  EXPECT_EQ(world->collision_sounds.front(), "collision_sounds_1");
  EXPECT_EQ(world->collision_sounds.size(), 12u);
}

TEST_F(StartupTest, QuitDuringLoadingWaitsForTheEndOfThePreload) {
  Universe* world = start_world();
  ASSERT_NE(world, nullptr);
  // Called with no tick since the start, so the preload is still unfinished. The wish is only
  // noted, and the actual request must wait.
  world->quit_game();
  EXPECT_FALSE(tree_.quit_requested());
  EXPECT_TRUE(world->quit_initiated);
  ASSERT_TRUE(wait_for_preload(*world));
  // No second call to quit_game() was made: the end of the preload carries out the noted wish.
  EXPECT_TRUE(tree_.quit_requested());
  EXPECT_GE(line_index("Async load finished in "), 0);
}

TEST_F(StartupTest, TheViewSpinsAnEighthOfADegreeATickUntilAPuzzleStarts) {
  Universe* world = loaded_world();
  ASSERT_NE(world, nullptr);
  engine::Node3D* pivot = world->camera_target();
  ASSERT_NE(pivot, nullptr);
  const engine::Basis before = pivot->transform().basis;
  tree_.run_ticks(8);
  // Eight ticks turn it by exactly one degree about y.
  const engine::Basis expected = before.rotated(engine::Vec3(0, 1, 0), glm::radians(1.0));
  for (int c = 0; c < 3; ++c)
    for (int r = 0; r < 3; ++r)
      EXPECT_NEAR(pivot->transform().basis.m[c][r], expected.m[c][r], 1e-9);

  // This flag is what ends the idle spin. The comparison after it is exact, because a pivot at
  // rest must not change even by rounding.
  global()->game_initialized = true;
  const engine::Transform stopped = pivot->transform();
  tree_.run_ticks(10);
  EXPECT_EQ(pivot->transform(), stopped);
}

TEST_F(StartupTest, LightIslandsGetFiveTimesTheirFriction) {
  // The authored friction per body, read from the scene as shipped.
  auto scene = testing::shared_scene("universe/universe");
  ASSERT_TRUE(scene.ok());
  Universe* world = start_world();
  ASSERT_NE(world, nullptr);
  int light = 0;
  for (std::string_view name : kIslands) {
    const engine::PackedNode* packed = (*scene)->find(name);
    ASSERT_NE(packed, nullptr) << name;
    auto* body = world->piece(name);
    ASSERT_NE(body, nullptr) << name;
    // A body without a friction of its own in the scene counts as 1.0.
    const double authored = packed->body.friction.value_or(1.0);
    // The limit is strict: a light island authored at 1.0 ends at 5.0, while one of mass exactly 1
    // keeps its 1.0.
    const double expected = body->mass() < 1.0 ? 5.0 * authored : authored;
    light += body->mass() < 1.0;
    ASSERT_NE(body->physics_material_override(), nullptr) << name;
    EXPECT_DOUBLE_EQ(body->physics_material_override()->friction(), expected) << name;
  }
  // Without a single light island the loop would pass and prove nothing about the factor.
  EXPECT_GT(light, 0);
  // Continents keep the authored value whatever their mass, so no mass is looked at here.
  for (std::string_view name : kContinents) {
    const engine::PackedNode* packed = (*scene)->find(name);
    auto* body = world->piece(name);
    ASSERT_NE(body, nullptr) << name;
    EXPECT_DOUBLE_EQ(body->physics_material_override()->friction(), packed->body.friction.value_or(1.0))
        << name;
  }
  // Lets the preload come to its end before the test's world is taken down.
  ASSERT_TRUE(wait_for_preload(*world));
}

TEST_F(StartupTest, ANewGameBuildsALiveWorldAndKeepsTheGameState) {
  Universe* old_world = loaded_world();
  ASSERT_NE(old_world, nullptr);
  // A puzzle was started in this run, and the player had changed something.
  global()->game_initialized = true;
  // A value changed during play, so that a new game which reset progress would be noticed at the
  // end.
  global()->set_progress("current", 4);
  const engine::Dictionary settings = global()->settings;
  const engine::Dictionary progress = global()->mini_puzzle;

  old_world->new_game();
  EXPECT_EQ(global()->puzzle_type, PUZZLE_TYPE_PUZZLE);
  ASSERT_NE(old_world->ui()->get_node_or_null("LoadingScene"), nullptr);
  Universe* fresh = nullptr;
  // new_game() does not swap the worlds at once. For some ticks world() may still give the old one
  // or none at all, so the loop waits for a different, non-null world.
  for (int i = 0; i < 20000 && (!fresh || fresh == old_world); ++i) {
    tree_.run_ticks(1);
    fresh = world();
  }
  ASSERT_NE(fresh, nullptr);
  // This line shows that the change of worlds went through its waiting step.
  ASSERT_NE(std::find(console_.lines().begin(), console_.lines().end(), "Wait to finish done!"),
            console_.lines().end());
  // The new world is alive: its bodies are pieces, its globe the globe, its loading panel up.
  EXPECT_NE(fresh->piece("africa"), nullptr);
  EXPECT_NE(fresh->earth(), nullptr);
  EXPECT_TRUE(fresh->ui()->get_node_as<engine::Control>("LoadingPanel")->is_visible());
  // The new world runs a full preload of its own, and the kept state is compared only after it.
  ASSERT_TRUE(wait_for_preload(*fresh));
  EXPECT_EQ(global()->settings, settings);
  EXPECT_EQ(global()->mini_puzzle, progress);
  // The idle spin stays stopped in the new world.
  const engine::Transform pivot = fresh->camera_target()->transform();
  // game_initialized is still set from before, so five ticks must leave the new pivot where it is.
  tree_.run_ticks(5);
  EXPECT_EQ(fresh->camera_target()->transform(), pivot);
}

}  // namespace
}  // namespace drift

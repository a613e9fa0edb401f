// The world as the game builds it: --edit-puzzle reaches the world root
// before it starts.
#include "app/game.h"

#include <gtest/gtest.h>

#include "engine/core/node.h"
#include "universe/universe.h"

namespace drift {
namespace {

// Builds worlds with make_world and reads their settings without ever running a frame. The
// returned unique_ptr owns the world, so the Universe pointer got from it by dynamic_cast is good
// only while that owner lives.
TEST(Game, EditPuzzleSwitchesTheWorldToEditingThatLevel) {
  register_behaviours();
  const std::unique_ptr<engine::Node> played = make_world();
  const auto* world = dynamic_cast<const Universe*>(played.get());
  ASSERT_NE(world, nullptr);
  EXPECT_FALSE(world->EDIT_PUZZLE_MODE);
  // The level is 22 even with editing off, so the number alone does not tell whether the world is
  // being edited.
  EXPECT_EQ(world->CURRENT_EDIT_PUZZLE, 22);

  const std::unique_ptr<engine::Node> edited = make_world(7);
  world = dynamic_cast<const Universe*>(edited.get());
  ASSERT_NE(world, nullptr);
  EXPECT_TRUE(world->EDIT_PUZZLE_MODE);
  EXPECT_EQ(world->CURRENT_EDIT_PUZZLE, 7);
  EXPECT_EQ(world->name(), "universe");
}

TEST(Game, StartLevelReachesTheWorldBeforeItStarts) {
  register_behaviours();
  const std::unique_ptr<engine::Node> played = make_world();
  ASSERT_NE(dynamic_cast<const Universe*>(played.get()), nullptr);
  EXPECT_FALSE(dynamic_cast<const Universe*>(played.get())->start_level);
  // The first argument is the level to edit; nullopt leaves it out, so the start level is tried
  // alone.
  const std::unique_ptr<engine::Node> started = make_world(std::nullopt, "super");
  const auto* world = dynamic_cast<const Universe*>(started.get());
  ASSERT_NE(world, nullptr);
  EXPECT_EQ(world->start_level, "super");
  EXPECT_FALSE(world->EDIT_PUZZLE_MODE);
}

}  // namespace
}  // namespace drift

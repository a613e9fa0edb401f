// The world as the game builds it: --edit-puzzle reaches the world root
// before it starts.
#include "app/game.h"

#include <gtest/gtest.h>

#include "engine/core/node.h"
#include "universe/universe.h"

namespace drift {
namespace {

TEST(Game, EditPuzzleSwitchesTheWorldToEditingThatLevel) {
  register_behaviours();
  const std::unique_ptr<engine::Node> played = make_world();
  const auto* world = dynamic_cast<const Universe*>(played.get());
  ASSERT_NE(world, nullptr);
  EXPECT_FALSE(world->EDIT_PUZZLE_MODE);
  EXPECT_EQ(world->CURRENT_EDIT_PUZZLE, 22);

  const std::unique_ptr<engine::Node> edited = make_world(7);
  world = dynamic_cast<const Universe*>(edited.get());
  ASSERT_NE(world, nullptr);
  EXPECT_TRUE(world->EDIT_PUZZLE_MODE);
  EXPECT_EQ(world->CURRENT_EDIT_PUZZLE, 7);
  EXPECT_EQ(world->name(), "universe");
}

}  // namespace
}  // namespace drift

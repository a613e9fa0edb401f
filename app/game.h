// Puts the game together on a scene tree: the singletons first (Global,
// then the sound player), ready before any world is built, then the world.
#pragma once

#include <memory>
#include <optional>

namespace engine {
class Node;
class SceneTree;
}  // namespace engine

namespace drift {

void add_singletons(engine::SceneTree& tree);
// The world root instanced from the world scene, not yet in a tree (it
// starts when it enters one); null, after one line naming the scene, when
// it cannot be loaded. With edit_puzzle the world is in the author's edit
// mode for that level.
std::unique_ptr<engine::Node> make_world(std::optional<int> edit_puzzle = std::nullopt);
// make_world, added under the root, where it starts; false when there is none.
bool add_world(engine::SceneTree& tree, std::optional<int> edit_puzzle = std::nullopt);

}  // namespace drift

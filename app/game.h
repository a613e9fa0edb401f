// Puts the game together on a scene tree: the singletons first (Global,
// then the sound player, then the ads), ready before any world is built, then the world.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "universe/ads_plugin.h"

namespace engine {
class Node;
class SceneTree;
}  // namespace engine

namespace drift {

// The ads talk to plugin; none is the desktop's (no ads service).
void add_singletons(engine::SceneTree& tree, std::unique_ptr<AdsPlugin> ads_plugin = nullptr);
// The world root instanced from the world scene, not yet in a tree (it
// starts when it enters one); null, after one line naming the scene, when
// it cannot be loaded. With edit_puzzle the world is in the author's edit
// mode for that level; start_level (a puzzle number or "super") begins as
// soon as the world has loaded.
std::unique_ptr<engine::Node> make_world(std::optional<int> edit_puzzle = std::nullopt,
                                         std::optional<std::string> start_level = std::nullopt);
// make_world, added under the root, where it starts; false when there is none.
bool add_world(engine::SceneTree& tree, std::optional<int> edit_puzzle = std::nullopt,
               std::optional<std::string> start_level = std::nullopt);
// Why --level cannot start that level (the package has levels 1 to its
// "total_puzzles"), or empty when it can. A package that cannot say is left
// to the game's own start, which stops on it.
std::string start_level_problem(const std::string& level);
// Blocks while the world's loading thread runs. Headless ticks outrun it; a
// run that waits plays the same way every time for the same seed (the globe's
// idle spin while loading would otherwise differ from run to run).
void wait_for_loading(engine::SceneTree& tree);

}  // namespace drift

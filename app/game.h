// Puts the game together on a scene tree: the singletons first (Global,
// then the sound player), ready before any world is built, then the world.
#pragma once

#include <optional>
#include <string>

namespace engine {
class SceneTree;
}

namespace drift {

void add_singletons(engine::SceneTree& tree);
// Loads the world scene and adds it under the root, where it starts; false
// (after one line naming the scene) when it cannot be loaded. start_level (a
// puzzle number or "super") begins as soon as the world has loaded.
bool add_world(engine::SceneTree& tree, const std::optional<std::string>& start_level = std::nullopt);
// Why --level cannot start that level (the package has levels 1 to its
// "total_puzzles"), or empty when it can. A package that cannot say is left
// to the game's own start, which stops on it.
std::string start_level_problem(const std::string& level);

}  // namespace drift

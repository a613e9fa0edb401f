// Puts the game together on a scene tree: the singletons first (Global,
// then the sound player), ready before any world is built, then the world.
#pragma once

namespace engine {
class SceneTree;
}

namespace drift {

void add_singletons(engine::SceneTree& tree);
// Loads the world scene and adds it under the root, where it starts; false
// (after one line naming the scene) when it cannot be loaded.
bool add_world(engine::SceneTree& tree);

}  // namespace drift

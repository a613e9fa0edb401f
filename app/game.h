// Puts the game together on a scene tree: the singletons first (Global,
// then the sound player), ready before any world is built.
#pragma once

namespace engine {
class SceneTree;
}

namespace drift {

void add_singletons(engine::SceneTree& tree);

}  // namespace drift

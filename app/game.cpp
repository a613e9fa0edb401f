#include "app/game.h"

#include <memory>

#include "engine/core/scene_tree.h"
#include "universe/global.h"
#include "universe/sound_player.h"

namespace drift {

void add_singletons(engine::SceneTree& tree) {
  tree.root()->add_child(std::make_unique<Global>());
  tree.root()->add_child(std::make_unique<SoundPlayer>());
}

}  // namespace drift

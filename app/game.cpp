#include "app/game.h"

#include <memory>

#include "engine/assets/packed_scene.h"
#include "engine/assets/scene_file.h"
#include "engine/core/log.h"
#include "engine/core/scene_tree.h"
#include "universe/global.h"
#include "universe/sound_player.h"
#include "universe/universe.h"

namespace drift {

void add_singletons(engine::SceneTree& tree) {
  tree.root()->add_child(std::make_unique<Global>());
  tree.root()->add_child(std::make_unique<SoundPlayer>());
}

std::unique_ptr<engine::Node> make_world(std::optional<int> edit_puzzle) {
  auto scene = engine::load_packaged_scene("universe/universe");
  if (!scene.ok()) {
    engine::log_error("game", scene.error().message());
    return nullptr;
  }
  std::unique_ptr<engine::Node> world = (*scene)->instantiate();
  if (!world) {
    engine::log_error("game", "the world scene universe/universe holds no nodes");
    return nullptr;
  }
  world->set_name("universe");
  // The edit switch holds for the world's whole life, so it is set before the world starts.
  if (edit_puzzle) {
    auto* universe = dynamic_cast<Universe*>(world.get());
    if (!universe) {
      engine::log_error("game", "the world scene universe/universe has no world root to edit in");
      return nullptr;
    }
    universe->EDIT_PUZZLE_MODE = true;
    universe->CURRENT_EDIT_PUZZLE = *edit_puzzle;
  }
  return world;
}

bool add_world(engine::SceneTree& tree, std::optional<int> edit_puzzle) {
  std::unique_ptr<engine::Node> world = make_world(edit_puzzle);
  if (!world)
    return false;
  tree.root()->add_child(std::move(world));
  return true;
}

}  // namespace drift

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

bool add_world(engine::SceneTree& tree) {
  auto scene = engine::load_packaged_scene("universe/universe");
  if (!scene.ok()) {
    engine::log_error("game", scene.error().message());
    return false;
  }
  std::unique_ptr<engine::Node> world = (*scene)->instantiate();
  if (!world) {
    engine::log_error("game", "the world scene universe/universe holds no nodes");
    return false;
  }
  world->set_name("universe");
  tree.root()->add_child(std::move(world));
  return true;
}

}  // namespace drift

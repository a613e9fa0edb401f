#include "app/game.h"

#include <charconv>
#include <memory>

#include "engine/assets/packaged_path.h"
#include "engine/assets/packed_scene.h"
#include "engine/assets/scene_file.h"
#include "engine/core/log.h"
#include "engine/core/scene_tree.h"
#include "engine/notation/notation.h"
#include "universe/global.h"
#include "universe/sound_player.h"
#include "universe/universe.h"

namespace drift {

void add_singletons(engine::SceneTree& tree) {
  tree.root()->add_child(std::make_unique<Global>());
  tree.root()->add_child(std::make_unique<SoundPlayer>());
}

bool add_world(engine::SceneTree& tree, const std::optional<std::string>& start_level) {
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
  if (auto* universe = dynamic_cast<Universe*>(world.get()))
    universe->start_level = start_level;
  tree.root()->add_child(std::move(world));
  return true;
}

std::string start_level_problem(const std::string& level) {
  if (level == "super")
    return {};
  // The same count Global takes for mini_puzzle_total, read before anything starts.
  const auto misc = engine::read_notation_file(engine::packaged_file("data/misc.res"));
  if (!misc.ok() || !misc->get("total_puzzles").is_int())
    return {};
  const std::int64_t total = misc->get("total_puzzles").as_int();
  std::int64_t number = 0;
  const auto [end, ec] = std::from_chars(level.data(), level.data() + level.size(), number);
  if (ec == std::errc() && end == level.data() + level.size() && number >= 1 && number <= total)
    return {};
  return "--level " + level + ": there is no such puzzle (the levels are 1 to " + std::to_string(total) + ")";
}

}  // namespace drift

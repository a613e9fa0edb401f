/*
 * Builds what hangs under the scene tree's root: the singleton nodes and the world, instantiated
 * from its packaged scene. Options for the world are written into it before it joins the tree.
 * Failures to build it are logged and come back as null or false, leaving the tree without a
 * world. The root's name set here is also how the loading wait finds it again.
 */
#include "app/game.h"

#include <charconv>
#include <chrono>
#include <memory>
#include <thread>

#include "engine/assets/packaged_path.h"
#include "engine/assets/packed_scene.h"
#include "engine/assets/scene_file.h"
#include "engine/core/log.h"
#include "engine/core/scene_tree.h"
#include "engine/notation/notation.h"
#include "universe/global.h"
#include "universe/monetization.h"
#include "universe/sound_player.h"
#include "universe/universe.h"

namespace drift {

void add_singletons(engine::SceneTree& tree, std::unique_ptr<AdsPlugin> ads_plugin) {
  tree.root()->add_child(std::make_unique<Global>());
  tree.root()->add_child(std::make_unique<SoundPlayer>());
  tree.root()->add_child(std::make_unique<Monetization>(std::move(ads_plugin)));
}

// The caller owns the result. A scene root that is not a Universe is refused only when a puzzle is
// to be edited; otherwise it is returned without the start level.
std::unique_ptr<engine::Node> make_world(std::optional<int> edit_puzzle,
                                         std::optional<std::string> start_level) {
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
  if (auto* universe = dynamic_cast<Universe*>(world.get()))
    universe->start_level = std::move(start_level);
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

bool add_world(engine::SceneTree& tree, std::optional<int> edit_puzzle,
               std::optional<std::string> start_level) {
  std::unique_ptr<engine::Node> world = make_world(edit_puzzle, std::move(start_level));
  if (!world)
    return false;
  tree.root()->add_child(std::move(world));
  return true;
}

// An empty result means no objection, which is also the answer when the puzzle count cannot be
// read.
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
  // The whole text must be a number in range: "12a" stops at the "a" and is refused, as are "+3",
  // an empty text and a number too large for 64 bits, while "007" passes as 7.
  if (ec == std::errc() && end == level.data() + level.size() && number >= 1 && number <= total)
    return {};
  return "--level " + level + ": there is no such puzzle (the levels are 1 to " + std::to_string(total) + ")";
}

// Blocks the calling thread, looking every 2 ms. Returns at once when there is no world or its
// thread has not been started, so it waits only for loading already under way.
void wait_for_loading(engine::SceneTree& tree) {
  auto* world = tree.root() ? tree.root()->get_node_as<Universe>("universe") : nullptr;
  while (world && world->thread.is_started() && world->thread.is_alive()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

}  // namespace drift

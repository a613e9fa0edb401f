// The shipped world, headless, for the tests of the world and its pieces: a
// tree on the virtual clock with Bullet, the singletons and the world scene,
// as the game builds it. Scene assets are loaded once per test binary and
// shared by every world (a loaded scene is immutable), so a test's preload
// only instances what it needs and waits no more than a few ticks.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/assets/packed_scene.h"
#include "engine/assets/scene_file.h"
#include "engine/core/print.h"
#include "engine/core/random.h"
#include "engine/core/scene_tree.h"
#include "engine/physics/bullet_world.h"
#include "engine/platform/os.h"
#include "tests/support/temp_dir.h"
#include "ui/ui.h"
#include "universe/continent.h"
#include "universe/global.h"
#include "universe/sound_player.h"
#include "universe/universe.h"

namespace drift::testing {

// Every packaged scene asked for, loaded once for the whole binary.
inline engine::Result<std::shared_ptr<const engine::PackedScene>> shared_scene(
    const std::string& packaged_path) {
  static std::mutex lock;
  static std::map<std::string, std::shared_ptr<const engine::PackedScene>> scenes;
  {
    const std::lock_guard guard(lock);
    if (auto it = scenes.find(packaged_path); it != scenes.end())
      return it->second;
  }
  auto loaded = engine::load_packaged_scene(packaged_path);
  if (!loaded.ok())
    return loaded;
  const std::lock_guard guard(lock);
  return scenes.emplace(packaged_path, *loaded).first->second;
}

class WorldFixture : public ::testing::Test {
 protected:
  // A scratch user folder, a seeded run, the game's behaviours and the physics.
  void SetUp() override {
    engine::set_user_data_dir(user_dir_.path());
    engine::seed_random_source(1);
    register_behaviours();
    physics_.attach(tree_);
  }

  // The singletons, then the world; returns the world root (it starts now).
  Universe* start_world(const std::string& platform = "") {
    engine::set_os_name_override(platform);
    tree_.root()->make_child<Global>();
    tree_.root()->make_child<SoundPlayer>();
    return add_world();
  }

  // A fresh instance of the world scene under the root, sharing the loaded scenes.
  Universe* add_world() {
    auto scene = shared_scene("universe/universe");
    EXPECT_TRUE(scene.ok()) << scene.error().message();
    if (!scene.ok())
      return nullptr;
    std::unique_ptr<engine::Node> node = (*scene)->instantiate();
    auto* world = dynamic_cast<Universe*>(node.get());
    EXPECT_NE(world, nullptr) << "the world scene's root is not the world behaviour";
    if (!world)
      return nullptr;
    world->scene_source = shared_scene;
    world->set_name("universe");
    tree_.root()->add_child(std::move(node));
    return world;
  }

  // Runs ticks until the preload's completion has run (five minutes of wall clock at most: the
  // first world of a binary loads every scene cold, under the sanitizers, on a busy machine).
  bool wait_for_preload(Universe& world) {
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::minutes(5);
    while (!world.preload_finished && std::chrono::steady_clock::now() < give_up) {
      tree_.run_ticks(1);
      if (!world.preload_finished)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return world.preload_finished;
  }

  // The world started and loaded, ready for puzzles.
  Universe* loaded_world(const std::string& platform = "") {
    Universe* world = start_world(platform);
    if (!world || !wait_for_preload(*world)) {
      ADD_FAILURE() << "the world did not finish its preload";
      return nullptr;
    }
    return world;
  }

  Universe* world() const { return tree_.root()->get_node_as<Universe>("universe"); }

  // The printed lines that hold part.
  std::vector<std::string> lines_with(std::string_view part) const {
    std::vector<std::string> found;
    for (const std::string& line : console_.lines()) {
      if (line.find(part) != std::string::npos)
        found.push_back(line);
    }
    return found;
  }
  Global* global() const { return tree_.root()->get_node_as<Global>("Global"); }

  engine::testing::TempDir user_dir_{"world"};
  engine::PrintCapture console_;
  engine::SceneTree tree_;
  engine::BulletWorld physics_;
};

}  // namespace drift::testing

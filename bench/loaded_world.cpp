/*
 * Builds a headless game around the shipped world so that benchmarks can time it in its settled
 * state. The constructor prepares the engine context, then makes the tree, the physics and the
 * singletons; load adds the scene and ticks it until it is ready. The destructor undoes this in
 * reverse, so the context outlives everything that reads it.
 */
#include "bench/loaded_world.h"

#include <chrono>
#include <random>
#include <string>
#include <thread>

#include "engine/assets/packaged_path.h"
#include "engine/assets/packed_scene.h"
#include "engine/assets/scene_file.h"
#include "engine/core/context.h"
#include "engine/platform/os.h"
#include "universe/global.h"
#include "universe/identity.h"
#include "universe/sound_player.h"
#include "universe/universe.h"

namespace drift_bench {
namespace {

// Set before the tree is made: the tree's members read the engine context.
std::filesystem::path prepare_context() {
  engine::set_content_dir(DRIFT_CONTENT_DIR);
  engine::set_app_identity(drift::game_identity());
  drift::register_behaviours();
  // The random suffix keeps runs at the same time out of each other's saves.
  std::filesystem::path dir = std::filesystem::temp_directory_path() /
                              ("drift_bench_world_" + std::to_string(std::random_device{}()));
  engine::set_user_data_dir(dir);
  return dir;
}

}  // namespace

LoadedWorld::LoadedWorld()
    : user_dir_(prepare_context()),
      tree_(std::make_unique<engine::SceneTree>()),
      physics_(std::make_unique<engine::BulletWorld>()) {
  physics_->attach(*tree_);
  tree_->root()->make_child<drift::Global>();
  tree_->root()->make_child<drift::SoundPlayer>();
}

LoadedWorld::~LoadedWorld() {
  // Reset by hand because members are otherwise destroyed after this body, when the folder and
  // context would already be gone.
  physics_.reset();
  tree_.reset();
  std::filesystem::remove_all(user_dir_);
  engine::reset_engine_context();
}

drift::Universe* LoadedWorld::load(benchmark::State& state) {
  auto scene = engine::load_packaged_scene("universe/universe");
  if (!scene.ok()) {
    state.SkipWithError(scene.error().message().c_str());
    return nullptr;
  }
  // The cast is unchecked: the scene's root must be a Universe.
  auto* world = static_cast<drift::Universe*>(tree_->root()->add_child((*scene)->instantiate()));
  while (!world->preload_finished) {
    tree_->run_ticks(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // The opening glide and the first explosion settle first.
  tree_->run_ticks(120);
  return world;
}

}  // namespace drift_bench

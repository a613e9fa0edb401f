// Puzzle loads on the shipped world after its preload, as the start button
// makes them: the super puzzle in one call (all six continents broken in
// random versions, the islands and every fragment scrambled; target: under one
// 60 Hz frame, 16.7 ms) and the largest hard level (level 30: three continents
// broken, 45 pieces scrambled), and a tick of the super puzzle in play with
// the game's own per-tick work (target: 50 times real time headless). The
// world is built and preloaded once for the whole run and reused by every
// iteration, as one world serves puzzle after puzzle in play.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <thread>

#include "engine/assets/packed_scene.h"
#include "engine/assets/scene_file.h"
#include "engine/core/random.h"
#include "engine/core/scene_tree.h"
#include "engine/physics/bullet_world.h"
#include "engine/platform/os.h"
#include "ui/ui.h"
#include "universe/global.h"
#include "universe/sound_player.h"
#include "universe/universe.h"

namespace drift_bench {
namespace {

namespace fs = std::filesystem;

class LoadedWorld {
 public:
  LoadedWorld() {
    fs::create_directories(user_dir_);
    engine::set_user_data_dir(user_dir_);
    engine::seed_random_source(1);
    drift::register_behaviours();
    physics_.attach(tree_);
    tree_.root()->make_child<drift::Global>();
    tree_.root()->make_child<drift::SoundPlayer>();
    auto scene = engine::load_packaged_scene("universe/universe");
    if (!scene.ok())
      return;
    std::unique_ptr<engine::Node> node = (*scene)->instantiate();
    world_ = dynamic_cast<drift::Universe*>(node.get());
    if (!world_)
      return;
    node->set_name("universe");
    tree_.root()->add_child(std::move(node));
    while (!world_->preload_finished) {
      tree_.run_ticks(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }

  drift::Universe* world() const { return world_; }
  drift::Global* global() const { return tree_.root()->get_node_as<drift::Global>("Global"); }
  const engine::BulletWorld& physics() const { return physics_; }

 private:
  fs::path user_dir_ =
      fs::temp_directory_path() / ("drift-bench-levels-" + std::to_string(std::random_device{}()));
  engine::SceneTree tree_;
  engine::BulletWorld physics_;
  drift::Universe* world_ = nullptr;
};

// One world for the whole run, built at first use. It is never torn down: it
// would outlive the engine's process-wide services at exit.
LoadedWorld& loaded_world() {
  static LoadedWorld* world = new LoadedWorld;
  return *world;
}

void BM_LoadSuperPuzzle(benchmark::State& state) {
  drift::Universe* world = loaded_world().world();
  if (!world) {
    state.SkipWithError("the world scene did not load");
    return;
  }
  for (auto _ : state)
    world->loadSuperPuzzle();
  state.counters["pieces"] = static_cast<double>(world->ui()->total_fragments);
}
BENCHMARK(BM_LoadSuperPuzzle)->Unit(benchmark::kMillisecond)->UseRealTime();

// The super puzzle in play with the game's own per-tick work (every piece's
// pull and duties, the world's and the interface's): ticks per second and the
// multiple of real time it simulates headless (60 ticks a game second). The
// pieces settle for five game seconds first, as before a player's first move.
void BM_SuperPuzzleTick(benchmark::State& state) {
  drift::Universe* world = loaded_world().world();
  if (!world) {
    state.SkipWithError("the world scene did not load");
    return;
  }
  world->loadSuperPuzzle();
  engine::SceneTree* tree = world->tree();
  tree->run_ticks(300);
  for (auto _ : state)
    tree->run_ticks(1);
  const double ticks = static_cast<double>(state.iterations());
  state.counters["pieces"] = static_cast<double>(world->ui()->total_fragments);
  state.counters["awake"] = loaded_world().physics().bodies_awake();
  state.counters["ticks_per_second"] = benchmark::Counter(ticks, benchmark::Counter::kIsRate);
  state.counters["x_real_time"] = benchmark::Counter(ticks / 60.0, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SuperPuzzleTick)->Unit(benchmark::kMicrosecond);

void BM_LoadHardestMiniPuzzle(benchmark::State& state) {
  drift::Universe* world = loaded_world().world();
  if (!world) {
    state.SkipWithError("the world scene did not load");
    return;
  }
  loaded_world().global()->set_progress("current", 30);
  for (auto _ : state)
    world->loadMiniPuzzle();
  state.counters["pieces"] = static_cast<double>(world->ui()->total_fragments);
}
BENCHMARK(BM_LoadHardestMiniPuzzle)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace drift_bench

// The movement sound on the game's loaded world: one physics tick while a
// piece keeps asking for the sound (the hold), and one while the sound fades
// out, each with its heap allocations per tick (target 0). The request that
// starts the sound afresh, with its console line, is made outside the count.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include "bench/alloc_counter.h"
#include "engine/assets/packaged_path.h"
#include "engine/assets/packed_scene.h"
#include "engine/assets/scene_file.h"
#include "engine/core/context.h"
#include "engine/core/print.h"
#include "engine/core/scene_tree.h"
#include "engine/physics/bullet_world.h"
#include "engine/platform/os.h"
#include "universe/global.h"
#include "universe/identity.h"
#include "universe/sound_player.h"
#include "universe/universe.h"

namespace drift_bench {
namespace {

// Arg 0: africa asks every tick (the sound holds); 1: nobody asks (it fades out, and starts again once
// stopped).
void BM_WorldTickWithMovementSound(benchmark::State& state) {
  const bool fading = state.range(0) == 1;
  engine::set_content_dir(DRIFT_CONTENT_DIR);
  engine::set_app_identity(drift::game_identity());
  drift::register_behaviours();
  const std::filesystem::path user_dir = std::filesystem::temp_directory_path() /
                                         ("drift_bench_movement_" + std::to_string(std::random_device{}()));
  engine::set_user_data_dir(user_dir);
  engine::PrintCapture quiet;
  {
    engine::SceneTree tree;
    engine::BulletWorld physics;
    physics.attach(tree);
    tree.root()->make_child<drift::Global>();
    auto* sounds = tree.root()->make_child<drift::SoundPlayer>();
    auto scene = engine::load_packaged_scene("universe/universe");
    if (!scene.ok()) {
      state.SkipWithError(scene.error().message().c_str());
      return;
    }
    auto* world = static_cast<drift::Universe*>(tree.root()->add_child((*scene)->instantiate()));
    while (!world->preload_finished) {
      tree.run_ticks(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    tree.run_ticks(120);
    const std::string piece = "africa";
    AllocCounts counted{};
    std::uint64_t ticks = 0;
    for (auto _ : state) {
      if (!sounds->is_playing(world->movement_sound)) {
        world->playMovementSound(piece, 0.02, 3.0, false);
        if (fading)
          world->movement_fadeout_delay = 0;
      }
      const AllocCounts before = alloc_counts();
      if (!fading)
        world->playMovementSound(piece, 0.02, 3.0, false);
      tree.run_ticks(1);
      const AllocCounts after = alloc_counts();
      counted.news += after.news - before.news;
      counted.mallocs += after.mallocs - before.mallocs;
      ++ticks;
    }
    const double n = static_cast<double>(ticks);
    state.counters["news_per_tick"] = static_cast<double>(counted.news) / n;
    state.counters["mallocs_per_tick"] = static_cast<double>(counted.mallocs) / n;
  }
  std::filesystem::remove_all(user_dir);
  engine::reset_engine_context();
}
BENCHMARK(BM_WorldTickWithMovementSound)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace drift_bench

// The game's world: its start-up and one tick once it runs.
//
// World start-up: from adding the shipped world scene to the tree until its
// preload's completion has run (preload_finished), headless on the real
// clock, as the game starts. The main thread keeps running frames while the
// worker loads the 56 scene assets; the longest of those frames is the
// figure that matters for a smooth loading screen (target: none over one
// 60 Hz frame, 16.7 ms). Counters: startup_ms (the start-up steps, until the
// first frame), preload_ms (until preload_finished), longest_frame_ms with
// its index and its physics ticks, frames.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <thread>

#include "bench/alloc_counter.h"
#include "bench/loaded_world.h"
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

using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point from) {
  return std::chrono::duration<double, std::milli>(Clock::now() - from).count();
}

void BM_WorldStartupToPreloadFinished(benchmark::State& state) {
  engine::set_content_dir(DRIFT_CONTENT_DIR);
  engine::set_app_identity(drift::game_identity());
  drift::register_behaviours();
  const std::filesystem::path user_dir = std::filesystem::temp_directory_path() /
                                         ("drift_bench_startup_" + std::to_string(std::random_device{}()));
  engine::set_user_data_dir(user_dir);
  engine::PrintCapture quiet;
  double startup_ms = 0, preload_ms = 0, longest_ms = 0, frames = 0, longest_at = 0, longest_ticks = 0;
  for (auto _ : state) {
    engine::SceneTree tree(engine::Clock::Kind::Real);
    engine::BulletWorld physics;
    physics.attach(tree);
    tree.root()->make_child<drift::Global>();
    tree.root()->make_child<drift::SoundPlayer>();
    const Clock::time_point started = Clock::now();
    auto scene = engine::load_packaged_scene("universe/universe");
    if (!scene.ok()) {
      state.SkipWithError(scene.error().message().c_str());
      break;
    }
    std::unique_ptr<engine::Node> node = (*scene)->instantiate();
    auto* world = static_cast<drift::Universe*>(node.get());
    tree.root()->add_child(std::move(node));
    startup_ms = ms_since(started);
    longest_ms = 0;
    frames = 0;
    Clock::time_point last = Clock::now();
    while (!world->preload_finished) {
      const Clock::time_point frame_start = Clock::now();
      const std::uint64_t ticks_before = tree.physics_frames();
      tree.frame(std::chrono::duration<double>(frame_start - last).count());
      last = frame_start;
      const double took = ms_since(frame_start);
      if (took > longest_ms) {
        longest_ms = took;
        longest_at = frames;
        longest_ticks = static_cast<double>(tree.physics_frames() - ticks_before);
      }
      frames += 1;
      // A display would wait for the next refresh here.
      std::this_thread::sleep_until(frame_start + std::chrono::microseconds(16667));
    }
    preload_ms = ms_since(started);
  }
  std::filesystem::remove_all(user_dir);
  state.counters["startup_ms"] = startup_ms;
  state.counters["preload_ms"] = preload_ms;
  state.counters["longest_frame_ms"] = longest_ms;
  state.counters["frames"] = frames;
  // Which frame was the longest (0 the first), and how many physics ticks it ran.
  state.counters["longest_frame_index"] = longest_at;
  state.counters["longest_frame_ticks"] = longest_ticks;
  engine::reset_engine_context();
}
BENCHMARK(BM_WorldStartupToPreloadFinished)->Unit(benchmark::kMillisecond)->Iterations(3);

// One physics tick of the game's world once it has loaded, with every
// behaviour running (the world's duties, the pieces' pull, the globe's
// easing, the interface): its time and heap allocations per tick (target 0).
void BM_WorldTickAfterLoading(benchmark::State& state) {
  LoadedWorld loaded;
  if (!loaded.load(state))
    return;
  engine::SceneTree& tree = loaded.tree();
  const AllocCounts before = alloc_counts();
  for (auto _ : state)
    tree.run_ticks(1);
  const AllocCounts after = alloc_counts();
  const double ticks = static_cast<double>(state.iterations());
  state.counters["news_per_tick"] = static_cast<double>(after.news - before.news) / ticks;
  state.counters["mallocs_per_tick"] = static_cast<double>(after.mallocs - before.mallocs) / ticks;
}
BENCHMARK(BM_WorldTickAfterLoading)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace drift_bench

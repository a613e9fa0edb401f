// The movement sound on the game's loaded world: one physics tick while a
// piece keeps asking for the sound (the hold), and one while the sound fades
// out, each with its heap allocations per tick (target 0). The request that
// starts the sound afresh, with its console line, is made outside the count.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "bench/alloc_counter.h"
#include "bench/loaded_world.h"
#include "engine/core/scene_tree.h"
#include "universe/sound_player.h"
#include "universe/universe.h"

namespace drift_bench {
namespace {

// Arg 0: africa asks every tick (the sound holds); 1: nobody asks (it fades out, and starts again once
// stopped).
void BM_WorldTickWithMovementSound(benchmark::State& state) {
  const bool fading = state.range(0) == 1;
  LoadedWorld loaded;
  drift::Universe* world = loaded.load(state);
  if (!world)
    return;
  engine::SceneTree& tree = loaded.tree();
  auto* sounds = tree.root()->get_node_as<drift::SoundPlayer>("SoundPlayer");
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
BENCHMARK(BM_WorldTickWithMovementSound)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace drift_bench

// The shipped world after its preload, for the benchmarks of the running
// game: a tree with physics, the singletons the world needs, the world scene
// loaded and ticked until its preload has finished and its opening glide and
// first explosion have settled. Saves go to a user folder of its own, printed
// lines are kept quiet; both, and the engine context, are cleared after.
#pragma once

#include <filesystem>
#include <memory>

#include <benchmark/benchmark.h>

#include "engine/core/print.h"
#include "engine/core/scene_tree.h"
#include "engine/physics/bullet_world.h"

namespace drift {
class Universe;
}

namespace drift_bench {

class LoadedWorld {
 public:
  LoadedWorld();
  ~LoadedWorld();

  // The world, or null (and the benchmark skipped) when its scene cannot be loaded.
  drift::Universe* load(benchmark::State& state);
  engine::SceneTree& tree() { return *tree_; }

 private:
  std::filesystem::path user_dir_;
  engine::PrintCapture quiet_;
  // Gone before the user folder and the context are cleared.
  std::unique_ptr<engine::SceneTree> tree_;
  std::unique_ptr<engine::BulletWorld> physics_;
};

}  // namespace drift_bench

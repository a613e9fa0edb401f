// SceneLoader: loads a list of packaged scenes on a worker thread while the
// game goes on (the loading panel's preload). Progress is an atomic count a
// loading bar may read every frame; the results reach the main thread in
// one completion call, run through SceneTree::call_deferred at the end of a
// frame, in the order asked for (a scene that failed to load is null, after
// one "[assets] error: ..." line naming it, logged by the worker). The tree must outlive the job: owners join
// (or destroy) the loader before the tree goes. A loader destroyed before its completion has run drops it, so
// the callback never reaches a freed owner.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/packed_scene.h"
#include "engine/core/scene_tree.h"
#include "engine/core/worker.h"

namespace engine {

struct LoadedScene {
  std::string path;  // the packaged path as asked for
  std::shared_ptr<const PackedScene> scene;
};

class SceneLoader {
 public:
  using Completion = std::function<void(std::vector<LoadedScene>)>;

  SceneLoader() = default;
  ~SceneLoader();
  SceneLoader(const SceneLoader&) = delete;
  SceneLoader& operator=(const SceneLoader&) = delete;

  // Starts loading (joining a job still running first). on_done runs on the
  // main thread, at the end of the frame after the last scene is loaded.
  void start(SceneTree& tree, std::vector<std::string> packaged_paths, Completion on_done);
  // Waits for the worker; the completion still comes at the end of a frame.
  void join() { worker_.join(); }
  // True while the worker runs.
  bool is_loading() const { return worker_.is_alive(); }
  // Scenes loaded so far (failed ones count too) and in all; safe from any thread.
  int done_count() const { return done_.load(); }
  int total() const { return total_.load(); }

 private:
  Worker worker_;
  std::atomic<int> done_{0};
  std::atomic<int> total_{0};
  // Expires with the loader, which cancels a completion not yet run.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace engine

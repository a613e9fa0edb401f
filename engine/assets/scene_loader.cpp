/*
 * Runs one loading job at a time and brings its results back through the tree's deferred calls.
 * The worker gets the paths, the callback and a weak link to alive_, which the deferred call
 * checks before calling on_done.
 */
#include "engine/assets/scene_loader.h"

#include <utility>

#include "engine/assets/scene_file.h"
#include "engine/core/log.h"

namespace engine {

// The running job still uses done_ through this, so it must finish before any member goes.
SceneLoader::~SceneLoader() {
  worker_.join();
  alive_.reset();
}

void SceneLoader::start(SceneTree& tree, std::vector<std::string> packaged_paths, Completion on_done) {
  worker_.join();
  // Reset only after the join, or the previous job could still add to the new count.
  done_ = 0;
  total_ = static_cast<int>(packaged_paths.size());
  std::weak_ptr<int> alive = alive_;
  worker_.start([this, tree = &tree, paths = std::move(packaged_paths), on_done = std::move(on_done),
                 alive = std::move(alive)]() mutable {
    std::vector<LoadedScene> results;
    results.reserve(paths.size());
    for (std::string& path : paths) {
      // A scene that cannot be read is named once, here, and handed over as null.
      auto scene = value_or_log(load_packaged_scene(path), "assets");
      results.push_back({std::move(path), std::move(scene)});
      done_.fetch_add(1);
    }
    tree->call_deferred(
        [alive = std::move(alive), on_done = std::move(on_done), results = std::move(results)]() mutable {
          if (!alive.expired() && on_done)
            on_done(std::move(results));
        });
  });
}

}  // namespace engine

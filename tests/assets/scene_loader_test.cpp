// Packaged paths, and loading packaged scenes on a worker: progress counts
// every scene, the results reach the main thread at the end of a frame in
// the order asked for, instancing happens there, and a loader that goes
// away first cancels its completion.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/assets/packaged_path.h"
#include "engine/assets/scene_file.h"
#include "engine/assets/scene_loader.h"
#include "engine/core/print.h"
#include "engine/core/scene_tree.h"
#include "scene_fixture.h"
#include "tests/support/written.h"

namespace engine {
namespace {

// Points the package at a scratch folder for one test.
class ScratchContent : public ::testing::Test {
 protected:
  void SetUp() override { set_content_dir(dir.path()); }

  // Saves a small scene (a body holding a mesh) as a packaged scene.
  void package(const std::string& path) {
    Node3D root(path.substr(path.rfind('/') + 1));
    auto* body = root.make_child<RigidBody3D>("body");
    body->make_child<MeshInstance3D>("Sphere001")->set_mesh(testing::two_surface_mesh());
    ASSERT_TRUE(testing::written(save_scene_glb(root, packaged_scene(path))));
  }

  testing::TempDir dir;
};

TEST_F(ScratchContent, PackagedPathsNameFilesInTheContentFolder) {
  EXPECT_EQ(packaged_scene("continents/africa/africa_broken_1"),
            dir / "continents/africa/africa_broken_1.glb");
  EXPECT_EQ(packaged_file("data/misc.res"), dir / "data/misc.res");
  package("continents/africa/africa");
  EXPECT_TRUE(std::filesystem::exists(dir / "continents/africa/africa.glb"));
  auto loaded = load_packaged_scene("continents/africa/africa");
  ASSERT_TRUE(loaded.ok()) << loaded.error().message();
  const auto& scene = *loaded;
  EXPECT_EQ(scene->nodes()[0].name, "africa");
  EXPECT_EQ(scene->source(), (dir / "continents/africa/africa.glb").string());
  const auto missing = load_packaged_scene("continents/atlantis/atlantis");
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error().message(),
            "Cannot open scene " + (dir / "continents/atlantis/atlantis.glb").string());
}

TEST_F(ScratchContent, LoadsOnAWorkerAndHandsOverOnTheMainThread) {
  const std::vector<std::string> paths = {"continents/africa/africa", "continents/australia/australia",
                                          "continents/africa/africa_broken_1"};
  for (const auto& p : paths)
    package(p);
  std::vector<std::string> asked = paths;
  asked.insert(asked.begin() + 1, "continents/atlantis/atlantis");  // not packaged

  SceneTree tree;
  SceneLoader loader;
  PrintCapture capture;
  std::vector<LoadedScene> results;
  int calls = 0;
  int progress_at_completion = -1;
  const auto main_thread = std::this_thread::get_id();
  loader.start(tree, asked, [&](std::vector<LoadedScene> r) {
    ++calls;
    EXPECT_EQ(std::this_thread::get_id(), main_thread);
    progress_at_completion = loader.done_count();
    results = std::move(r);
  });
  EXPECT_EQ(loader.total(), 4);
  loader.join();
  EXPECT_EQ(loader.done_count(), 4);
  EXPECT_EQ(calls, 0);  // not before the end of a frame
  tree.frame(SceneTree::kPhysicsDelta);
  ASSERT_EQ(calls, 1);
  EXPECT_EQ(progress_at_completion, 4);

  ASSERT_EQ(results.size(), 4u);
  for (std::size_t i = 0; i < asked.size(); ++i)
    EXPECT_EQ(results[i].path, asked[i]);
  EXPECT_EQ(results[1].scene, nullptr);
  // Said once, by the worker, naming the file.
  EXPECT_EQ(capture.lines(), std::vector<std::string>{"[assets] error: Cannot open scene " +
                                                      (dir / "continents/atlantis/atlantis.glb").string()});
  for (const LoadedScene& r : results) {
    if (!r.scene)
      continue;
    Node* added = tree.root()->add_child(r.scene->instantiate());
    EXPECT_TRUE(added->is_inside_tree());
    EXPECT_NE(added->get_node_as<RigidBody3D>("body"), nullptr);
  }
  EXPECT_EQ(tree.root()->child_count(), 3u);
  tree.frame(SceneTree::kPhysicsDelta);
  EXPECT_EQ(calls, 1);
}

TEST_F(ScratchContent, ProgressIsReadableWhileTheWorkerRuns) {
  std::vector<std::string> paths;
  for (int i = 0; i < 6; ++i) {
    paths.push_back("continents/c/c_broken_" + std::to_string(i));
    package(paths.back());
  }
  SceneTree tree;
  SceneLoader loader;
  bool done = false;
  loader.start(tree, paths, [&](std::vector<LoadedScene> r) { done = r.size() == 6; });
  // What a loading bar does: read the count every frame until the completion comes.
  int last = 0;
  for (int frame = 0; frame < 10000 && !done; ++frame) {
    const int now = loader.done_count();
    EXPECT_GE(now, last);
    EXPECT_LE(now, loader.total());
    last = now;
    tree.frame(SceneTree::kPhysicsDelta);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_TRUE(done);
  EXPECT_EQ(loader.done_count(), 6);
}

TEST_F(ScratchContent, ALoaderGoneBeforeTheFrameEndDropsItsCompletion) {
  package("continents/africa/africa");
  SceneTree tree;
  int calls = 0;
  {
    SceneLoader loader;
    loader.start(tree, {"continents/africa/africa"}, [&](std::vector<LoadedScene>) { ++calls; });
  }  // joined and gone: the world that owned it left the tree
  tree.frame(SceneTree::kPhysicsDelta);
  EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace engine

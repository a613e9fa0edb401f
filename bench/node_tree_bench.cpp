// Node tree: the cost of finding nodes by path and by name in a world-sized
// tree (about 2000 nodes). The game looks world nodes up again by name after
// every reload, and behaviours reach their neighbours by path, so these
// lookups run on level changes and from per-frame code.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/node.h"
#include "engine/core/scene_tree.h"

namespace drift_bench {
namespace {

using engine::Node;

constexpr int kContinents = 8;
constexpr int kFragments = 28;
constexpr int kPartsPerFragment = 7;

// /root/universe with continents, their fragments and each fragment's mesh,
// shapes and pins, plus the camera rig and markers: shaped like a loaded world.
class WorldTree {
 public:
  WorldTree() {
    Node* universe = tree_.root()->make_child<Node>("universe");
    Node* earth = universe->make_child<Node>("earth");
    earth->make_child<Node>("Sphere002");
    Node* camera_target = earth->make_child<Node>("camera_target");
    camera_target->make_child<Node>("camera_int")->make_child<Node>("camera_pointer");
    Node* continents = universe->make_child<Node>("continents");
    Node* markers = universe->make_child<Node>("continent_markers");
    for (int c = 0; c < kContinents; ++c) {
      const std::string cname = "continent_" + std::to_string(c);
      Node* continent = continents->make_child<Node>(cname);
      Node* marker_group = markers->make_child<Node>(cname);
      for (int f = 0; f < kFragments; ++f) {
        const std::string fname = cname + "_" + std::to_string(f);
        Node* fragment = continent->make_child<Node>(fname);
        fragment->make_child<Node>("mesh");
        for (int p = 0; p < kPartsPerFragment - 2; ++p) {
          fragment->make_child<Node>("shape_" + std::to_string(p));
        }
        fragment->make_child<Node>("pin");
        marker_group->make_child<Node>(fname + "_marker");
      }
    }
    universe->make_child<Node>("light_source");
    count_ = count(tree_.root());
  }

  Node* root() const { return tree_.root(); }
  int size() const { return count_; }

 private:
  static int count(const Node* n) {
    int total = 1;
    for (std::size_t i = 0; i < n->child_count(); ++i) {
      total += count(n->child(i));
    }
    return total;
  }

  engine::SceneTree tree_;
  int count_ = 0;
};

const std::string kDeepPath = "/root/universe/continents/continent_7/continent_7_27/pin";

// An absolute path to a fragment's pin in the last continent.
void BM_GetNodeAbsolute(benchmark::State& state) {
  WorldTree world;
  Node* from = world.root()->get_node("universe/earth");
  if (!from->get_node(kDeepPath)) {
    state.SkipWithError("the path names nothing");
    return;
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(from->get_node(kDeepPath));
  }
  state.counters["nodes"] = world.size();
}
BENCHMARK(BM_GetNodeAbsolute);

// A relative path with "..", as a fragment reaches its continent's sibling.
void BM_GetNodeRelative(benchmark::State& state) {
  WorldTree world;
  Node* from = world.root()->get_node("universe/continents/continent_3/continent_3_15/mesh");
  const std::string path = "../../../continent_6/continent_6_20/shape_3";
  if (!from->get_node(path)) {
    state.SkipWithError("the path names nothing");
    return;
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(from->get_node(path));
  }
  state.counters["nodes"] = world.size();
}
BENCHMARK(BM_GetNodeRelative);

// find_node of a name near the end of the depth-first order: nearly the whole tree is walked.
void BM_FindNodeLate(benchmark::State& state) {
  WorldTree world;
  if (!world.root()->find_node("continent_7_27_marker")) {
    state.SkipWithError("the name is not in the tree");
    return;
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(world.root()->find_node("continent_7_27_marker"));
  }
  state.counters["nodes"] = world.size();
}
BENCHMARK(BM_FindNodeLate)->Unit(benchmark::kMicrosecond);

// find_node of a name that is missing: the whole tree every time.
void BM_FindNodeMissing(benchmark::State& state) {
  WorldTree world;
  for (auto _ : state) {
    benchmark::DoNotOptimize(world.root()->find_node("AdmobDebugLabel"));
  }
  state.counters["nodes"] = world.size();
}
BENCHMARK(BM_FindNodeMissing)->Unit(benchmark::kMicrosecond);

// find_node of a name found early (the camera rig comes first in the walk).
void BM_FindNodeEarly(benchmark::State& state) {
  WorldTree world;
  Node* universe = world.root()->get_node("universe");
  for (auto _ : state) {
    benchmark::DoNotOptimize(universe->find_node("camera_pointer"));
  }
  state.counters["nodes"] = world.size();
}
BENCHMARK(BM_FindNodeEarly);

}  // namespace
}  // namespace drift_bench

// Physics tick: the cost of one 60 Hz tick of a puzzle in play, and how many
// heap allocations that tick makes once the pieces have settled. A world is the
// globe (a static sphere of radius 10) and N pieces lying on it, each a
// top-level rigid body of three convex slabs 0.25 thick that follow the sphere,
// with the contact monitor on, pulled toward the centre every tick from its own
// on_physics_process as the game's pieces are. Pieces lie in pairs edge to
// edge, so they touch each other as well as the globe. N = 22 and 49 span a
// small and a large puzzle. The allocation target in steady state is zero.
// The same is then measured on the shipped world scene's real bodies, lying
// in place and scattered as a super puzzle leaves them, on the game's own
// contacts and on Bullet's general path: one after the other, and ticked in
// turns side by side, which gives the speed-up.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/alloc_counter.h"
#include "engine/assets/packed_scene.h"
#include "engine/assets/scene_file.h"
#include "engine/core/scene_tree.h"
#include "engine/notation/notation.h"
#include "engine/physics/bullet_world.h"
#include "engine/scene/collision_shape_3d.h"
#include "engine/scene/rigid_body_3d.h"
#include "engine/scene/static_body_3d.h"

namespace drift_bench {
namespace {

using engine::Basis;
using engine::Transform;
using engine::Vec3;

constexpr double kGlobeRadius = 10.0;
constexpr double kSlabThickness = 0.25;
constexpr int kSlabsPerPiece = 3;
constexpr int kWarmUpTicks = 120;
constexpr int kMaxContacts = 100;
// Pieces start this far above the surface and settle during the warm-up.
constexpr double kDropHeight = 0.02;
// Paired pieces start this far apart (radians): their faces are radial, so
// pieces that overlapped would wedge against each other like an arch.
constexpr double kPairGap = 0.0025;
// The awake scene variants push every piece sideways this hard (units a
// second squared) and twist it about its radius this hard (radians a second
// squared, per unit of mass) on top of the pull toward the centre.
constexpr double kAwakePush = 1.0;
constexpr double kAwakeTwist = 0.5;

// A piece that pulls itself toward the globe's centre each tick.
class PulledPiece : public engine::RigidBody3D {
 public:
  explicit PulledPiece(std::string name) : engine::RigidBody3D(std::move(name)) {}

 protected:
  void on_physics_process(double delta) override {
    apply_central_impulse(-global_position() * mass() * delta);
  }
};

// Direction of site i of n spread evenly over the sphere (a Fibonacci lattice).
Vec3 site(int i, int n) {
  const double golden = M_PI * (3.0 - std::sqrt(5.0));
  const double y = 1.0 - (i + 0.5) * 2.0 / n;
  const double r = std::sqrt(1.0 - y * y);
  return Vec3(r * std::cos(golden * i), y, r * std::sin(golden * i));
}

// Points of a slab following the sphere from radius 10 to 10.25 (plus the drop
// height) over the patch [u0, u1] × [v0, v1] (radians along the tangents east
// and north at `up`), given in the body's frame.
std::vector<Vec3> slab_points(const Transform& body, Vec3 up, Vec3 east, Vec3 north, double u0, double u1,
                              double v0, double v1) {
  std::vector<Vec3> out;
  for (double radius : {kGlobeRadius + kDropHeight, kGlobeRadius + kSlabThickness + kDropHeight}) {
    for (int iu = 0; iu < 3; ++iu) {
      for (int iv = 0; iv < 3; ++iv) {
        const double u = u0 + (u1 - u0) * iu / 2.0;
        const double v = v0 + (v1 - v0) * iv / 2.0;
        const Vec3 dir = glm::normalize(up + std::tan(u) * east + std::tan(v) * north);
        out.push_back(body.xform_inv(dir * radius));
      }
    }
  }
  return out;
}

// The globe and n pieces, settled by the warm-up ticks.
class PuzzleWorld {
 public:
  explicit PuzzleWorld(int n) {
    world_.attach(tree_);
    auto* earth = tree_.root()->make_child<engine::StaticBody3D>("earth");
    earth->make_child<engine::CollisionShape3D>("sphere")->set_sphere(kGlobeRadius);
    auto* continents = tree_.root()->make_child<engine::Node3D>("continents");

    // Pieces come in pairs lying edge to edge, as the fragments of a broken
    // continent do once put back (an odd last piece lies alone).
    const int pairs = (n + 1) / 2;
    const double spacing = std::sqrt(4.0 * M_PI / pairs);
    // Square slabs of at most 1.2 across: a hull's base is flat, so a wide one
    // would ride on its rim well above the curved surface.
    const double width = std::min(0.12, 0.35 * spacing / kSlabsPerPiece);
    const double depth = width;
    for (int i = 0; i < n; ++i) {
      const int pair = i / 2;
      const Vec3 up = site(pair, pairs);
      const Vec3 east = glm::normalize(glm::cross(Vec3(0, 1, 0.1 * (pair % 3)), up));
      const Vec3 north = glm::cross(up, east);
      // The first of a pair spans [-3w, 0] east of the site, the second [0, 3w], less half the gap.
      const double first_u = i % 2 == 0 ? -kSlabsPerPiece * width - kPairGap / 2 : kPairGap / 2;
      const double mid_u = first_u + kSlabsPerPiece * width / 2;
      const Vec3 centre = glm::normalize(up + std::tan(mid_u) * east);
      const Transform pose(Basis(glm::normalize(glm::cross(north, centre)), north, centre),
                           centre * (kGlobeRadius + 0.05));

      auto* piece = continents->make_child<PulledPiece>("piece_" + std::to_string(i));
      piece->set_as_top_level(true);
      piece->set_mass(1.0 + i % 6);
      piece->set_contact_monitor(true);
      piece->set_max_contacts_reported(kMaxContacts);
      piece->body_shape_entered.connect([this](std::uint64_t, engine::Node*, int, int) { ++touching_; });
      piece->body_shape_exited.connect([this](std::uint64_t, engine::Node*, int, int) { --touching_; });
      piece->set_global_transform(pose);
      for (int s = 0; s < kSlabsPerPiece; ++s) {
        const double u0 = first_u + s * width;
        auto* shape = piece->make_child<engine::CollisionShape3D>("shape_" + std::to_string(s));
        shape->set_points(slab_points(pose, up, east, north, u0, u0 + width, -depth / 2, depth / 2));
      }
    }
    tree_.run_ticks(kWarmUpTicks);
  }

  engine::SceneTree& tree() { return tree_; }
  int bodies_in_simulation() const { return world_.bodies_in_simulation(); }
  // Shape pairs touching now as the pieces hear of them (a piece pair counts once per piece).
  std::int64_t touching() const { return touching_; }

 private:
  engine::SceneTree tree_;
  engine::BulletWorld world_;
  std::int64_t touching_ = 0;
};

// Allocations per timed tick between the two counts.
void report_allocations_per_tick(benchmark::State& state, const AllocCounts& before,
                                 const AllocCounts& after) {
  const double ticks = static_cast<double>(state.iterations());
  state.counters["allocs_per_tick"] = static_cast<double>(after.news - before.news) / ticks;
  if (counts_mallocs()) {
    state.counters["mallocs_per_tick"] = static_cast<double>(after.mallocs - before.mallocs) / ticks;
  }
}

// Time per tick; allocations per tick are counted over the same timed loop.
void BM_PhysicsTick(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const AllocCounts start = alloc_counts();
  auto puzzle = std::make_unique<PuzzleWorld>(n);
  engine::SceneTree& tree = puzzle->tree();
  // Building the world allocates plenty: a count that stood still would make the zero below meaningless.
  const AllocCounts built = alloc_counts();
  if (built.news == start.news || (counts_mallocs() && built.mallocs == start.mallocs)) {
    state.SkipWithError("the allocation counters are not counting");
    return;
  }

  const AllocCounts before = built;
  for (auto _ : state) {
    tree.run_ticks(1);
  }
  const AllocCounts after = alloc_counts();

  report_allocations_per_tick(state, before, after);
  state.counters["bodies"] = puzzle->bodies_in_simulation();
  state.counters["reported_contacts"] = static_cast<double>(puzzle->touching());
  state.SetLabel(std::to_string(n) + " pieces");
}
BENCHMARK(BM_PhysicsTick)->Arg(22)->Arg(49)->Unit(benchmark::kMicrosecond);

// The shipped world scene's bodies on its globe, every one rigid, monitoring
// contacts and pulled toward the centre each tick, measured twice in one run:
// with the game's contacts for the globe, piece pairs and hull pairs (fast)
// and with Bullet's general path for every pair (general). Ticks per second and the multiple of real
// time (60 ticks a second) are reported too. Each is measured resting (the
// pieces fall asleep during the warm-up) and awake (every piece pushed a
// little sideways and twisted each tick, as while a player moves them); the
// super puzzle also as a player plays it (awake:2): one piece steered so,
// the others only pulled toward the centre, asleep unless it wakes them.
void collect_bodies(engine::Node& node, std::vector<engine::RigidBody3D*>& out) {
  if (auto* body = dynamic_cast<engine::RigidBody3D*>(&node)) {
    out.push_back(body);
  }
  for (engine::Node* child : node.children()) {
    collect_bodies(*child, out);
  }
}

std::string content_path(const std::string& path) {
  return std::string(DRIFT_CONTENT_DIR) + "/" + path;
}

// The world scene on a tree, under a world that takes the globe's contacts
// the fast way or the general way.
struct SceneWorld {
  explicit SceneWorld(bool fast) {
    world.attach(tree);
    world.set_fast_sphere_contacts(fast);
  }
  engine::SceneTree tree;
  engine::BulletWorld world;
  engine::Node* root = nullptr;
};

const char* load_world_scene(SceneWorld& w) {
  static const auto loaded = engine::load_scene(content_path("universe/universe.glb"));
  if (!loaded) {
    return "the world scene did not load";
  }
  w.root = w.tree.root()->add_child((*loaded)->instantiate());
  return nullptr;
}

// The broken versions a super puzzle might draw (it draws each from 1, 4, 5, 6 and 7).
struct BrokenVersion {
  const char* continent;
  int version;
};
constexpr BrokenVersion kSuperPuzzleBreaks[] = {{"africa", 1},        {"euroasia", 4},  {"north_america", 5},
                                                {"south_america", 6}, {"australia", 7}, {"antartica", 1}};

// The number a collision shape's name holds after "CollisionShape".
int shape_number(const std::string& name) {
  int number = 0;
  for (std::size_t i = 14; i < name.size(); ++i) {
    if (name[i] >= '0' && name[i] <= '9') {
      number = number * 10 + (name[i] - '0');
    }
  }
  return number;
}

// Replaces a continent by the fragments of one of its broken versions, cut
// from the broken scene by the shape ranges of its descriptor, each at its
// mesh's place, as a break in a puzzle does. Null when it worked.
const char* break_continent(engine::Node& universe, const BrokenVersion& broken) {
  auto* continent = dynamic_cast<engine::RigidBody3D*>(universe.get_node_or_null(broken.continent));
  const std::string name = std::string(broken.continent) + "_broken_" + std::to_string(broken.version);
  const auto scene =
      engine::load_scene(content_path("continents/" + std::string(broken.continent) + "/" + name + ".glb"));
  const auto descriptor = engine::read_notation_file(content_path("data/" + name + ".res"));
  if (!continent || !scene || !descriptor || !descriptor->is_dictionary()) {
    return "a broken version did not load";
  }
  std::unique_ptr<engine::Node> whole = (*scene)->instantiate();
  auto* body = dynamic_cast<engine::Node3D*>(whole.get());
  if (!body) {
    return "a broken scene has no body at its root";
  }
  body->set_transform(continent->global_transform());
  for (const auto& [mesh_name, entry] : descriptor->as_dictionary()) {
    const auto from = static_cast<int>(entry.get("shape_from").as_int());
    const auto to = static_cast<int>(entry.get("shape_to").as_int());
    auto fragment = std::make_unique<engine::RigidBody3D>(name + "_" + mesh_name);
    fragment->set_mass(entry.get("mass").as_real(1.0));
    std::vector<engine::Node*> taken;
    for (engine::Node* child : body->children()) {
      const bool shape = dynamic_cast<engine::CollisionShape3D*>(child) != nullptr;
      if (child->name() == mesh_name) {
        fragment->set_transform(static_cast<engine::Node3D*>(child)->global_transform());
        taken.push_back(child);
      } else if (shape && shape_number(child->name()) >= from && shape_number(child->name()) <= to) {
        taken.push_back(child);
      }
    }
    for (engine::Node* child : taken) {
      auto* placed = static_cast<engine::Node3D*>(fragment->add_child(body->remove_child(child)));
      placed->set_position(Vec3(0.0));
    }
    universe.add_child(std::move(fragment));
  }
  universe.remove_child(continent);
  return nullptr;
}

// The 49 points of the super puzzle's displacement grid, as directions: the
// north pole turned about x by 0 to 150 degrees, then about y, the rows at
// 30 and 150 degrees thinned to every other point.
std::vector<Vec3> displacement_grid() {
  std::vector<Vec3> out;
  const auto turned = [](double x, double y) {
    return Basis::from_axis_angle(Vec3(0, 1, 0), glm::radians(y)) *
           (Basis::from_axis_angle(Vec3(1, 0, 0), glm::radians(x)) * Vec3(0, 1, 0));
  };
  out.push_back(turned(0, 0));
  for (int y = 0; y < 360; y += 30) {
    for (int x = 30; x <= 150; x += 30) {
      if ((x == 30 || x == 150) && y % 60 != 0) {
        continue;
      }
      out.push_back(turned(x, y));
    }
  }
  return out;
}

// The world scene as a super puzzle leaves it: its six continents broken,
// every fragment and island carried to a point of the displacement grid
// (shuffled) and turned about its own radius, lying on the globe.
const char* load_super_puzzle(SceneWorld& w) {
  if (const char* error = load_world_scene(w)) {
    return error;
  }
  for (const BrokenVersion& broken : kSuperPuzzleBreaks) {
    if (const char* error = break_continent(*w.root, broken)) {
      return error;
    }
  }
  std::vector<engine::RigidBody3D*> pieces;
  collect_bodies(*w.root, pieces);
  std::vector<Vec3> grid = displacement_grid();
  std::mt19937 random(49);
  std::shuffle(grid.begin(), grid.end(), random);
  if (pieces.size() > grid.size()) {
    return "more pieces than grid points";
  }
  std::uniform_int_distribution<int> twist(30, 320);
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const Transform pose = pieces[i]->global_transform();
    const Vec3 from = glm::normalize(pose.origin);
    const Vec3 to = grid[i];
    const Vec3 axis = glm::cross(from, to);
    const double angle = std::atan2(glm::length(axis), glm::dot(from, to));
    const Basis carry =
        glm::length(axis) > 1e-9 ? Basis::from_axis_angle(glm::normalize(axis), angle) : Basis();
    const Basis turn = Basis::from_axis_angle(to, glm::radians(static_cast<double>(twist(random))));
    pieces[i]->set_global_transform(Transform(turn * carry, Vec3(0.0)) * pose);
  }
  return nullptr;
}

// A scene world in play: its bodies rigid, monitoring contacts, pulled toward
// the centre and, awake, pushed and twisted as described above.
class SceneRun {
 public:
  // motion: 0 resting, 1 every piece awake, 2 one piece steered.
  SceneRun(bool fast, int motion, const char* (*load)(SceneWorld&)) : w_(fast), awake_(motion == 1) {
    error_ = load(w_);
    if (error_) {
      return;
    }
    collect_bodies(*w_.root, bodies_);
    for (engine::RigidBody3D* body : bodies_) {
      body->set_mode(engine::RigidBody3D::Mode::Rigid);
      body->set_contact_monitor(true);
      body->set_max_contacts_reported(kMaxContacts);
      body->body_shape_entered.connect([this](std::uint64_t, engine::Node*, int, int) { ++touching_; });
      body->body_shape_exited.connect([this](std::uint64_t, engine::Node*, int, int) { --touching_; });
      hulls_ += body->collision_shapes().size();
    }
    // The one a player steers: the piece of the most hulls, which has the most neighbours to push.
    if (motion == 2) {
      std::size_t most = 0;
      for (engine::RigidBody3D* body : bodies_) {
        if (body->collision_shapes().size() > most) {
          most = body->collision_shapes().size();
          steered_ = body;
        }
      }
    }
    for (int i = 0; i < kWarmUpTicks; ++i) {
      tick();
    }
  }

  // Null when the scene loaded.
  const char* error() const { return error_; }

  void tick() {
    constexpr double dt = engine::SceneTree::kPhysicsDelta;
    for (engine::RigidBody3D* body : bodies_) {
      const Vec3 position = body->global_position();
      body->apply_central_impulse(-position * body->mass() * dt);
      if (!awake_ && body != steered_) {
        continue;
      }
      // A small sideways push that turns about the radius over four seconds,
      // and a twist about the radius that changes sign every tick: the piece
      // stays awake and moves a little, going nowhere on average.
      const Vec3 up = glm::normalize(position);
      const Vec3 east = glm::normalize(glm::cross(Vec3(0, 1, 0.3), up));
      const Vec3 north = glm::cross(up, east);
      const double turn = 2.0 * M_PI * tick_ / 240.0;
      body->apply_central_impulse((std::cos(turn) * east + std::sin(turn) * north) * kAwakePush *
                                  body->mass() * dt);
      body->apply_torque_impulse(up * (tick_ % 2 == 0 ? kAwakeTwist : -kAwakeTwist) * body->mass() * dt);
    }
    ++tick_;
    w_.tree.run_ticks(1);
  }

  void report(benchmark::State& state) const {
    state.counters["bodies"] = w_.world.bodies_in_simulation();
    state.counters["awake"] = w_.world.bodies_awake();
    state.counters["hulls"] = static_cast<double>(hulls_);
    state.counters["reported_contacts"] = static_cast<double>(touching_);
  }

 private:
  SceneWorld w_;
  bool awake_;
  const char* error_ = nullptr;
  std::vector<engine::RigidBody3D*> bodies_;
  engine::RigidBody3D* steered_ = nullptr;
  std::int64_t touching_ = 0;
  std::size_t hulls_ = 0;
  int tick_ = 0;
};

void run_scene_ticks(benchmark::State& state, const char* (*load)(SceneWorld&)) {
  const bool fast = state.range(0) != 0;
  const auto motion = static_cast<int>(state.range(1));
  SceneRun run(fast, motion, load);
  if (run.error()) {
    state.SkipWithError(run.error());
    return;
  }
  const AllocCounts before = alloc_counts();
  for (auto _ : state) {
    run.tick();
  }
  const AllocCounts after = alloc_counts();
  report_allocations_per_tick(state, before, after);
  run.report(state);
  const double ticks = static_cast<double>(state.iterations());
  state.counters["ticks_per_second"] = benchmark::Counter(ticks, benchmark::Counter::kIsRate);
  state.counters["x_real_time"] = benchmark::Counter(ticks / 60.0, benchmark::Counter::kIsRate);
  const char* label = motion == 1 ? ", awake" : motion == 2 ? ", one steered" : ", resting";
  state.SetLabel(std::string(fast ? "fast" : "general") + label);
}

// The thread's own CPU time in microseconds.
double thread_cpu_us() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) * 1e-3;
}

// The same scene ticked the general way and the fast way side by side, in
// turns of kTurnTicks ticks each, so that both see the same machine: on a
// shared machine a run's speed drifts over seconds, which makes two runs
// taken one after the other compare badly. Both play the same ticks from the
// same start. Reports each path's CPU time per tick and the speed-up.
constexpr int kTurnTicks = 30;

void run_side_by_side(benchmark::State& state, const char* (*load)(SceneWorld&)) {
  const auto motion = static_cast<int>(state.range(0));
  SceneRun general(false, motion, load);
  SceneRun fast(true, motion, load);
  if (general.error() || fast.error()) {
    state.SkipWithError(general.error() ? general.error() : fast.error());
    return;
  }
  double general_us = 0;
  double fast_us = 0;
  for (auto _ : state) {
    const double t0 = thread_cpu_us();
    for (int i = 0; i < kTurnTicks; ++i) {
      general.tick();
    }
    const double t1 = thread_cpu_us();
    for (int i = 0; i < kTurnTicks; ++i) {
      fast.tick();
    }
    const double t2 = thread_cpu_us();
    general_us += t1 - t0;
    fast_us += t2 - t1;
  }
  const double ticks = static_cast<double>(state.iterations()) * kTurnTicks;
  state.counters["general_us"] = general_us / ticks;
  state.counters["fast_us"] = fast_us / ticks;
  state.counters["speedup"] = fast_us > 0 ? general_us / fast_us : 0.0;
  state.SetLabel(motion == 1 ? "awake" : "one steered");
}

void BM_PhysicsTickWorldScene(benchmark::State& state) {
  run_scene_ticks(state, load_world_scene);
}
BENCHMARK(BM_PhysicsTickWorldScene)
    ->ArgNames({"fast", "awake"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

void BM_PhysicsTickSuperPuzzle(benchmark::State& state) {
  run_scene_ticks(state, load_super_puzzle);
}
BENCHMARK(BM_PhysicsTickSuperPuzzle)
    ->ArgNames({"fast", "awake"})
    ->ArgsProduct({{0, 1}, {0, 1, 2}})
    ->Unit(benchmark::kMicrosecond);

void BM_PhysicsTickSideBySideWorldScene(benchmark::State& state) {
  run_side_by_side(state, load_world_scene);
}
BENCHMARK(BM_PhysicsTickSideBySideWorldScene)
    ->ArgName("awake")
    ->Arg(1)
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);

void BM_PhysicsTickSideBySideSuperPuzzle(benchmark::State& state) {
  run_side_by_side(state, load_super_puzzle);
}
BENCHMARK(BM_PhysicsTickSideBySideSuperPuzzle)
    ->ArgName("awake")
    ->Arg(1)
    ->Arg(2)
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace drift_bench

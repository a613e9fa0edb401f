// The scene tree's frame: its phases in order, the fixed physics rate and its
// catch-up cap, deferred calls (also from worker threads), input routing,
// physics steppers, pause, quit and focus.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <thread>
#include <vector>

#include "engine/core/print.h"
#include "engine/core/scene_tree.h"
#include "engine/core/worker.h"
#include "tests/core/recorder.h"

namespace engine {
namespace {

using testing::Log;
using testing::Recorder;

// Steps a SceneTree by hand with frame(), run_ticks() and dispatch_input() and compares what its
// nodes were told with a written-out expectation. Recorder nodes append a line per hook to a
// shared log, or count calls, and their hooks let a test act from inside a phase. A frame takes
// queued input first, then physics ticks with the steppers after the nodes, then idle processing,
// deferred calls and queued frees. Logs are cleared once the tree is built, so that the expected
// list holds nothing but the step under test.
TEST(SceneTreeFrame, PhasesRunInputPhysicsProcessDeferredThenFrees) {
  Log log;
  SceneTree tree;
  auto* r = tree.root()->make_child<Recorder>("r", &log);
  auto* doomed = tree.root()->make_child<Recorder>("doomed", &log);
  // With its ticks and input silenced, the exit is the one line doomed can add.
  doomed->log_ticks = doomed->log_input = false;
  tree.add_physics_stepper([&](double) { log.push_back("stepper"); });
  // The free is asked for before the deferred call is queued, yet "deferred" is expected ahead of
  // "exit doomed": the phase decides the order, not the request.
  r->idle_hook = [&](Recorder&) {
    doomed->queue_free();
    tree.call_deferred([&] { log.push_back("deferred"); });
  };
  log.clear();
  tree.push_input(InputEvent::make_key('x', true));
  EXPECT_TRUE(log.empty()) << "queued input waits for the frame";

  // A delta of exactly one physics tick makes each phase show up once.
  tree.frame(SceneTree::kPhysicsDelta);
  EXPECT_EQ(log,
            (Log{"input r", "unhandled r", "physics r", "stepper", "process r", "deferred", "exit doomed"}));
}

TEST(SceneTreeFrame, PhysicsRunsAtSixtyHertzWithACappedCatchUp) {
  const double tick = SceneTree::kPhysicsDelta;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // The deltas go to a fresh tree one frame() at a time; ticks is the total after the last of
  // them.
  struct Case {
    const char* what;
    std::vector<double> deltas;
    std::uint64_t ticks;
  };
  // Time short of a tick carries over: 0.9 + 0.2 ticks gives one tick and leaves about 0.1. A 1.0
  // s frame is worth sixty ticks but stops at the cap, and the one-tick frame after it adds just
  // one, so the excess is gone. Frames of NaN or infinity give no tick and must not spoil the
  // carried time, which the ordinary frame after them shows.
  const Case cases[] = {
      {"one tick", {tick}, 1},
      {"two half frames", {tick / 2, tick / 2}, 1},
      {"fractions add up", {0.9 * tick, 0.2 * tick}, 1},
      {"three at once", {3 * tick}, 3},
      {"zero", {0}, 0},
      {"negative", {-1}, 0},
      {"capped", {1.0}, SceneTree::kMaxTicksPerFrame},
      {"the lag is dropped", {1.0, tick}, SceneTree::kMaxTicksPerFrame + 1},
      {"exactly the cap", {8 * tick, tick}, 9},
      {"not a number", {nan, tick}, 1},
      {"infinite", {inf, tick}, 1},
  };
  for (const Case& c : cases) {
    SceneTree tree;
    for (double d : c.deltas)
      tree.frame(d);
    EXPECT_EQ(tree.physics_frames(), c.ticks) << c.what;
    // Idle frames count calls to frame(), whatever the delta was, so zero, negative and NaN frames
    // count too.
    EXPECT_EQ(tree.process_frames(), c.deltas.size()) << c.what;
  }
}

TEST(SceneTreeFrame, ProcessGetsTheFrameDeltaAndPhysicsTheFixedOne) {
  struct Probe : Node {
    using Node::Node;
    std::vector<double> idle, physics;
    // Each flag starts at its passing value and is folded with &= or |=, so a single wrong call
    // changes it for good.
    bool in_tick_seen_in_physics = true, in_tick_seen_in_idle = false;
    void on_process(double d) override {
      idle.push_back(d);
      in_tick_seen_in_idle |= tree()->in_physics_tick();
    }
    void on_physics_process(double d) override {
      physics.push_back(d);
      in_tick_seen_in_physics &= tree()->in_physics_tick();
    }
  };
  SceneTree tree;
  auto* p = tree.root()->make_child<Probe>("p");
  // 0.05 s is three sixtieths: one idle call gets the whole delta, and three physics calls get
  // 1/60 each.
  tree.frame(0.05);
  EXPECT_EQ(p->idle, (std::vector<double>{0.05}));
  ASSERT_EQ(p->physics.size(), 3u);
  for (double d : p->physics)
    EXPECT_DOUBLE_EQ(d, 1.0 / 60);
  EXPECT_TRUE(p->in_tick_seen_in_physics);
  EXPECT_FALSE(p->in_tick_seen_in_idle);
}

// The tick walks pass by nodes that have nothing to do each tick; the nodes
// they do call hear their ticks in tree order, also after the tree changes
// around nodes the walks have already dropped.
TEST(SceneTreeFrame, TickHooksRunInTreeOrderAmongNodesWithNothingToDo) {
  Log log;
  // Overrides the physics hook alone, so its nodes must be missing from the "process" part of the
  // expected logs.
  struct PhysicsOnly : Node {
    PhysicsOnly(std::string name, Log* log) : Node(std::move(name)), log_(log) {}
    void on_physics_process(double) override { log_->push_back("physics " + name()); }
    Log* log_;
  };
  SceneTree tree;
  Node* plain = tree.root()->make_child<Node>("plain");
  plain->make_child<Recorder>("a", &log);
  Node* inner = plain->make_child<Node>("inner");
  inner->make_child<PhysicsOnly>("b", &log);
  tree.root()->make_child<Recorder>("c", &log);
  log.clear();
  tree.frame(SceneTree::kPhysicsDelta);
  EXPECT_EQ(log, (Log{"physics a", "physics b", "physics c", "process a", "process c"}));

  // New nodes, plain and not, go in before nodes the walks know; a dropped
  // plain node moves to the end with a hooked child of its own.
  auto* d = inner->make_child<Recorder>("d", &log);
  // d goes ahead of b, then plain2 ahead of d, which leaves inner with plain2, d, b.
  inner->move_child(d, 0);
  inner->move_child(inner->make_child<Node>("plain2"), 0);
  // The root's children become c, plain. With e added last under plain, a walk from the top meets
  // c, a, d, b, e, the order expected below.
  tree.root()->move_child(plain, 1);
  plain->make_child<PhysicsOnly>("e", &log);
  log.clear();
  tree.frame(SceneTree::kPhysicsDelta);
  EXPECT_EQ(log, (Log{"physics c", "physics a", "physics d", "physics b", "physics e", "process c",
                      "process a", "process d"}));

  // A hooked node switched off and on again is called where it stands.
  d->set_physics_process(false);
  log.clear();
  tree.frame(SceneTree::kPhysicsDelta);
  d->set_physics_process(true);
  tree.frame(SceneTree::kPhysicsDelta);
  // The first frame lacks "physics d" but keeps "process d", as the two hooks are switched
  // separately. In the second frame d is back between a and b, not at the end.
  EXPECT_EQ(log, (Log{"physics c", "physics a", "physics b", "physics e", "process c", "process a",
                      "process d", "physics c", "physics a", "physics d", "physics b", "physics e",
                      "process c", "process a", "process d"}));
}

TEST(SceneTreeDeferred, RunsAtTheEndOfTheFrameInOrderIncludingCallsItQueues) {
  SceneTree tree;
  std::vector<int> order;
  tree.call_deferred([&] {
    order.push_back(1);
    // Queued while the calls are being run, so it lands behind the 2 already waiting and still
    // runs in the same frame.
    tree.call_deferred([&] { order.push_back(3); });
  });
  tree.call_deferred([&] { order.push_back(2); });
  EXPECT_TRUE(order.empty());
  tree.run_ticks(1);
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
  tree.run_ticks(1);
  EXPECT_EQ(order.size(), 3u) << "each call runs once";
}

TEST(SceneTreeDeferred, ACallThatRequeuesItselfForeverDoesNotHangTheFrame) {
  SceneTree tree;
  int runs = 0;
  // The lambda holds again by reference and queues it anew on each run, so the variable has to
  // outlive both run_ticks() calls.
  std::function<void()> again = [&] {
    ++runs;
    tree.call_deferred(again);
  };
  tree.call_deferred(again);
  tree.run_ticks(1);
  // How many runs fit in one frame is left open; the test needs more than one, and needs the frame
  // to return.
  const int first_frame = runs;
  EXPECT_GT(first_frame, 1);
  tree.run_ticks(1);
  EXPECT_GT(runs, first_frame) << "what is left runs in the next frame";
}

TEST(SceneTreeDeferred, WorkersHandResultsToTheMainThread) {
  SceneTree tree;
  const std::thread::id main_id = std::this_thread::get_id();
  constexpr int kWorkers = 4, kCalls = 200;
  // One list per worker, without a lock: the posted calls do the appending, and all_on_main checks
  // that they run on the main thread.
  std::vector<std::vector<int>> seen(kWorkers);
  bool all_on_main = true;
  {
    Worker workers[kWorkers];
    for (int w = 0; w < kWorkers; ++w) {
      workers[w].start([&, w] {
        for (int i = 0; i < kCalls; ++i) {
          // w and i are copied because the call may run long after the loop has moved on.
          tree.call_deferred([&, w, i] {
            all_on_main &= std::this_thread::get_id() == main_id;
            seen[w].push_back(i);
          });
        }
      });
    }
    // Frames may run while the workers still post.
    tree.run_ticks(3);
    // Once a worker is joined, all its calls have been posted, so a later frame can pick up the
    // rest.
    for (Worker& w : workers) {
      w.join();
      EXPECT_FALSE(w.is_alive());
      EXPECT_FALSE(w.is_started());
    }
  }
  // Has to deliver whatever part of the 800 calls the three earlier frames missed.
  tree.run_ticks(1);
  EXPECT_TRUE(all_on_main);
  for (int w = 0; w < kWorkers; ++w) {
    ASSERT_EQ(seen[w].size(), static_cast<std::size_t>(kCalls));
    // The order is checked within one worker; how the workers' calls interleave is free.
    for (int i = 0; i < kCalls; ++i)
      EXPECT_EQ(seen[w][i], i) << "worker " << w;
  }
}

TEST(SceneTreeDeferred, WorkerStartedAgainFinishesTheFirstJobFirst) {
  Worker worker;
  EXPECT_FALSE(worker.is_started());
  worker.join();  // nothing to wait for
  std::atomic<int> done{0};
  // A plain int is enough here, because it is read after join().
  int seen_by_second = -1;
  worker.start([&] { done = 1; });
  EXPECT_TRUE(worker.is_started());
  // start() on a started worker has to let the first job end before the second begins; side by
  // side, the second could still read 0.
  worker.start([&] { seen_by_second = done.load(); });
  worker.join();
  EXPECT_EQ(seen_by_second, 1);
}

// ---- input routing

class SceneTreeInput : public ::testing::Test {
 protected:
  // Builds root with a, its child a1, and b, and gives the interface and the picker handlers that
  // log their turn.
  void SetUp() override {
    a = tree.root()->make_child<Recorder>("a", &log);
    a1 = a->make_child<Recorder>("a1", &log);
    b = tree.root()->make_child<Recorder>("b", &log);
    for (Recorder* r : {a, a1, b})
      r->log_ticks = false;
    // The answer decides the rest of the route: true ends the event at the interface, false lets
    // it go on to the unhandled pass.
    tree.set_gui_input_handler([&](const InputEvent&) {
      log.push_back("gui");
      return gui_consumes;
    });
    tree.set_pick_handler([&](const InputEvent&) {
      log.push_back("pick");
      return true;
    });
    log.clear();
  }
  // Declared before tree and so destroyed after it: nodes still log their exit lines while the
  // tree goes down.
  Log log;
  SceneTree tree;
  Recorder *a, *a1, *b;
  bool gui_consumes = false;
};

// Nodes are asked in reverse tree order, b, a1, a, so a child hears an event before its parent, in
// both passes.
TEST_F(SceneTreeInput, LastNodesFirstThenInterfaceThenUnhandledThenPicker) {
  tree.dispatch_input(InputEvent::make_key('x', true));
  EXPECT_EQ(log,
            (Log{"input b", "input a1", "input a", "gui", "unhandled b", "unhandled a1", "unhandled a"}));
  log.clear();
  tree.dispatch_input(InputEvent::make_motion({1, 1}, {1, 0}));
  EXPECT_EQ(log.back(), "pick") << "only pointer events reach the picker";
}

TEST_F(SceneTreeInput, HandledInputStopsWhereItWasConsumed) {
  // Marking the event handled in a1 keeps it from a, from the interface and from everything later.
  a1->input_hook = [&](Recorder&, const InputEvent&) { tree.set_input_as_handled(); };
  tree.dispatch_input(InputEvent::make_mouse_button(MouseButton::Left, true, {3, 4}));
  EXPECT_EQ(log, (Log{"input b", "input a1"}));
  EXPECT_TRUE(tree.is_input_handled());

  a1->input_hook = nullptr;
  // The handled mark belongs to one event: this second one passes a1 and a again and ends at the
  // interface, which now consumes it.
  gui_consumes = true;
  log.clear();
  tree.dispatch_input(InputEvent::make_mouse_button(MouseButton::Left, false, {3, 4}));
  EXPECT_EQ(log, (Log{"input b", "input a1", "input a", "gui"}));
}

TEST_F(SceneTreeInput, PausedWorldHearsNothingButTheInterfaceAndAlwaysNodesDo) {
  // The click reaches b and the interface, while a, a1 and the picker are left out by the pause.
  b->set_process_mode(ProcessMode::Always);
  tree.set_paused(true);
  tree.dispatch_input(InputEvent::make_mouse_button(MouseButton::Left, true, {3, 4}));
  EXPECT_EQ(log, (Log{"input b", "gui", "unhandled b"}));
}

TEST_F(SceneTreeInput, QueuedEventsArriveInOrderOnTheNextFrame) {
  std::vector<int> keys;
  b->input_hook = [&](Recorder&, const InputEvent& e) {
    keys.push_back(e.key);
    // Queued while handling: it waits for the following frame.
    if (e.key == 'a')
      tree.push_input(InputEvent::make_key('z', true));
  };
  for (int k : {'a', 'b', 'c'})
    tree.push_input(InputEvent::make_key(k, true));
  // Takes the three events queued before it began; the 'z' pushed while handling 'a' is left for
  // the next frame.
  tree.run_ticks(1);
  EXPECT_EQ(keys, (std::vector<int>{'a', 'b', 'c'}));
  tree.run_ticks(1);
  EXPECT_EQ(keys, (std::vector<int>{'a', 'b', 'c', 'z'}));
}

// ---- steppers

TEST(SceneTreeSteppers, RunAfterTheNodesEachTickAndMayRemoveThemselves) {
  SceneTree tree;
  std::vector<std::string> calls;
  int self_removing = 0;
  // The id is known only after this call returns, so the step holds the variable by reference and
  // reads it when it runs.
  self_removing = tree.add_physics_stepper([&](double) {
    calls.push_back("once");
    tree.remove_physics_stepper(self_removing);
  });
  // The list has two entries right after this step's first run, so "late" is registered exactly
  // once, in tick one, and is first called in tick two.
  tree.add_physics_stepper([&](double d) {
    EXPECT_DOUBLE_EQ(d, SceneTree::kPhysicsDelta);
    calls.push_back("always");
    // Registering from inside a step must not disturb the step.
    if (calls.size() == 2)
      tree.add_physics_stepper([&](double) { calls.push_back("late"); });
  });
  const int removed = tree.add_physics_stepper([&](double) { calls.push_back("removed"); });
  tree.remove_physics_stepper(removed);
  tree.run_ticks(2);
  EXPECT_EQ(calls, (std::vector<std::string>{"once", "always", "always", "late"}));
}

// ---- pause, quit, focus

TEST(SceneTreePause, PausableNodesAndSteppersStopAlwaysNodesGoOn) {
  SceneTree tree;
  auto* world = tree.root()->make_child<Recorder>("world", nullptr);
  auto* ui = tree.root()->make_child<Recorder>("ui", nullptr);
  ui->set_process_mode(ProcessMode::Always);
  auto* panel = ui->make_child<Recorder>("panel", nullptr);  // inherits Always
  auto* held = ui->make_child<Recorder>("held", nullptr);    // pauses under an Always parent
  held->set_process_mode(ProcessMode::Pausable);
  auto* held_child = held->make_child<Recorder>("held_child", nullptr);  // inherits Pausable
  int steps = 0;
  tree.add_physics_stepper([&](double) { ++steps; });

  tree.set_paused(true);
  tree.run_ticks(3);
  struct Expect {
    Recorder* node;
    int calls;
  };
  // Three paused ticks give three calls or none. A node without a mode of its own follows its
  // parent: panel goes on with ui, held_child stops with held.
  for (const Expect& e :
       {Expect{world, 0}, Expect{ui, 3}, Expect{panel, 3}, Expect{held, 0}, Expect{held_child, 0}}) {
    EXPECT_EQ(e.node->physics_calls, e.calls) << e.node->name();
    EXPECT_EQ(e.node->idle_calls, e.calls) << e.node->name();
  }
  EXPECT_EQ(steps, 0);
  EXPECT_FALSE(world->can_process());

  // The paused ticks are not made up for: two more ticks give world exactly two calls.
  tree.set_paused(false);
  tree.run_ticks(2);
  EXPECT_EQ(world->physics_calls, 2);
  EXPECT_EQ(held_child->idle_calls, 2);
  EXPECT_EQ(steps, 2);

  // Switched-off hooks stay off, paused or not.
  world->set_physics_process(false);
  world->set_process(false);
  tree.run_ticks(1);
  EXPECT_EQ(world->physics_calls, 2);
  EXPECT_EQ(world->idle_calls, 2);
  // A node outside a tree cannot process.
  EXPECT_FALSE(Node("loose").can_process());
}

TEST(SceneTreeQuit, QuitRequestStopsTheRunAndKeepsTheExitCode) {
  SceneTree tree;
  EXPECT_FALSE(tree.quit_requested());
  EXPECT_EQ(tree.exit_code(), 0);
  auto* r = tree.root()->make_child<Recorder>("r", nullptr);
  // The counter already includes the running tick when hooks are called, so the request falls in
  // the third frame and the remaining seven never run.
  r->physics_hook = [&](Recorder&) {
    if (tree.physics_frames() == 3)
      tree.quit(7);
  };
  tree.run_ticks(10);
  EXPECT_TRUE(tree.quit_requested());
  EXPECT_EQ(tree.exit_code(), 7);
  EXPECT_EQ(tree.process_frames(), 3u) << "the frame that asked to quit still finishes";
  EXPECT_EQ(r->idle_calls, 3);
}

TEST(SceneTreeQuit, TheCloseButtonGoesToItsHandlerWhoseOwnerAloneDropsIt) {
  SceneTree tree;
  int asked = 0;
  bool answer = true;
  // Their values play no part; the addresses tell one owner from another.
  int owner = 0, other = 0;
  tree.set_close_request_handler(&owner, [&] {
    ++asked;
    return answer;
  });
  tree.request_close();
  EXPECT_EQ(asked, 1);
  EXPECT_FALSE(tree.quit_requested()) << "the handler answered it";
  tree.clear_close_request_handler(&other);
  tree.request_close();
  EXPECT_EQ(asked, 2) << "only the owner drops its handler";
  // From here the handler returns false, which hands the decision back to the tree, and the tree
  // quits with code 0.
  answer = false;
  tree.request_close();
  EXPECT_TRUE(tree.quit_requested()) << "a declined request ends the run";
  EXPECT_EQ(tree.exit_code(), 0);

  SceneTree plain;
  plain.set_close_request_handler(&owner, [&] { return true; });
  plain.clear_close_request_handler(&owner);
  plain.request_close();
  EXPECT_TRUE(plain.quit_requested()) << "without a handler the run ends";
}

TEST(SceneTreeFocus, EveryNodeHearsFocusChangesEvenWhilePaused) {
  Log log;
  SceneTree tree;
  // make_child() returns the new child, so the chained call puts a1 under a, not beside it.
  tree.root()->make_child<Recorder>("a", &log)->make_child<Recorder>("a1", &log);
  // A Pausable node in a paused tree gets no ticks, which makes b the node to prove that focus
  // news comes through.
  tree.root()->make_child<Recorder>("b", &log)->set_process_mode(ProcessMode::Pausable);
  tree.input().action_press(action::MoveUp);
  tree.set_paused(true);

  log.clear();
  tree.notify_focus(false);
  // Focus goes in tree order, parents first, the reverse of the input order.
  EXPECT_EQ(log, (Log{"focus_out a", "focus_out a1", "focus_out b"}));
  EXPECT_FALSE(tree.has_focus());
  EXPECT_FALSE(tree.input().is_action_pressed(action::MoveUp)) << "held actions let go when focus goes";

  log.clear();
  tree.notify_focus(true);
  EXPECT_EQ(log, (Log{"focus_in a", "focus_in a1", "focus_in b"}));
  EXPECT_TRUE(tree.has_focus());
}

TEST(SceneTreeLifetime, DestroyingTheTreeRunsEveryExitHook) {
  Log log;
  {
    // The inner scope ends the tree while log is still there to read. Children leave before their
    // parents, and the call still queued is dropped instead of run.
    SceneTree tree;
    tree.root()->make_child<Recorder>("a", &log)->make_child<Recorder>("a1", &log);
    tree.call_deferred([&] { log.push_back("never"); });
    log.clear();
  }
  EXPECT_EQ(log, (Log{"exit a1", "exit a"}));
}

}  // namespace
}  // namespace engine

// Timer nodes on the virtual clock: how many timeouts a wait gives over a run
// of ticks, one-shot and repeating, autostart, stop and restart, and pausing.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/print.h"
#include "engine/core/scene_tree.h"
#include "engine/core/timer.h"

namespace engine {
namespace {

// Runs Timer nodes in a tree whose clock moves a sixtieth of a second per tick, so that a wait
// turns into a whole number of ticks: 0.5 s is 30, 1.5 s is 90. Callbacks connected to the timeout
// signal count the firings, and in some tests they restart, stop or free the timer from within.
// Counting needs a started timer inside a tree, and a pause holds it unless its mode is Always.
TEST(TimerCount, TimeoutsOverARunOfTicks) {
  struct Case {
    double wait;
    bool one_shot;
    Timer::Callback callback;
    int ticks;
    int timeouts;
  };
  // A wait ends on its last tick, not one later: 1.0 s gives nothing in 59 ticks and one timeout
  // in 60. The long rows catch rounding: 0.1 s is 6 ticks, so 600 ticks give 100 timeouts, while
  // one tick too many per wait would give 85.
  const Case cases[] = {
      {1.0, false, Timer::Callback::Idle, 59, 0},    {1.0, false, Timer::Callback::Idle, 60, 1},
      {0.5, false, Timer::Callback::Idle, 60, 2},    {0.5, true, Timer::Callback::Idle, 60, 1},
      {0.25, false, Timer::Callback::Idle, 120, 8},  {1.0 / 60, false, Timer::Callback::Idle, 10, 10},
      {1.5, true, Timer::Callback::Idle, 600, 1},    {0.1, false, Timer::Callback::Idle, 600, 100},
      {0.5, false, Timer::Callback::Physics, 60, 2}, {2.0, true, Timer::Callback::Physics, 119, 0},
  };
  for (const Case& k : cases) {
    SceneTree tree;
    auto* t = tree.root()->make_child<Timer>("t", k.wait, k.one_shot);
    t->set_callback(k.callback);
    int timeouts = 0;
    t->timeout.connect([&] { ++timeouts; });
    t->start();
    tree.run_ticks(k.ticks);
    EXPECT_EQ(timeouts, k.timeouts) << "wait " << k.wait << (k.one_shot ? " one-shot" : " repeating")
                                    << " over " << k.ticks << " ticks";
    // A one-shot stops by firing, so the 2.0 s one is still running after 119 ticks.
    EXPECT_EQ(t->is_stopped(), k.one_shot && k.timeouts > 0) << "wait " << k.wait;
  }
}

TEST(TimerCount, FiresOnTheTickTheVirtualClockReachesTheWait) {
  SceneTree tree;
  auto* t = tree.root()->make_child<Timer>("finished_timer", 1.5, true);
  // Zero stands for "not fired yet".
  std::uint64_t fired_at = 0;
  t->timeout.connect([&] { fired_at = tree.ticks_msec(); });
  t->start();
  tree.run_ticks(89);
  EXPECT_EQ(fired_at, 0u);
  EXPECT_NEAR(t->time_left(), 1.0 / 60, 1e-9);
  tree.run_ticks(1);
  // 90 ticks are 1500 ms, so the clock already includes the current tick when the timeout is sent.
  EXPECT_EQ(fired_at, 1500u);
  EXPECT_DOUBLE_EQ(t->time_left(), 0.0);
}

TEST(TimerControl, AutostartStartsOnReadyOtherwiseTheTimerWaits) {
  SceneTree tree;
  auto* manual = tree.root()->make_child<Timer>("manual", 0.5);
  auto automatic = std::make_unique<Timer>("auto", 0.5);
  // Set before the timer joins the tree, since autostart acts on ready. The raw pointer is kept
  // because add_child() takes the ownership.
  automatic->set_autostart(true);
  Timer* a = automatic.get();
  EXPECT_TRUE(a->is_stopped()) << "autostart waits for the tree";
  tree.root()->add_child(std::move(automatic));
  int manual_count = 0, auto_count = 0;
  manual->timeout.connect([&] { ++manual_count; });
  a->timeout.connect([&] { ++auto_count; });
  EXPECT_FALSE(a->is_stopped());
  EXPECT_TRUE(manual->is_stopped());
  tree.run_ticks(60);
  EXPECT_EQ(manual_count, 0);
  EXPECT_EQ(auto_count, 2);
}

TEST(TimerControl, StopHoldsAndStartBeginsAFullWaitAgain) {
  SceneTree tree;
  auto* t = tree.root()->make_child<Timer>("t", 1.0);
  int timeouts = 0;
  t->timeout.connect([&] { ++timeouts; });
  t->start();
  tree.run_ticks(50);
  t->stop();
  EXPECT_TRUE(t->is_stopped());
  EXPECT_DOUBLE_EQ(t->time_left(), 0.0);
  tree.run_ticks(100);
  EXPECT_EQ(timeouts, 0);

  t->start();
  // Had stop() kept the 10 ticks that were left, the timeout would have come within these 59.
  tree.run_ticks(59);
  EXPECT_EQ(timeouts, 0) << "a restart counts the whole wait again";
  tree.run_ticks(1);
  EXPECT_EQ(timeouts, 1);

  // Restarting part-way also begins a full wait; a positive argument replaces it.
  tree.run_ticks(30);
  // The wait under way had 30 ticks to go; it is given up, and 120 are counted from here.
  t->start(2.0);
  EXPECT_DOUBLE_EQ(t->wait_time(), 2.0);
  tree.run_ticks(119);
  EXPECT_EQ(timeouts, 1);
  tree.run_ticks(1);
  EXPECT_EQ(timeouts, 2);
}

TEST(TimerControl, AWaitOfZeroIsRefusedWithALine) {
  PrintCapture out;
  SceneTree tree;
  auto* t = tree.root()->make_child<Timer>("bad_timer", 0.0);
  t->start();
  EXPECT_TRUE(t->is_stopped());
  // An argument that is not positive does not help: the start is refused again, with a second
  // line.
  t->start(-3);
  EXPECT_TRUE(t->is_stopped());
  EXPECT_EQ(out.lines().size(), 2u);
  EXPECT_EQ(out.lines()[0], "[core] warning: Timer bad_timer: wait time must be above 0");
}

TEST(TimerControl, RestartAndStopFromTheTimeoutItself) {
  SceneTree tree;
  // A one-shot started again from its own timeout keeps going.
  auto* again = tree.root()->make_child<Timer>("again", 0.5, true);
  int again_count = 0;
  again->timeout.connect([&] {
    // Restarts after the first and second timeouts but not the third, so three firings take 90 of
    // the 300 ticks.
    if (++again_count < 3)
      again->start();
  });
  // A repeating timer stopped from its timeout fires once.
  auto* once = tree.root()->make_child<Timer>("once", 0.5);
  int once_count = 0;
  // The stop has to win over the repeat that would otherwise follow this timeout.
  once->timeout.connect([&] {
    ++once_count;
    once->stop();
  });
  again->start();
  once->start();
  tree.run_ticks(300);
  EXPECT_EQ(again_count, 3);
  EXPECT_EQ(once_count, 1);
}

TEST(TimerPause, PausedTimersHoldAlwaysTimersGoOn) {
  SceneTree tree;
  auto* world = tree.root()->make_child<Timer>("world", 0.5);
  auto* ui = tree.root()->make_child<Timer>("ui", 0.5);
  ui->set_process_mode(ProcessMode::Always);
  int world_count = 0, ui_count = 0;
  world->timeout.connect([&] { ++world_count; });
  ui->timeout.connect([&] { ++ui_count; });
  world->start();
  ui->start();
  tree.run_ticks(15);
  tree.set_paused(true);
  // ui has run 15 + 600 ticks, or 20 waits of 30 and a half; world still has 15 ticks to go.
  tree.run_ticks(600);
  EXPECT_EQ(world_count, 0);
  EXPECT_EQ(ui_count, 20);
  EXPECT_NEAR(world->time_left(), 0.25, 1e-9) << "the paused span does not count";
  tree.set_paused(false);
  tree.run_ticks(15);
  EXPECT_EQ(world_count, 1);
}

TEST(TimerLifetime, ATimerMayBeFreedFromItsOwnTimeout) {
  SceneTree tree;
  // The game's short-lived timers free themselves when they fire.
  auto* queued = tree.root()->make_child<Timer>("target_position_timer", 0.5, true);
  int queued_count = 0;
  queued->timeout.connect([&] {
    ++queued_count;
    queued->queue_free();
  });
  queued->start();
  // Taken out at once from the timeout.
  auto* dropped = tree.root()->make_child<Timer>("add_timer", 0.25, true);
  int dropped_count = 0;
  // remove_child() hands back the owning pointer and reset() destroys the timer in the middle of
  // its own signal. The count comes first, and neither this callback nor the timer may touch the
  // timer afterwards.
  dropped->timeout.connect([&] {
    ++dropped_count;
    tree.root()->remove_child(dropped).reset();
  });
  dropped->start();
  tree.run_ticks(60);
  EXPECT_EQ(queued_count, 1);
  EXPECT_EQ(dropped_count, 1);
  EXPECT_EQ(tree.root()->child_count(), 0u);
}

}  // namespace
}  // namespace engine

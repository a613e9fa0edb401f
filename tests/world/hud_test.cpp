// The HUD's progress model on the interface layer: the percentage rule, the
// count, the finish at 100 %, the clock's start and ticks, and the texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/core/timer.h"
#include "engine/ui/label.h"
#include "tests/support/world_fixture.h"

namespace drift {
namespace {

TEST(HudPercentage, RoundsHalvesAwayFromZeroWithinZeroToHundred) {
  struct Case {
    std::int64_t completed, total, percentage;
  };
  for (const Case& c : {Case{1, 8, 13}, Case{7, 8, 88}, Case{2, 3, 67}, Case{8, 8, 100}, Case{1, 200, 1},
                        Case{199, 200, 100}, Case{0, 5, 0}, Case{-1, 5, 0}, Case{3, 0, 0}}) {
    EXPECT_EQ(UI::percentage_of(c.completed, c.total), c.percentage) << c.completed << " of " << c.total;
  }
}

TEST(HudPercentage, BelowTwoHundredPiecesOnlyTheLastOneReachesAHundred) {
  for (std::int64_t total = 1; total < 200; ++total) {
    EXPECT_LT(UI::percentage_of(total - 1, total), 100) << total;
    EXPECT_EQ(UI::percentage_of(total, total), 100) << total;
  }
}

class HudTest : public testing::WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    world_ = loaded_world();
    ASSERT_NE(world_, nullptr);
    ui_ = world_->ui();
    ASSERT_NE(ui_, nullptr);
  }
  Universe* world_ = nullptr;
  UI* ui_ = nullptr;
};

TEST_F(HudTest, EachPlacementCountsAndTheLastFinishesThePuzzle) {
  global()->set_progress("current", 5);
  ui_->total_fragments = 3;
  ui_->resetTimer();
  ui_->start_counting();
  ui_->fragment_placed();
  EXPECT_EQ(ui_->completed_percentage, 33);
  EXPECT_NE(std::find(console_.lines().begin(), console_.lines().end(), "completed  / total: 1 / 3"),
            console_.lines().end());
  EXPECT_NE(std::find(console_.lines().begin(), console_.lines().end(), "progress updated: 33"),
            console_.lines().end());
  ui_->fragment_displaced();
  ui_->fragment_displaced();  // never below zero
  EXPECT_EQ(ui_->completed_fragments, 0);
  for (int i = 0; i < 3; ++i)
    ui_->fragment_placed();
  EXPECT_EQ(ui_->completed_percentage, 100);
  EXPECT_TRUE(ui_->puzzle_finished);
  EXPECT_FALSE(ui_->puzzle_in_progress);
  EXPECT_NE(ui_->get_node_or_null("finished_timer"), nullptr);
  EXPECT_EQ(ui_->progress_text(), "Puzzle 5\n100% complete\n00:00:00");
}

TEST_F(HudTest, TheClockTicksEverySecondOnceStartedAndResetStopsIt) {
  ui_->resetTimer();
  ui_->resetTimer();
  int timers = 0;
  for (engine::Node* child : ui_->children())
    timers += child->name().rfind("update_timer", 0) == 0;
  EXPECT_EQ(timers, 1);
  ui_->start_counting();
  tree_.run_ticks(60 * 65);
  ASSERT_TRUE(ui_->elapsed_time.has_value());
  // The last tick came within a second of now, 65 s after the start.
  EXPECT_GE(*ui_->elapsed_time, 64000);
  EXPECT_LE(*ui_->elapsed_time, 65000);
  EXPECT_EQ(ui_->puzzle_time, Global::format_time(ui_->elapsed_time));
  EXPECT_EQ(ui_->puzzle_time.substr(0, 6), "00:01:");
  ui_->resetTimer();
  const auto stopped = ui_->elapsed_time;
  tree_.run_ticks(120);
  EXPECT_EQ(ui_->elapsed_time, stopped);
}

TEST_F(HudTest, ALoadShowsTheLevelAndZeroWhateverTheSettings) {
  global()->set_progress("current", 7);
  global()->settings.set("percentage", false);
  global()->settings.set("timer", false);
  ui_->displayPercentage(0);
  EXPECT_EQ(ui_->progress_text(), "Puzzle 7\n0% complete");
  ui_->displayPercentageAndTimer();
  EXPECT_EQ(ui_->progress_text(), "Puzzle 7");
  world_->super_puzzle_active = true;
  ui_->displayPercentage(0);
  EXPECT_EQ(ui_->progress_text(), "Super Puzzle ");
}

}  // namespace
}  // namespace drift

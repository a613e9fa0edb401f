// The HUD's progress model on the interface layer: the percentage rule, the
// count, the finish at 100 %, the clock's start and ticks, and the texts;
// then the HUD in play through its buttons: the finish view, the pause and
// the paused spans, the menu button while paused.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/core/timer.h"
#include "engine/ui/label.h"
#include "tests/support/interface_fixture.h"
#include "universe/global.h"

namespace drift {
namespace {

TEST(HudPercentage, RoundsHalvesAwayFromZeroWithinZeroToHundred) {
  struct Case {
    std::int64_t completed, total, percentage;
  };
  // Halves go up: 1 of 8 is 12.5 and gives 13, 1 of 200 is 0.5 and gives 1. A count below zero
  // gives 0, and so does a total of zero, which must not be divided by.
  for (const Case& c : {Case{1, 8, 13}, Case{7, 8, 88}, Case{2, 3, 67}, Case{8, 8, 100}, Case{1, 200, 1},
                        Case{199, 200, 100}, Case{0, 5, 0}, Case{-1, 5, 0}, Case{3, 0, 0}}) {
    EXPECT_EQ(UI::percentage_of(c.completed, c.total), c.percentage) << c.completed << " of " << c.total;
  }
}

// With one piece missing the share is 100 − 100/total. Below 200 pieces the gap is more than half
// a percent, so 198 of 199 (99.497) still rounds to 99; at 200 it is exactly 99.5 and rounds to
// 100.
TEST(HudPercentage, BelowTwoHundredPiecesOnlyTheLastOneReachesAHundred) {
  for (std::int64_t total = 1; total < 200; ++total) {
    EXPECT_LT(UI::percentage_of(total - 1, total), 100) << total;
    EXPECT_EQ(UI::percentage_of(total, total), 100) << total;
  }
}

class HudTest : public testing::WorldFixture {
 protected:
  // A failed ASSERT here keeps the test body from running, so the tests use world_ and ui_ without
  // checking them again.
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
  // One piece is placed, so the second call would take the count to −1. If it did, the three
  // placements below would reach only 2 of 3 and the puzzle would not finish.
  ui_->fragment_displaced();
  ui_->fragment_displaced();  // never below zero
  EXPECT_EQ(ui_->completed_fragments, 0);
  for (int i = 0; i < 3; ++i)
    ui_->fragment_placed();
  EXPECT_EQ(ui_->completed_percentage, 100);
  EXPECT_TRUE(ui_->puzzle_finished);
  EXPECT_FALSE(ui_->puzzle_in_progress);
  EXPECT_NE(ui_->get_node_or_null("finished_timer"), nullptr);
  // No tick has run since start_counting, so the clock line still reads zero.
  EXPECT_EQ(ui_->progress_text(), "Puzzle 5\n100% complete\n00:00:00");
}

TEST_F(HudTest, TheClockTicksEverySecondOnceStartedAndResetStopsIt) {
  ui_->resetTimer();
  ui_->resetTimer();
  int timers = 0;
  // Matching by prefix also counts a second timer whose name carries a suffix, which a lookup of
  // the exact name would miss.
  for (engine::Node* child : ui_->children())
    timers += child->name().rfind("update_timer", 0) == 0;
  EXPECT_EQ(timers, 1);
  ui_->start_counting();
  // 60 ticks make one second, so this is 65 s of play.
  tree_.run_ticks(60 * 65);
  ASSERT_TRUE(ui_->elapsed_time.has_value());
  // The last tick came within a second of now, 65 s after the start.
  EXPECT_GE(*ui_->elapsed_time, 64000);
  EXPECT_LE(*ui_->elapsed_time, 65000);
  EXPECT_EQ(ui_->puzzle_time, Global::format_time(ui_->elapsed_time));
  // The seconds are left out because the last tick may fall on either side of 65 s.
  EXPECT_EQ(ui_->puzzle_time.substr(0, 6), "00:01:");
  ui_->resetTimer();
  // The value is taken after the reset, whatever it is. Two further seconds would change it if the
  // clock were still running.
  const auto stopped = ui_->elapsed_time;
  tree_.run_ticks(120);
  EXPECT_EQ(ui_->elapsed_time, stopped);
}

TEST_F(HudTest, ALoadShowsTheLevelAndZeroWhateverTheSettings) {
  global()->set_progress("current", 7);
  global()->settings.set("percentage", false);
  global()->settings.set("timer", false);
  // displayPercentage shows its line even with the setting off, while displayPercentageAndTimer
  // below obeys both settings and leaves only the title.
  ui_->displayPercentage(0);
  EXPECT_EQ(ui_->progress_text(), "Puzzle 7\n0% complete");
  ui_->displayPercentageAndTimer();
  EXPECT_EQ(ui_->progress_text(), "Puzzle 7");
  // With the flag set, the same call drops both the level number and the percentage line.
  world_->super_puzzle_active = true;
  ui_->displayPercentage(0);
  EXPECT_EQ(ui_->progress_text(), "Super Puzzle ");
}

// The HUD in play: level 1 started through the menu's Play and the panel's Start.
class HudPlayTest : public testing::InterfaceFixture {
 protected:
  void SetUp() override {
    InterfaceFixture::SetUp();
    world_ = open_world(platform());
    ASSERT_NE(world_, nullptr);
  }
  // A derived fixture picks its platform here. SetUp runs after construction, so its call reaches
  // the override.
  virtual std::string platform() const { return ""; }
  // A failed ASSERT leaves only this helper: the calling test goes on, with the failure recorded.
  void start_level_one() {
    click("ButtonPlay");
    ASSERT_TRUE(shows("PuzzleStartFinished"));
    click("ButtonStart");
    ASSERT_TRUE(ui_->puzzle_in_progress);
  }
  // Cuts the text at each line break. What follows the last break is added after the loop, so the
  // result has at least one entry, and front() and back() need no check for empty.
  std::vector<std::string> hud_lines() const {
    std::vector<std::string> lines;
    std::string text = ui_->progress_text();
    for (std::size_t at; (at = text.find('\n')) != std::string::npos; text.erase(0, at + 1))
      lines.push_back(text.substr(0, at));
    lines.push_back(text);
    return lines;
  }
  Universe* world_ = nullptr;
};

TEST_F(HudPlayTest, EachPlacedPieceShowsItsShareAndTheLastOpensTheFinishViewOneAndAHalfSecondsLater) {
  start_level_one();
  // The level's own count is replaced after the start, so the shares are known: 1 of 8 is 12.5 %,
  // 7 of 8 is 87.5 %.
  ui_->total_fragments = 8;
  struct Step {
    int placed;
    const char* line;
  };
  int placed = 0;
  for (const Step& step : {Step{1, "13% complete"}, Step{7, "88% complete"}, Step{8, "100% complete"}}) {
    // Step.placed is a running total, so the three steps place 1, 6 and 1 pieces.
    while (placed < step.placed) {
      ui_->fragment_placed();
      ++placed;
    }
    const auto lines = hud_lines();
    ASSERT_EQ(lines.size(), 3u) << ui_->progress_text();
    EXPECT_EQ(lines[0], "Puzzle 1");
    EXPECT_EQ(lines[1], step.line);
  }
  EXPECT_FALSE(ui_->puzzle_in_progress);
  EXPECT_TRUE(ui_->puzzle_finished);
  // The two waits, 1.4 s and then 1.6 s in all, fall on either side of the 1.5 s delay.
  run_seconds(1.4);
  EXPECT_FALSE(shows("PuzzleStartFinished")) << "the finish view waits 1.5 s";
  run_seconds(0.2);
  ASSERT_TRUE(shows("PuzzleStartFinished"));
  EXPECT_TRUE(shows("ButtonNext"));
  EXPECT_FALSE(button("ButtonNext")->is_disabled());
  EXPECT_FALSE(shows("ButtonStart"));
  EXPECT_EQ(panel()->description_text(), "Well done!");
  EXPECT_TRUE(button("MenuButton")->is_disabled()) << "the panel is answered first";
}

TEST_F(HudPlayTest, APuzzleFinishedBeforeTheFirstTickAfterItsStartTakesZero) {
  click("ButtonPlay");
  ui_->total_fragments = 2;
  click("ButtonStart");
  // No frame runs between the start and the last piece: no tick can come between.
  ui_->fragment_placed();
  ui_->fragment_placed();
  run_seconds(1.6);
  ASSERT_TRUE(shows("PuzzleStartFinished"));
  // The result is an optional: a time that was never recorded would be empty and would not equal
  // 0.
  EXPECT_EQ(global()->get_best_time("1"), 0);
}

TEST_F(HudPlayTest, APuzzleTakesTheTimeOfTheLastTickBeforeItsFinish) {
  start_level_one();
  ui_->total_fragments = 1;
  const auto started = static_cast<std::int64_t>(tree_.ticks_msec());
  // Stops between two ticks: the last came at about 61 s, so the recorded time must lie above 60.7
  // s and at most at 61.7 s.
  run_seconds(61.7);
  const auto finished = static_cast<std::int64_t>(tree_.ticks_msec());
  ui_->fragment_placed();
  // Passes the delay of the finish view. A clock that ran on after the finish would tick in this
  // span and break the upper bound below.
  run_seconds(1.6);
  const auto best = global()->get_best_time("1");
  ASSERT_TRUE(best.has_value());
  EXPECT_LE(*best, finished - started);
  EXPECT_GT(*best, finished - started - 1000);
  EXPECT_EQ(hud_lines().back().substr(0, 6), "00:01:");
}

TEST_F(HudPlayTest, TheSuperPuzzleShowsItsOwnFirstLineAndFinishesInItsOwnPanel) {
  click("ButtonPlay");
  click("ButtonStart");
  world_->loadSuperPuzzle();
  EXPECT_EQ(ui_->progress_text(), "Super Puzzle ");
  // The super puzzle is loaded directly, without its start button, so the clock is started by
  // hand.
  ui_->start_counting();
  // Long enough for one tick, which must not put the level's title back.
  run_seconds(1.1);
  EXPECT_EQ(hud_lines().front(), "Super Puzzle ");
  ui_->total_fragments = 1;
  ui_->fragment_placed();
  run_seconds(1.6);
  EXPECT_TRUE(shows("SuperPuzzle"));
  EXPECT_FALSE(shows("PuzzleStartFinished"));
  // Its result view: the time recorded and ranked in the grid, the start button offers another go.
  ASSERT_TRUE(ui_->elapsed_time.has_value());
  // ASSERT, because front() on an empty list is undefined.
  ASSERT_EQ(global()->super_best_times.size(), 1u);
  EXPECT_EQ(global()->super_best_times.front().as_int(), *ui_->elapsed_time);
  // A missing control or one of another type gives a text that fails the comparison readably,
  // instead of a null dereference.
  const auto text = [this](const char* path) {
    const auto* label = dynamic_cast<const engine::Label*>(control(path));
    return label ? label->text() : "<no label>";
  };
  EXPECT_EQ(text("SuperPuzzle/Layout/HighscoreTable/GridContainer/Label_1_2"),
            Global::format_time(*ui_->elapsed_time));
  EXPECT_EQ(text("SuperPuzzle/Layout/Subtitle").substr(0, 10), "Well done!");
  EXPECT_EQ(button("SuperPuzzle/Layout/Buttons/ButtonStart")->text(), "Try again");
}

TEST_F(HudPlayTest, TheListOpenedFromTheHudThenAFocusLossCountsThePausedSpanOnce) {
  start_level_one();
  run_seconds(2);
  const auto paused_at = static_cast<std::int64_t>(tree_.ticks_msec());
  click("PuzzleButton");
  EXPECT_TRUE(tree_.paused());
  EXPECT_TRUE(shows("PuzzleList"));
  run_seconds(3);
  tree_.notify_focus(false);  // a second pause over the first
  EXPECT_TRUE(shows("Menu_mobile"));
  run_seconds(4);
  tree_.notify_focus(true);
  EXPECT_TRUE(tree_.paused()) << "the player resumes from the menu";
  const auto elapsed_before = ui_->elapsed_time;
  run_seconds(2);
  EXPECT_EQ(ui_->elapsed_time, elapsed_before) << "no tick counts while paused";
  const auto resumed_at = static_cast<std::int64_t>(tree_.ticks_msec()) + 16;  // the click's release frame
  click("ButtonResume");
  EXPECT_FALSE(tree_.paused());
  // The pause lasts 3 + 4 + 2 = 9 s. Starting it anew at the focus loss would give about 6 s, and
  // adding both spans about 15 s.
  EXPECT_NEAR(static_cast<double>(ui_->paused_time), static_cast<double>(resumed_at - paused_at), 20.0);
  EXPECT_EQ(lines_with("paused time: ").size(), 1u);
  // Lets one tick come after the resume, so elapsed_time is brought up to date before it is
  // compared.
  run_seconds(1.1);
  // The puzzle's time leaves the whole pause out.
  const std::int64_t played =
      static_cast<std::int64_t>(tree_.ticks_msec()) - *ui_->start_time - ui_->paused_time;
  EXPECT_LE(*ui_->elapsed_time, played);
  EXPECT_GT(*ui_->elapsed_time, played - 1000);
  EXPECT_LT(*ui_->elapsed_time, 4000);
}

TEST_F(HudPlayTest, TheHudPuzzleButtonOpensAndClosesTheListOverAPausedGame) {
  start_level_one();
  click("PuzzleButton");
  EXPECT_TRUE(tree_.paused());
  run_seconds(5);
  click("PuzzleButton");
  EXPECT_FALSE(shows("PuzzleList"));
  EXPECT_FALSE(tree_.paused());
  EXPECT_GE(ui_->paused_time, 5000);
  run_seconds(1.1);
  // About 1.1 s were played; with the pause counted in, the time would be over 6 s.
  EXPECT_LT(*ui_->elapsed_time, 2000);
}

// The world is open but no level has been started, so the focus loss must neither pause the tree
// nor fill in_focus.
TEST_F(HudPlayTest, AFocusLossWithoutARunningPuzzleChangesNothing) {
  tree_.notify_focus(false);
  EXPECT_FALSE(tree_.paused());
  EXPECT_FALSE(ui_->in_focus.has_value());
}

// Changes only the platform the world is opened with. The tests of HudPlayTest are not run again
// for it.
class HudPhoneTest : public HudPlayTest {
 protected:
  std::string platform() const override { return "Android"; }
};

TEST_F(HudPhoneTest, TheMenuButtonIsDisabledWhilePausedAndEnabledOnResume) {
  start_level_one();
  ASSERT_TRUE(shows("MenuButton"));
  click("MenuButton");
  EXPECT_TRUE(shows("Menu_mobile"));
  EXPECT_TRUE(tree_.paused());
  EXPECT_TRUE(button("MenuButton")->is_disabled());
  // The button is disabled now, so a second click must not close the menu; ButtonResume does that.
  click("MenuButton");
  EXPECT_TRUE(shows("Menu_mobile")) << "during a game the menu button only opens the menu";
  click("ButtonResume");
  EXPECT_FALSE(shows("Menu_mobile"));
  EXPECT_FALSE(tree_.paused());
  EXPECT_FALSE(button("MenuButton")->is_disabled());
}

// Here the menu is already open when the world opens, and the button toggles it without pausing
// the tree.
TEST_F(HudPhoneTest, BeforeTheFirstGameTheMenuButtonOpensAndClosesTheMenu) {
  ASSERT_TRUE(shows("Menu_mobile"));
  click("MenuButton");
  EXPECT_FALSE(shows("Menu_mobile"));
  click("MenuButton");
  EXPECT_TRUE(shows("Menu_mobile"));
  EXPECT_FALSE(tree_.paused());
}

}  // namespace
}  // namespace drift

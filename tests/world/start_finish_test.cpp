// The start and finish panel of the mini puzzles, pressed as a player does:
// the unlock rules of a first completion (and the phones' rewarded limit),
// record and equal times, the last level's texts and close button, the next
// level's start view, and the level-1 hint of the start button.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/core/file_io.h"
#include "engine/notation/notation.h"
#include "engine/platform/os.h"
#include "tests/support/interface_fixture.h"
#include "universe/global.h"

namespace drift {
namespace {

// Drives the panel through the game's own calls and clicks, then reads the result from the panel,
// from the progress values and from the saved file. open() has to come first, since it sets the
// world that finish() plays in; finish() then brings one level to its finish view with a chosen
// time, and may be called again for a replay.
class StartFinishTest : public testing::InterfaceFixture {
 protected:
  // A level played to its finish view with this puzzle time.
  void finish(std::int64_t level, std::int64_t time_ms) {
    // The level is chosen through progress before loading, as loadMiniPuzzle() takes no argument
    // and sets up the current one.
    global()->set_progress("current", level);
    world_->loadMiniPuzzle();
    ui_->start_counting();
    // Written after the count has started and with no tick before the dialog, so the dialog works
    // with exactly this time.
    ui_->elapsed_time = time_ms;
    ui_->show_finished_dialog();
  }
  void open(const std::string& platform) {
    world_ = open_world(platform);
    ASSERT_NE(world_, nullptr);
    global()->game_initialized = true;
    ui_->hide_menu();
  }
  std::int64_t progress(const char* key) const { return global()->progress(key); }
  // Null until open() has run.
  Universe* world_ = nullptr;
};

TEST_F(StartFinishTest, OnTheDesktopAFirstCompletionUnlocksTheNextLevelAndReplaysKeepRecordsOnly) {
  open("");
  // Level 3 is thus the newest one open, and finishing it counts as a first completion.
  global()->set_progress("unlocked", 3);
  struct Case {
    std::int64_t time;
    const char* text;
    std::int64_t stored;
  };
  // The order matters, because each row meets the time stored by the one before. 50000 is the
  // first time and no record, 40000 beats it, an equal 40000 does not, and 45000 leaves 40000
  // stored.
  for (const Case& c : {Case{50000, "Well done!", 50000}, Case{40000, "Solved in record time!", 40000},
                        Case{40000, "Well done!", 40000}, Case{45000, "Well done!", 40000}}) {
    finish(3, c.time);
    // The first row raises it from 3 to 4; the three replays must not raise it further.
    EXPECT_EQ(progress("unlocked"), 4) << c.time;
    EXPECT_EQ(panel()->description_text(), c.text) << c.time;
    EXPECT_EQ(global()->get_best_time("3"), c.stored) << c.time;
    EXPECT_TRUE(shows("ButtonNext"));
    EXPECT_FALSE(button("ButtonNext")->is_disabled());
    EXPECT_FALSE(shows("ButtonStart"));
  }
}

TEST_F(StartFinishTest, AStoredBestTimeOfZeroIsNeverBeaten) {
  open("");
  // Stored beforehand so that the run below meets an existing time of zero.
  ASSERT_TRUE(global()->save_puzzle_best_time("2", 0).ok());
  finish(2, 0);
  // A record has to be strictly faster, so 0 against 0 gets the ordinary text.
  EXPECT_EQ(panel()->description_text(), "Well done!");
  EXPECT_EQ(global()->get_best_time("2"), 0);
}

TEST_F(StartFinishTest, NextLoadsTheFollowingLevelWhoseStartIsSavedOnlyByStart) {
  open("");
  finish(4, 30000);
  click("ButtonNext");
  EXPECT_TRUE(shows("PuzzleStartFinished"));
  EXPECT_EQ(panel()->title_text(), "Puzzle 5");
  EXPECT_TRUE(shows("ButtonStart"));
  EXPECT_FALSE(shows("ButtonNext"));
  EXPECT_EQ(ui_->progress_text(), "Puzzle 5\n0% complete");
  // A quit now would find the level just finished saved.
  const auto saved = engine::read_notation_file(engine::user_data_dir() / "mini_puzzle.res");
  ASSERT_TRUE(saved.ok()) << saved.error().message();
  EXPECT_EQ(saved->get("current").as_int(), 4);
  click("ButtonStart");
  EXPECT_FALSE(shows("PuzzleStartFinished"));
  EXPECT_TRUE(ui_->puzzle_in_progress);
  const auto started = engine::read_notation_file(engine::user_data_dir() / "mini_puzzle.res");
  ASSERT_TRUE(started.ok());
  EXPECT_EQ(started->get("current").as_int(), 5);
}

TEST_F(StartFinishTest, TheLastLevelThanksAndClosesAndARecordThereSaysSo) {
  open("");
  // Taken from the game's own total, so the test follows when levels are added.
  const std::int64_t last = global()->mini_puzzle_total;
  finish(last, 90000);
  EXPECT_EQ(panel()->description_text(), "Well done! \nMore puzzles comming soon!");
  EXPECT_TRUE(shows("ButtonClose"));
  EXPECT_FALSE(shows("ButtonNext"));
  // On the last level the next button is disabled as well as hidden.
  EXPECT_TRUE(button("ButtonNext")->is_disabled());
  // The unlock goes one past the last level, although there is no level of that number.
  EXPECT_EQ(progress("unlocked"), last + 1);
  // A faster replay: the record text replaces the whole closing text, but the close button stays.
  finish(last, 80000);
  EXPECT_EQ(panel()->description_text(), "Solved in record time!");
  EXPECT_TRUE(shows("ButtonClose"));
  click("ButtonClose");
  EXPECT_FALSE(shows("PuzzleStartFinished"));
  // Closing the panel also gives the menu button back.
  EXPECT_FALSE(button("MenuButton")->is_disabled());
  // The next start view has no close button left over.
  finish(5, 1000);
  // Loads level 5 again straight from its finish view, so what that view showed has to be cleared
  // away by the start view.
  world_->loadMiniPuzzle();
  EXPECT_FALSE(shows("ButtonClose"));
  EXPECT_TRUE(shows("ButtonStart"));
}

TEST_F(StartFinishTest, TheStartButtonShowsTheLevelOneHintOnLevelOneOnly) {
  open("");
  for (const std::int64_t level : {1, 2}) {
    global()->set_progress("current", level);
    world_->loadMiniPuzzle();
    // Hidden by hand, so that if the label is visible afterwards, the click has shown it.
    ui_->get_node_as<engine::Control>("Tutorial/Label1_desktop")->hide();
    panel()->show();
    click("ButtonStart");
    EXPECT_EQ(shows("Tutorial/Label1_desktop"), level == 1) << level;
    EXPECT_TRUE(ui_->puzzle_in_progress);
  }
}

TEST_F(StartFinishTest, OnAPhoneTheRewardedLimitUnlocksNothingByItselfAndNextGrantsTheBlockWithoutAnAd) {
  open("Android");
  struct Case {
    std::int64_t rewarded, unlocked, level, unlocked_after;
  };
  // With the limit at 10, finishing level 9 still opens level 10, but finishing level 10 does not
  // open 11. The second row also leaves level 10's finish view up for the click below.
  for (const Case& c : {Case{10, 9, 9, 10}, Case{10, 10, 10, 10}}) {
    global()->set_progress("rewarded", c.rewarded);
    global()->set_progress("unlocked", c.unlocked);
    finish(c.level, 20000);
    EXPECT_EQ(progress("unlocked"), c.unlocked_after) << c.level;
  }
  // At the limit with no rewarded ad ready: the next block is granted and level 11 is set up.
  click("ButtonNext");
  // The size of the block comes from the game's data, so the limit moves from 10 to 10 plus that
  // amount.
  EXPECT_EQ(progress("rewarded"), 10 + global()->misc.get("reward_amount").as_int());
  EXPECT_EQ(progress("current"), 11);
  EXPECT_EQ(progress("unlocked"), 11);
  EXPECT_EQ(panel()->title_text(), "Puzzle 11");
  EXPECT_TRUE(shows("ButtonStart"));
  // The block was granted directly, so the unlock dialog must not stand in the way.
  EXPECT_FALSE(shows("MinipuzzleUnlock"));
}

TEST_F(StartFinishTest, OnAPhoneAReplayAtTheRewardedLimitAlsoLeadsThroughTheUnlock) {
  open("Android");
  global()->set_progress("rewarded", 10);
  global()->set_progress("unlocked", 10);
  // A stored time makes the run below a replay, and at 70000 a slower one, so neither a first
  // completion nor a record plays a part.
  ASSERT_TRUE(global()->save_puzzle_best_time("10", 60000).ok());
  finish(10, 70000);
  // Finishing alone leaves the limit in force; the click on the next button is what lifts it.
  EXPECT_EQ(progress("unlocked"), 10);
  click("ButtonNext");
  EXPECT_EQ(progress("current"), 11);
  // One block of 10 on top of the old limit.
  EXPECT_EQ(progress("rewarded"), 20);
}

}  // namespace
}  // namespace drift

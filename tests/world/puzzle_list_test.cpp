// The puzzle list: rows built once from the level files, shown by the
// unlocked level (or all of them with unlock_all), best times refreshed at
// every opening, the phone's unlock offer at the rewarded limit, and a row's
// button that saves the choice at once and starts the level.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/assets/packaged_path.h"
#include "engine/notation/notation.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/scroll_container.h"
#include "tests/support/interface_fixture.h"
#include "ui/puzzle_list.h"
#include "universe/level_file.h"

namespace drift {
namespace {

constexpr const char* kRows = "PuzzleList/Layout/ScrollContainer/VBoxContainer/";

class PuzzleListTest : public testing::InterfaceFixture {
 protected:
  void SetUp() override {
    InterfaceFixture::SetUp();
    ASSERT_TRUE(open_world());
    ui_->hide_menu();  // as the menu's list button leaves it, so the main menu is not over the list
    list_ = control<PuzzleList>("PuzzleList");
    ASSERT_NE(list_, nullptr);
  }
  engine::Control* row(std::int64_t n) const {
    return control(std::string(kRows) + "row_" + std::to_string(n));
  }
  std::string cell(std::int64_t n, const char* label) const {
    const auto* l = control<engine::Label>(std::string(kRows) + "row_" + std::to_string(n) + "/" + label);
    return l ? l->text() : "<no " + std::string(label) + ">";
  }
  // Scrolls the list until the row is in view, as a player's wheel would.
  void scroll_to(std::int64_t n) {
    auto* scroll = control<engine::ScrollContainer>("PuzzleList/Layout/ScrollContainer");
    ASSERT_NE(scroll, nullptr);
    gui_.layout();
    scroll->set_scroll_vertical(row(n)->position().y + scroll->scroll_vertical());
    gui_.layout();
  }
  PuzzleList* list_ = nullptr;
};

TEST_F(PuzzleListTest, RowsComeFromTheLevelFilesAndShowUpToTheUnlockedLevel) {
  global()->set_progress("unlocked", 4);
  list_->showList();
  EXPECT_TRUE(list_->is_visible());
  EXPECT_FALSE(flagged_visible(std::string(kRows) + "HBoxContainerDummy"));
  const std::int64_t total = global()->mini_puzzle_total;
  ASSERT_EQ(total, 30);
  for (std::int64_t n = 1; n <= total; ++n) {
    ASSERT_NE(row(n), nullptr) << n;
    EXPECT_EQ(row(n)->is_visible(), n <= 4) << n;
    EXPECT_EQ(cell(n, "Label1"), std::to_string(n) + ".");
    // The row says what its level file says.
    auto level = engine::read_notation_file(engine::packaged_file(level_file_path(static_cast<int>(n))));
    ASSERT_TRUE(level.ok());
    auto descriptor = find_list_descriptor(*level);
    ASSERT_TRUE(descriptor.ok());
    EXPECT_EQ(cell(n, "Label2"), PuzzleList::difficulty_word(descriptor->difficulty));
    EXPECT_EQ(cell(n, "Label3"), descriptor->description);
  }
  EXPECT_EQ(cell(1, "Label2"), "Tutorial");

  // unlock_all shows every row, and a second opening builds no row again.
  const std::size_t children = control(kRows)->children().size();
  global()->misc.set("unlock_all", engine::Value(true));
  list_->showList();
  for (std::int64_t n = 1; n <= total; ++n)
    EXPECT_TRUE(row(n)->is_visible()) << n;
  EXPECT_EQ(control(kRows)->children().size(), children);
  EXPECT_EQ(list_->displayed.size(), static_cast<std::size_t>(total));
}

TEST_F(PuzzleListTest, DifficultyWordsAndUnknownTexts) {
  for (const auto& [text, word] : {std::pair{"0", "Tutorial"}, std::pair{"1", "Easy"},
                                   std::pair{"2", "Medium"}, std::pair{"3", "Hard"}, std::pair{"7", "7"}})
    EXPECT_EQ(PuzzleList::difficulty_word(text), word) << text;
}

TEST_F(PuzzleListTest, ALevelFinishedAfterTheFirstOpeningShowsItsTimeAtTheNext) {
  global()->set_progress("unlocked", 3);
  list_->showList();
  const std::string never = control<engine::Label>(std::string(kRows) + "HBoxContainerDummy/Label4")->text();
  EXPECT_EQ(cell(2, "Label4"), never);
  ASSERT_TRUE(global()->save_puzzle_best_time("2", 65'432).ok());
  list_->hideList();
  list_->show();  // shown by another panel's button: refreshed all the same
  EXPECT_EQ(cell(2, "Label4"), "00:01:05");
  EXPECT_EQ(cell(3, "Label4"), never);
  // A faster time replaces it at the next opening.
  ASSERT_TRUE(global()->save_puzzle_best_time("2", 3'723'999).ok());
  list_->showList();
  EXPECT_EQ(cell(2, "Label4"), "01:02:03");
}

TEST_F(PuzzleListTest, UnlockIsOfferedOnlyOnAPhoneWhoseRewardedLevelIsFinished) {
  struct Case {
    const char* what;
    bool mobile;
    std::int64_t rewarded, unlocked;
    bool finished;  // the rewarded level has a best time
    bool offered;
  };
  for (const Case& c : {Case{"phone at the limit, finished", true, 10, 10, true, true},
                        Case{"phone at the limit, not finished", true, 10, 10, false, false},
                        Case{"phone below the limit", true, 10, 9, true, false},
                        Case{"rewarded past the last level", true, 31, 31, true, false},
                        Case{"desktop", false, 10, 10, true, false},
                        Case{"rewarded at the last level", true, 30, 30, true, true}}) {
    global()->is_mobile = c.mobile;
    global()->set_progress("rewarded", c.rewarded);
    global()->set_progress("unlocked", c.unlocked);
    global()->best_times = {};
    if (c.finished)
      global()->best_times.set(std::to_string(c.rewarded), engine::Value(std::int64_t{90'000}));
    list_->showList();
    EXPECT_EQ(flagged_visible("PuzzleList/Layout/Buttons/ButtonUnlock"), c.offered) << c.what;
  }

  // Pressing it leaves the list for the unlock offer, with the menu toggle disabled.
  click("PuzzleList/Layout/Buttons/ButtonUnlock");
  EXPECT_FALSE(list_->is_visible());
  EXPECT_TRUE(flagged_visible("MinipuzzleUnlock"));
  EXPECT_TRUE(control<engine::Button>("MenuContainer/MenuButton")->is_disabled());
}

TEST_F(PuzzleListTest, ChoosingALevelSavesItAtOnceAndStartsIt) {
  global()->set_progress("unlocked", 12);
  ui_->pause_game();
  list_->showList();
  scroll_to(12);
  click(std::string(kRows) + "row_12/Button");
  EXPECT_EQ(count_lines("selected puzzle 12"), 1);
  // Saved before the player presses start.
  auto saved = engine::read_notation_file(engine::user_data_dir() / "mini_puzzle.res");
  ASSERT_TRUE(saved.ok());
  EXPECT_EQ(saved->get("current").as_int(), 12);
  EXPECT_TRUE(global()->game_initialized);
  EXPECT_EQ(global()->puzzle_type, PUZZLE_TYPE_MINI_PUZZLE);
  EXPECT_EQ(world()->level_descriptor_file, level_file_path(12));
  EXPECT_FALSE(list_->is_visible());
  EXPECT_FALSE(flagged_visible("Tutorial"));
  EXPECT_TRUE(flagged_visible("PuzzleStartFinished"));
  EXPECT_FALSE(tree_.paused());
}

TEST_F(PuzzleListTest, BackShowsTheMenuAndLeavesThePauseAsItIs) {
  ui_->pause_game();
  list_->showList();
  click("PuzzleList/Layout/Buttons/ButtonBack");
  EXPECT_FALSE(list_->is_visible());
  EXPECT_TRUE(ui_->menu->is_visible());
  EXPECT_TRUE(tree_.paused());
  EXPECT_TRUE(lines_with("selected puzzle").empty());
}

}  // namespace
}  // namespace drift

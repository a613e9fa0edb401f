// The menu's and the HUD's buttons lead to the panels as a player finds them:
// the list button opens the puzzle list with its rows, the super puzzle button
// the unlocked view (a phone without an ad unlocks it for good), the high-score
// button the filled tables, the settings button the settings (cancelled back
// to the main menu with the setting as saved), level 1's start its hint with
// the control hints, and the tutorial leaves the screen with the menu's pause
// and returns with its Resume.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "engine/core/input_map.h"
#include "engine/ui/check_button.h"
#include "engine/ui/label.h"
#include "tests/support/interface_fixture.h"
#include "universe/global.h"

namespace drift {
namespace {

constexpr const char* kRows = "PuzzleList/Layout/ScrollContainer/VBoxContainer/row_";

class MenuPanelsTest : public testing::InterfaceFixture {
 protected:
  void open(const std::string& platform = "") {
    world_ = open_world(platform);
    ASSERT_NE(world_, nullptr);
    ASSERT_TRUE(shows("MainMenu"));
  }
  std::string text(const std::string& path) const {
    if (const auto* label = dynamic_cast<const engine::Label*>(control(path)))
      return label->text();
    if (const auto* b = dynamic_cast<const engine::Button*>(control(path)))
      return b->text();
    return "<no " + path + ">";
  }
  Universe* world_ = nullptr;
};

TEST_F(MenuPanelsTest, TheListButtonOpensTheListWithARowPerUnlockedLevelAndBackReturnsToTheMenu) {
  open();
  global()->set_progress("unlocked", 3);
  global()->best_times.set("2", engine::Value(std::int64_t{83'000}));
  click("ButtonList");
  EXPECT_FALSE(shows("Menu_mobile"));
  ASSERT_TRUE(shows("PuzzleList"));
  EXPECT_FALSE(shows("PuzzleStartFinished"));
  for (int n = 1; n <= 4; ++n)
    EXPECT_EQ(shows(kRows + std::to_string(n)), n <= 3) << n;
  EXPECT_EQ(text(kRows + std::string("2/Label4")), global()->get_best_time_formated("2").value_or("<none>"));

  // A row's button starts its level at the start view.
  click(kRows + std::string("2/Button"));
  EXPECT_FALSE(shows("PuzzleList"));
  EXPECT_TRUE(shows("PuzzleStartFinished"));
  EXPECT_EQ(global()->progress("current"), 2);
  EXPECT_EQ(panel()->title_text(), "Puzzle 2");
}

TEST_F(MenuPanelsTest, TheHudPuzzleButtonOpensTheFilledListAndClosesItAgain) {
  open();
  click("ButtonPlay");
  click("ButtonStart");
  click("PuzzleButton");
  ASSERT_TRUE(shows("PuzzleList"));
  EXPECT_TRUE(shows(kRows + std::string("1")));
  EXPECT_TRUE(tree_.paused());
  click("PuzzleButton");
  EXPECT_FALSE(shows("PuzzleList"));
  EXPECT_FALSE(tree_.paused());
}

// The list's panel covers what lies under it, so over a game it must keep clear of the HUD.
TEST_F(MenuPanelsTest, TheListOpenedFromTheHudKeepsClearOfTheHudOnTheDesktopAndAPhone) {
  for (const std::string platform : {"", "Android"}) {
    SCOPED_TRACE(platform.empty() ? "desktop" : platform);
    if (world_)
      close_world();
    open(platform);
    click("ButtonPlay");
    click("ButtonStart");
    ui_->start_counting();
    run_seconds(1.1);  // the clock's line is in the HUD
    click("PuzzleButton");
    ASSERT_TRUE(shows("PuzzleList"));
    for (const auto& [w, h] : {std::pair{1280, 720}, std::pair{1920, 1080}, std::pair{1024, 768}}) {
      gui_.set_window_size(w, h);
      gui_.layout();
      const engine::Rect list = control("PuzzleList")->global_rect();
      int hud_parts = 0;
      for (const char* hud : {"ProgressMargin", "PuzzleButton", "MenuButton"}) {
        if (!shows(hud))
          continue;
        ++hud_parts;
        const engine::Rect overlap = list.intersection(control(hud)->global_rect());
        EXPECT_FALSE(overlap.size.x > 0 && overlap.size.y > 0) << hud << " at " << w << " x " << h;
      }
      EXPECT_EQ(hud_parts, platform.empty() ? 2 : 3);
      for (const std::string& problem : testing::screen_problems(gui_, *control("PuzzleList")))
        ADD_FAILURE() << w << " x " << h << ": " << problem;
    }
    gui_.set_window_size(1280, 720);
  }
}

TEST_F(MenuPanelsTest, TheSuperPuzzleButtonShowsTheUnlockedViewAndAPhoneWithoutAnAdKeepsItUnlocked) {
  for (const std::string platform : {"", "Android"}) {
    SCOPED_TRACE(platform.empty() ? "desktop" : platform);
    if (world_)
      close_world();
    open(platform);
    global()->settings.set("superpuzzle", engine::Value(false));
    click("ButtonSuperPuzzle");
    EXPECT_FALSE(shows("Menu_mobile"));
    ASSERT_TRUE(shows("SuperPuzzle"));
    EXPECT_TRUE(shows("SuperPuzzle/Layout/Buttons/ButtonStart"));
    EXPECT_FALSE(shows("SuperPuzzle/Layout/Buttons/ButtonAdd"));
    EXPECT_EQ(text("SuperPuzzle/Layout/Buttons/ButtonStart"), "Start");
    // Desktops never lock it; a phone with no ad to watch unlocks it for good.
    EXPECT_EQ(global()->superpuzzle(), !platform.empty());
  }
}

TEST_F(MenuPanelsTest, TheHighScoreButtonShowsTheTablesAsTheyStand) {
  open();
  global()->best_times.set("3", engine::Value(std::int64_t{83'000}));
  global()->super_best_times.push_back(engine::Value(std::int64_t{250'000}));
  click("ButtonHighScores");
  EXPECT_EQ(lines_with("highscores button pressed").size(), 1u);
  EXPECT_FALSE(shows("MainMenu"));
  ASSERT_TRUE(shows("Menu_mobile/Highscores"));
  const std::string panel = "Menu_mobile/Highscores/Layout/Columns/";
  EXPECT_EQ(text(panel + "PuzzleScores/ScrollContainer/GridContainer/Time_3"), Global::format_time(83'000));
  EXPECT_EQ(text(panel + "SuperPuzzleScores/GridContainer/Time_1"), Global::format_time(250'000));
  click("Menu_mobile/Highscores/Layout/ButtonBack");
  EXPECT_TRUE(shows("MainMenu"));
}

TEST_F(MenuPanelsTest, SettingsOpenedFromTheMenuAndCancelledKeepTheSavedSettings) {
  open();
  const bool timer = global()->showTimer();
  click("ButtonSettings");
  EXPECT_EQ(lines_with("settings button pressed").size(), 1u);
  EXPECT_FALSE(shows("MainMenu"));
  ASSERT_TRUE(shows("Menu_mobile/SettingsSubmenu"));
  const std::string check = "Menu_mobile/SettingsSubmenu/Layout/Checks/CheckButton4";
  click(check);
  EXPECT_EQ(global()->showTimer(), !timer);
  click("Menu_mobile/SettingsSubmenu/Layout/Buttons/CancelButton");
  EXPECT_FALSE(shows("Menu_mobile/SettingsSubmenu"));
  EXPECT_TRUE(shows("MainMenu"));
  EXPECT_EQ(global()->showTimer(), timer);
  EXPECT_EQ(dynamic_cast<engine::CheckButton*>(control(check))->button_pressed(), timer);
}

// The two panels are taller than the main menu and would reach the phone's menu toggle.
TEST_F(MenuPanelsTest, OnAPhoneTheMenuToggleStepsAsideWhileTheSettingsOrTheHighScoresAreOpen) {
  open("Android");
  ASSERT_TRUE(shows("MenuButton"));
  struct Case {
    const char* open;
    const char* close;
  };
  for (const Case& c : {Case{"ButtonSettings", "Menu_mobile/SettingsSubmenu/Layout/Buttons/CancelButton"},
                        Case{"ButtonHighScores", "Menu_mobile/Highscores/Layout/ButtonBack"}}) {
    SCOPED_TRACE(c.open);
    click(c.open);
    EXPECT_FALSE(shows("MenuButton"));
    click(c.close);
    EXPECT_TRUE(shows("MainMenu"));
    EXPECT_TRUE(shows("MenuButton"));
  }
}

TEST_F(MenuPanelsTest, LevelOnesStartShowsItsHintWithTheControlHintsAndTheMenuTakesItAwayUntilResume) {
  open();
  click("ButtonPlay");
  click("ButtonStart");
  ASSERT_TRUE(shows("Tutorial"));
  EXPECT_TRUE(shows("Tutorial/Label1_desktop"));
  EXPECT_FALSE(shows("Tutorial/Label1_mobile"));
  EXPECT_FALSE(text("Tutorial/Label1_desktop").empty());
  EXPECT_FALSE(text("WASDContainer/GridContainer/LabelTop").empty());
  EXPECT_FALSE(text("MousewheelContainer/GridContainer/LabelTop").empty());
  EXPECT_EQ(world_->tutorial_label, 1);

  press_cancel();
  ASSERT_TRUE(shows("Menu_mobile"));
  EXPECT_FALSE(shows("Tutorial"));
  click("ButtonResume");
  EXPECT_TRUE(shows("Tutorial"));
  EXPECT_TRUE(shows("Tutorial/Label1_desktop"));
}

}  // namespace
}  // namespace drift

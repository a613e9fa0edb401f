// The main menu and the small panels, pressed as a player does: Play and
// Resume, Restart in a mini puzzle and in the super puzzle, a new game that
// keeps the progress, quitting (also through the window's close button and
// while the world still loads), About's title and Help's platform text.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/input_map.h"
#include "tests/support/interface_fixture.h"
#include "universe/global.h"

namespace drift {
namespace {

// Clicks the menu's named controls and then checks which panels are shown, the tree's pause and
// quit state, and the global progress. Most cases begin with open(), which needs a loaded world
// with its main menu showing; the loading case starts from an unfinished world, and the overlay
// case builds bare UI layers. Order matters: Play comes first and brings up the start view, and
// ButtonStart must follow in the cases that need a running puzzle. Once a game has begun, the menu
// offers Resume in place of Play.
class MenuTest : public testing::InterfaceFixture {
 protected:
  // Returns void because gtest's fatal assertions need it; a failed one leaves open() but not the
  // test that called it.
  void open(const std::string& platform = "") {
    world_ = open_world(platform);
    ASSERT_NE(world_, nullptr);
    ASSERT_TRUE(shows("MainMenu"));
  }
  Universe* world_ = nullptr;
};

TEST_F(MenuTest, PlayBeforeTheFirstGameThenResumeAndAnEnabledRestartAfterIt) {
  open();
  EXPECT_TRUE(shows("ButtonPlay"));
  EXPECT_FALSE(shows("ButtonResume"));
  EXPECT_TRUE(button("ButtonRestart")->is_disabled());
  EXPECT_FALSE(shows("ProgressMargin"));
  EXPECT_FALSE(shows("PuzzleButton"));
  // Has to be set before Play, which picks the puzzle from it: current 2 gives the title "Puzzle
  // 2" and a progress text starting at 0%.
  global()->set_progress("current", 2);
  click("ButtonPlay");
  EXPECT_EQ(lines_with("play / resume button pressed").size(), 1u);
  EXPECT_TRUE(global()->game_initialized);
  EXPECT_EQ(global()->puzzle_type, PUZZLE_TYPE_MINI_PUZZLE);
  EXPECT_FALSE(shows("Menu_mobile"));
  EXPECT_TRUE(shows("ProgressMargin"));
  EXPECT_TRUE(shows("PuzzleButton"));
  ASSERT_TRUE(shows("PuzzleStartFinished"));
  EXPECT_EQ(panel()->title_text(), "Puzzle 2");
  EXPECT_EQ(ui_->progress_text(), "Puzzle 2\n0% complete");

  // Opening the menu over the start view hides it and pauses; the clock waits for a selection.
  press_cancel();
  EXPECT_TRUE(shows("Menu_mobile"));
  EXPECT_FALSE(shows("PuzzleStartFinished"));
  EXPECT_TRUE(tree_.paused());
  EXPECT_FALSE(shows("ButtonPlay"));
  EXPECT_TRUE(shows("ButtonResume"));
  EXPECT_FALSE(button("ButtonRestart")->is_disabled());
  // Resume lifts the pause without bringing the start view back, and the puzzle is still not in
  // progress.
  click("ButtonResume");
  EXPECT_FALSE(shows("Menu_mobile"));
  EXPECT_FALSE(tree_.paused());
  EXPECT_FALSE(ui_->puzzle_in_progress);
  EXPECT_FALSE(shows("PuzzleStartFinished"));
}

TEST_F(MenuTest, RestartReloadsTheMiniPuzzleWithItsStartView) {
  open();
  click("ButtonPlay");
  click("ButtonStart");
  // One placement out of four leaves the puzzle unfinished but gives Restart something to clear.
  ui_->total_fragments = 4;
  ui_->fragment_placed();
  press_cancel();
  click("ButtonRestart");
  EXPECT_FALSE(tree_.paused());
  EXPECT_FALSE(ui_->puzzle_in_progress);
  EXPECT_EQ(ui_->completed_fragments, 0);
  EXPECT_TRUE(shows("PuzzleStartFinished"));
  EXPECT_EQ(panel()->title_text(), "Puzzle 1");
  EXPECT_FALSE(shows("Tutorial"));
}

TEST_F(MenuTest, RestartInTheSuperPuzzleBuildsANewOneWithoutTheStartPanel) {
  open();
  click("ButtonPlay");
  click("ButtonStart");
  // Loaded by a direct call, with the counting started by hand, so that Restart meets a super
  // puzzle already under way.
  world_->loadSuperPuzzle();
  ui_->start_counting();
  ui_->total_fragments = 30;
  ui_->fragment_placed();
  press_cancel();
  click("ButtonRestart");
  EXPECT_TRUE(world_->super_puzzle_active);
  EXPECT_EQ(ui_->completed_fragments, 0);
  EXPECT_FALSE(ui_->puzzle_in_progress);
  EXPECT_FALSE(shows("PuzzleStartFinished"));
  // The trailing space belongs to the expected text; no percentage follows, unlike in a mini
  // puzzle.
  EXPECT_EQ(ui_->progress_text(), "Super Puzzle ");
}

TEST_F(MenuTest, ANewGameKeepsTheProgressAndTheNewWorldOffersResume) {
  open();
  // Two different values, so swapped keys would show up as well as a reset.
  global()->set_progress("current", 4);
  global()->set_progress("unlocked", 6);
  click("ButtonPlay");
  click("ButtonStart");
  press_cancel();
  // Kept only to compare addresses; it is not dereferenced once the new game is requested.
  Universe* old_world = world_;
  click("ButtonNewGame");
  EXPECT_EQ(lines_with("new game button pressed").size(), 1u);
  EXPECT_FALSE(shows("Menu_mobile"));
  Universe* fresh = nullptr;
  // The tick limit turns a world that never finishes loading into a failed assertion instead of a
  // hang. A null or old world simply keeps the loop going.
  for (int i = 0; i < 100000 && (!fresh || !fresh->preload_finished); ++i) {
    tree_.run_ticks(1);
    Universe* now = world();
    if (now != old_world)
      fresh = now;
  }
  ASSERT_NE(fresh, nullptr);
  ASSERT_TRUE(fresh->preload_finished);
  // ui_ came from the first world, so it moves to the new world's layer before the menu is
  // examined.
  ui_ = fresh->ui();
  EXPECT_EQ(global()->progress("current"), 4);
  EXPECT_EQ(global()->progress("unlocked"), 6);
  ASSERT_TRUE(shows("Menu_mobile"));
  EXPECT_TRUE(shows("ButtonResume"));
  EXPECT_FALSE(shows("ButtonPlay"));
  click("ButtonResume");
  EXPECT_FALSE(shows("Menu_mobile"));
  EXPECT_FALSE(shows("PuzzleStartFinished"));
  EXPECT_TRUE(fresh->level_descriptor.empty()) << "no puzzle is loaded in the new world";
}

TEST_F(MenuTest, QuitEndsTheRunAndTheCloseButtonAsksFirstDuringAPuzzle) {
  open();
  // Before a puzzle the window's close button ends the run as the menu's quit does.
  tree_.request_close();
  EXPECT_TRUE(tree_.quit_requested());
}

TEST_F(MenuTest, TheCloseButtonDuringAPuzzleOpensTheQuitDialog) {
  open();
  ASSERT_TRUE(shows("ButtonQuit")) << "the desktop's menu offers quit";
  click("ButtonPlay");
  click("ButtonStart");
  tree_.request_close();
  EXPECT_FALSE(tree_.quit_requested());
  ASSERT_TRUE(shows("QuitDialog"));
  click("QuitCancel");
  EXPECT_FALSE(shows("QuitDialog"));
  EXPECT_FALSE(tree_.quit_requested());
  // Cancelling must not use up the dialog: this second request has to raise it again for
  // QuitConfirm to be clicked.
  tree_.request_close();
  click("QuitConfirm");
  EXPECT_TRUE(tree_.quit_requested());
  EXPECT_EQ(tree_.exit_code(), 0);
}

TEST_F(MenuTest, TheMenusQuitButtonEndsTheRun) {
  open();
  click("ButtonQuit");
  EXPECT_TRUE(tree_.quit_requested());
}

TEST_F(MenuTest, ClosingTheWindowWhileTheWorldLoadsQuitsWhenTheLoadEnds) {
  // Unlike open(), this hands back a world still loading, so ui_ is set by hand.
  Universe* loading = start_world();
  ASSERT_NE(loading, nullptr);
  ui_ = loading->ui();
  EXPECT_TRUE(shows("LoadingPanel"));
  ui_->show_menu();
  EXPECT_FALSE(shows("Menu_mobile")) << "no menu while loading";
  // The request is only remembered in quit_initiated here; the tree's quit follows once the
  // preload ends.
  tree_.request_close();
  EXPECT_FALSE(tree_.quit_requested());
  EXPECT_TRUE(loading->quit_initiated);
  ASSERT_TRUE(wait_for_preload(*loading));
  EXPECT_TRUE(tree_.quit_requested());
}

TEST_F(MenuTest, AboutShowsTheVersionAndBackReturnsToTheMenu) {
  open();
  click("ButtonAbout");
  EXPECT_FALSE(shows("Menu_mobile"));
  ASSERT_TRUE(shows("About"));
  EXPECT_EQ(ui_->get_node_as<engine::Label>("About/Content/Title")->text(),
            "Continental Drift, v" + global()->misc.get("version").as_text());
  // The full path is needed because Help has a ButtonBack too.
  click("About/Content/Buttons/ButtonBack");
  EXPECT_FALSE(shows("About"));
  EXPECT_TRUE(shows("Menu_mobile"));
}

TEST_F(MenuTest, HelpOnTheDesktopExplainsTheKeysAndTheMouse) {
  open();
  click("ButtonHelp");
  ASSERT_TRUE(shows("Help"));
  const std::string text = ui_->get_node_as<engine::Label>("Help/Content/Text")->text();
  EXPECT_NE(text.find("mouse wheel"), std::string::npos) << text;
  EXPECT_EQ(text.find("joystick"), std::string::npos) << text;
  click("Help/Content/Buttons/ButtonBack");
  EXPECT_FALSE(shows("Help"));
  EXPECT_TRUE(shows("Menu_mobile"));
}

TEST_F(MenuTest, HelpOnAPhoneExplainsTheTouchControls) {
  open("Android");
  click("ButtonHelp");
  const std::string text = ui_->get_node_as<engine::Label>("Help/Content/Text")->text();
  EXPECT_NE(text.find("joystick"), std::string::npos) << text;
  // Searching for "mouse" alone also rules out "mouse wheel".
  EXPECT_EQ(text.find("mouse"), std::string::npos) << text;
}

TEST_F(MenuTest, TheDebugLinesShowOnlyWithTheOverlay) {
  for (const bool overlay : {false, true}) {
    // Set before the layer is built, so each pass checks a new UI made under that setting.
    UI::set_debug_overlay(overlay);
    UI layer;
    EXPECT_EQ(layer.get_node_as<engine::Control>("AdmobDebugLabel")->is_visible(), overlay);
  }
  // The setting is static and the last pass leaves it on, so it is switched off for later tests in
  // the same process.
  UI::set_debug_overlay(false);
}

}  // namespace
}  // namespace drift

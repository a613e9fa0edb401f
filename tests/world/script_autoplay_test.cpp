// An input script's autoplay step on the shipped world: the script presses
// the menu's and the start panel's buttons, hands level 1 to the autoplayer,
// waits on a standing clock while it plays and goes on once the HUD reports
// the puzzle finished; and an autoplay with no puzzle to play ends the run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/input_script.h"
#include "tests/support/interface_fixture.h"
#include "universe/global.h"

namespace drift {
namespace {

class ScriptAutoplayTest : public testing::InterfaceFixture {
 protected:
  // Plays the script as the headless loop does, one tick a frame, until it quits
  // or `seconds` of game time have run; the script's clock is sampled while the
  // autoplayer plays.
  void play(const char* text, double seconds) {
    auto script = parse_script(text);
    ASSERT_TRUE(script.ok()) << script.error().message();
    ScriptPlayer player(std::move(*script), false);
    // Presses the interface leaves go to the body under the pointer, as in the game.
    tree_.set_pick_handler([this](const engine::InputEvent& e) {
      return physics_.route_pointer_event(tree_, e, engine::Point2{1280, 720});
    });
    for (int tick = 0; tick < seconds * engine::SceneTree::kPhysicsHz && !tree_.quit_requested(); ++tick) {
      player.begin_frame(tree_, engine::SceneTree::kPhysicsDelta);
      if (player.autoplaying()) {
        ++autoplayed_frames_;
        clock_while_autoplaying_ = player.time();
      }
      tree_.run_ticks(1);
    }
  }

  std::string last_lines(std::size_t n) const {
    const auto& lines = console_.lines();
    std::string text;
    for (std::size_t i = lines.size() > n ? lines.size() - n : 0; i < lines.size(); ++i)
      text += lines[i] + "\n";
    return text;
  }

  int autoplayed_frames_ = 0;
  double clock_while_autoplaying_ = -1;
};

TEST_F(ScriptAutoplayTest, TheScriptWaitsWhileTheAutoplayerSolvesTheRunningPuzzleThenGoesOn) {
  Universe* world = open_world();
  ASSERT_NE(world, nullptr);
  global()->set_progress("current", 1);
  // ButtonNext shows 1.5 s after the last snap: 2 s after the autoplay on the script's clock.
  play(
      "at 0.2 click ButtonPlay\n"
      "at 0.5 click ButtonStart\n"
      "at 1 autoplay\n"
      "at 3 click ButtonNext\n"
      "at 3.5 quit\n",
      120);
  ASSERT_TRUE(tree_.quit_requested());
  EXPECT_EQ(tree_.exit_code(), 0) << "the script's own quit, not the autoplayer's; last lines:\n"
                                  << last_lines(12);
  ASSERT_EQ(lines_with("autoplay: level 1 solved in ").size(), 1u);
  EXPECT_TRUE(lines_with("script:").empty()) << lines_with("script:").front();
  EXPECT_GT(autoplayed_frames_, 30);
  EXPECT_NEAR(clock_while_autoplaying_, 1.0, 0.02) << "the clock stood still";
  EXPECT_EQ(global()->progress("current"), 2);
  EXPECT_TRUE(shows("ButtonStart")) << "level 2's start view";
}

TEST_F(ScriptAutoplayTest, TheSuperPuzzleStartedAfterAFinishedLevelIsHandedOverToo) {
  // The HUD's finished flag stays set until the super puzzle's first selection starts its clock.
  // Level 1 may take the autoplayer up to ~20 s of game time here (a piece shaken loose first).
  Universe* world = open_world();
  ASSERT_NE(world, nullptr);
  global()->set_progress("current", 1);
  play(
      "at 0.2 click ButtonPlay\n"
      "at 0.5 click ButtonStart\n"
      "at 1 autoplay\n"
      "at 3 key Escape\n"
      "at 3.5 click ButtonSuperPuzzle\n"
      "at 4 click ButtonStart\n"
      "at 5 autoplay\n",
      45);
  EXPECT_FALSE(tree_.quit_requested()) << last_lines(12);
  EXPECT_TRUE(world->super_puzzle_active) << last_lines(12);
  EXPECT_NEAR(clock_while_autoplaying_, 5.0, 0.02) << "the super puzzle is being played";
}

TEST_F(ScriptAutoplayTest, AnAutoplayBeforeTheStartButtonEndsTheRunSayingWhy) {
  Universe* world = open_world();
  ASSERT_NE(world, nullptr);
  global()->set_progress("current", 1);
  play("at 0.2 click ButtonPlay\nat 0.5 autoplay\nat 1 click ButtonStart\n", 5);
  ASSERT_TRUE(tree_.quit_requested());
  EXPECT_EQ(tree_.exit_code(), 1);
  EXPECT_EQ(lines_with("script:"),
            std::vector<std::string>{
                "script:2: cannot autoplay: the puzzle has not started: its start panel shows"});
  EXPECT_EQ(autoplayed_frames_, 0);
  EXPECT_TRUE(shows("ButtonStart")) << "nothing after it was played";
}

}  // namespace
}  // namespace drift

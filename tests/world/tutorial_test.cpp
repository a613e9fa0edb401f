// The tutorial and the control hints: level 1's hint for the platform, the
// panel off the screen while paused and back on resume (levels 1 and 24
// only, never in the super puzzle), level 24's hint once per load, and the
// hint labels filled on level 1 and emptied elsewhere.
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/label.h"
#include "tests/support/interface_fixture.h"

namespace drift {
namespace {

class TutorialTest : public testing::InterfaceFixture {
 protected:
  std::string hint(const std::string& container, const char* label) const {
    const auto* l = control<engine::Label>(container + "/GridContainer/" + label);
    return l ? l->text() : "<no " + container + "/" + label + ">";
  }
  // A game on this level, started as its start button starts it.
  void start_level(std::int64_t level) {
    global()->set_progress("current", level);
    global()->game_initialized = true;
    world()->super_puzzle_active = false;
  }
};

TEST_F(TutorialTest, LevelOnesHintIsThePlatformsOwn) {
  for (const std::string platform : {"", "Android"}) {
    SCOPED_TRACE(platform.empty() ? "desktop" : platform);
    tree_.root()->remove_child(tree_.root()->get_node("universe")).reset();
    for (const char* singleton : {"Global", "SoundPlayer"})
      tree_.root()->remove_child(tree_.root()->get_node(singleton)).reset();
    ASSERT_TRUE(open_world(platform));
    const bool phone = !platform.empty();
    control("Tutorial/Label3_mobile")->show();
    control("Tutorial/Label4_desktop")->show();
    world()->tutorial_label = 3;
    ui_->displayTutorial();
    EXPECT_TRUE(flagged_visible("Tutorial"));
    EXPECT_EQ(flagged_visible("Tutorial/Label1_mobile"), phone);
    EXPECT_EQ(flagged_visible("Tutorial/Label1_desktop"), !phone);
    for (const char* gone : {"Tutorial/Label3_mobile", "Tutorial/Label4_mobile", "Tutorial/Label4_desktop"})
      EXPECT_FALSE(flagged_visible(gone)) << gone;
    EXPECT_EQ(world()->tutorial_label, 1);
  }
}

TEST_F(TutorialTest, PauseTakesItOffTheScreenAndResumeBringsItBackOnLevelsOneAndTwentyFour) {
  ASSERT_TRUE(open_world());
  struct Case {
    std::int64_t level;
    bool super_puzzle;
    bool hidden_by_pause, back_on_resume;
  };
  for (const Case& c : {Case{1, false, true, true}, Case{24, false, true, true}, Case{2, false, false, false},
                        Case{1, true, true, false}, Case{24, true, true, false}}) {
    SCOPED_TRACE("level " + std::to_string(c.level) + (c.super_puzzle ? " in the super puzzle" : ""));
    start_level(c.level);
    ui_->displayTutorial();
    world()->super_puzzle_active = c.super_puzzle;
    ui_->pause_game();
    EXPECT_EQ(flagged_visible("Tutorial"), !c.hidden_by_pause);
    ui_->resume_game();
    EXPECT_EQ(flagged_visible("Tutorial"), c.back_on_resume || !c.hidden_by_pause);
    // The labels come back as they were.
    if (c.back_on_resume) {
      EXPECT_TRUE(flagged_visible("Tutorial/Label1_desktop"));
    }
    control("Tutorial")->hide();
  }
  // Before any game the rules leave the panel alone.
  global()->game_initialized = false;
  global()->set_progress("current", 1);
  ui_->pause_game();
  ui_->resume_game();
  EXPECT_FALSE(flagged_visible("Tutorial"));
}

TEST_F(TutorialTest, LevelTwentyFoursHintShowsOncePerLoad) {
  ASSERT_TRUE(open_world());
  start_level(24);
  control("Tutorial/Label1_desktop")->show();
  ui_->displayTutorial_level24();
  ui_->displayTutorial_level24();
  EXPECT_EQ(count_lines("Showing level 24 tutorial"), 1);
  EXPECT_TRUE(flagged_visible("Tutorial"));
  EXPECT_TRUE(flagged_visible("Tutorial/Label4_desktop"));
  EXPECT_FALSE(flagged_visible("Tutorial/Label4_mobile"));
  EXPECT_FALSE(flagged_visible("Tutorial/Label1_desktop"));

  // Hiding takes the label away but leaves the panel, and the hint stays spent.
  ui_->hideTutorial_level24();
  EXPECT_EQ(count_lines("Hiding level 24 tutorial"), 1);
  EXPECT_FALSE(flagged_visible("Tutorial/Label4_desktop"));
  EXPECT_TRUE(flagged_visible("Tutorial"));
  ui_->displayTutorial_level24();
  EXPECT_FALSE(flagged_visible("Tutorial/Label4_desktop"));

  // Loading level 24 again allows it once more.
  world()->loadMiniPuzzle();
  ui_->displayTutorial_level24();
  EXPECT_EQ(count_lines("Showing level 24 tutorial"), 2);
  EXPECT_TRUE(flagged_visible("Tutorial/Label4_desktop"));
}

TEST_F(TutorialTest, ControlHintsFillOnLevelOneAndEmptyElsewhere) {
  ASSERT_TRUE(open_world());
  start_level(1);
  world()->selectContinent("africa");
  EXPECT_EQ(hint("WASDContainer", "LabelTop"), "Move continent");
  EXPECT_EQ(hint("MousewheelContainer", "LabelTop"), "Rotate continent\nScroll wheel up / down");
  // The wheel's container has no bottom label, and emptying it does not need one.
  EXPECT_EQ(control("MousewheelContainer/GridContainer/LabelBottom"), nullptr);

  start_level(2);
  world()->selectContinent("africa");
  for (const char* label : {"LabelTop", "LabelBottom", "LabelLeft", "LabelRight"})
    EXPECT_EQ(hint("WASDContainer", label), "") << label;
  EXPECT_EQ(hint("MousewheelContainer", "LabelTop"), "");
}

TEST_F(TutorialTest, PhonesHintEveryDirectionOfTheJoystickAndBothSpinButtons) {
  ASSERT_TRUE(open_world("Android"));
  ui_->displayJoystickTutorial(true);
  EXPECT_EQ(hint("JoystickContainer", "LabelTop"), "Move up");
  EXPECT_EQ(hint("JoystickContainer", "LabelBottom"), "Move down");
  EXPECT_EQ(hint("JoystickContainer", "LabelLeft"), "Move left");
  EXPECT_EQ(hint("JoystickContainer", "LabelRight"), "Move right");
  EXPECT_EQ(hint("SpinContainer", "LabelTop"), "Rotate anticlockwise");
  EXPECT_EQ(hint("SpinContainer", "LabelBottom"), "Rotate clockwise");
  // The desktop's hints are not the phone's.
  EXPECT_EQ(hint("WASDContainer", "LabelTop"), "");
  ui_->displayJoystickTutorial(false);
  for (const char* label : {"LabelTop", "LabelBottom", "LabelLeft", "LabelRight"})
    EXPECT_EQ(hint("JoystickContainer", label), "") << label;
  EXPECT_EQ(hint("SpinContainer", "LabelTop"), "");
  EXPECT_EQ(hint("SpinContainer", "LabelBottom"), "");
}

}  // namespace
}  // namespace drift

// The screens a player meets first, laid out and drawn by the Gui at the
// sizes the game runs at: the main menu, the start view of level 1 and the
// HUD in play. Every label and button shown lies on the screen, has room for
// its text and keeps clear of the others.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include <imgui.h>

#include "tests/support/interface_fixture.h"

namespace drift {
namespace {

struct ScreenCase {
  const char* platform;
  int width, height;
  friend void PrintTo(const ScreenCase& c, std::ostream* os) {
    *os << (*c.platform ? c.platform : "desktop") << " " << c.width << "x" << c.height;
  }
};

class ScreensTest : public testing::InterfaceFixture, public ::testing::WithParamInterface<ScreenCase> {
 protected:
  // What is wrong with the screen as it stands, and that it draws at all.
  void expect_reads_well(const char* screen) {
    const ScreenCase& c = GetParam();
    for (const std::string& problem : testing::screen_problems(gui_, *ui_))
      ADD_FAILURE() << c.platform << " " << c.width << "x" << c.height << ", " << screen << ": " << problem;
    const ImDrawData* drawn = gui_.draw();
    ASSERT_NE(drawn, nullptr);
    EXPECT_GT(drawn->TotalVtxCount, 0) << screen;
  }
};

TEST_P(ScreensTest, TheMainMenuTheStartViewAndTheHudReadWell) {
  const ScreenCase& c = GetParam();
  gui_.set_window_size(c.width, c.height);
  ASSERT_NE(open_world(c.platform), nullptr);
  ASSERT_TRUE(shows("MainMenu"));
  expect_reads_well("main menu");
  click("ButtonPlay");
  ASSERT_TRUE(shows("PuzzleStartFinished"));
  expect_reads_well("start view of level 1");
  click("ButtonStart");
  run_seconds(1.1);
  ASSERT_TRUE(shows("LabelProgress"));
  EXPECT_EQ(ui_->progress_text().substr(0, 9), "Puzzle 1\n");
  expect_reads_well("HUD in play");
  // The HUD stays inside the top left corner, clear of the globe in the middle.
  const engine::Rect hud = control("ProgressMargin")->global_rect();
  EXPECT_LT(hud.end().x, gui_.canvas_size().x / 3);
  EXPECT_LT(hud.end().y, gui_.canvas_size().y / 3);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ScreensTest,
                         ::testing::Values(ScreenCase{"", 1280, 720}, ScreenCase{"", 1920, 1080},
                                           ScreenCase{"Android", 1280, 720},
                                           ScreenCase{"Android", 2400, 1080}));

}  // namespace
}  // namespace drift

// The expand stretch: canvas size and scale for common windows, and input
// mapped through it onto controls laid out on the canvas.
#include "tests/ui/ui_fixture.h"

namespace engine::test {
namespace {

TEST(UiStretch, ExpandKeepsAspectAndGrowsTheShorterAxis) {
  struct Case {
    Vec2 window;
    float scale;
    Vec2 canvas;
  };
  const Case cases[] = {
      {{1280, 720}, 1.0f, {1280, 720}},
      {{1920, 1080}, 1.5f, {1280, 720}},
      {{2400, 1080}, 1.5f, {1600, 720}},  // a tall phone held sideways: wider canvas
      {{1024, 768}, 0.8f, {1280, 960}},   // 4:3: taller canvas
  };
  for (const Case& c : cases) {
    const Stretch s = Stretch::expand(c.window);
    EXPECT_FLOAT_EQ(s.scale, c.scale) << c.window.x;
    EXPECT_FLOAT_EQ(s.canvas_size.x, c.canvas.x) << c.window.x;
    EXPECT_FLOAT_EQ(s.canvas_size.y, c.canvas.y) << c.window.x;
    EXPECT_GE(s.canvas_size.x, 1280);
    EXPECT_GE(s.canvas_size.y, 720);
    // The canvas covers the window exactly: nothing cut, nothing letterboxed.
    EXPECT_NEAR(s.canvas_to_window(s.canvas_size).x, c.window.x, 1e-3);
    EXPECT_NEAR(s.canvas_to_window(s.canvas_size).y, c.window.y, 1e-3);
  }
}

using UiStretchInput = UiTest;

TEST_F(UiStretchInput, ClicksLandOnAnchoredControlsInEveryWindow) {
  // A button pinned 20 units from the bottom-right corner of the canvas.
  auto* button = add_root<Button>("ButtonNext", "Next");
  button->set_custom_minimum_size({200, 80});
  button->set_anchors_and_offsets_preset(LayoutPreset::BottomRight, 20);
  int presses = 0;
  button->pressed.connect([&] { ++presses; });

  struct Case {
    int w, h;
  };
  for (const Case& c : {Case{1280, 720}, Case{1920, 1080}, Case{2400, 1080}, Case{1024, 768}}) {
    gui.set_window_size(c.w, c.h);
    gui.layout();
    const Vec2 canvas = gui.canvas_size();
    EXPECT_EQ(button->global_rect(), Rect(canvas.x - 220, canvas.y - 100, 200, 80)) << c.w;
    // Just inside and just outside the button's corner, in window pixels.
    const float s = gui.canvas_scale();
    const Vec2 inside = Vec2{canvas.x - 21, canvas.y - 21} * s;
    const Vec2 outside = Vec2{canvas.x - 19, canvas.y - 19} * s;
    const int before = presses;
    EXPECT_FALSE(click(outside)) << c.w;
    EXPECT_TRUE(click(inside)) << c.w;
    EXPECT_EQ(presses, before + 1) << c.w;
  }
}

TEST_F(UiStretchInput, BadWindowSizeIsReportedAndIgnored) {
  gui.set_window_size(1920, 1080);
  PrintCapture out;
  gui.set_window_size(0, 1080);
  EXPECT_EQ(out.lines().size(), 1u);
  EXPECT_FLOAT_EQ(gui.canvas_scale(), 1.5f);
}

}  // namespace
}  // namespace engine::test

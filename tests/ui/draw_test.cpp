// Headless drawing: the control tree becomes ImGui draw data in window
// pixels, with the font atlas raster following the stretch.
#include <imgui.h>

#include "tests/ui/ui_fixture.h"

namespace engine::test {
namespace {

using UiDraw = UiTest;

int vertex_count(const ImDrawData* d) {
  return d ? d->TotalVtxCount : -1;
}

TEST_F(UiDraw, VisiblePanelYieldsDrawListsAndHiddenOneNone) {
  auto* panel = place(add_root<Panel>("About"), {100, 100, 400, 300});
  ImDrawData* data = gui.draw();
  ASSERT_NE(data, nullptr);
  EXPECT_TRUE(data->Valid);
  EXPECT_GE(data->CmdListsCount, 1);
  EXPECT_GT(vertex_count(data), 0);

  panel->hide();
  EXPECT_EQ(vertex_count(gui.draw()), 0);
  // A half-faded panel draws at half its alpha.
  panel->show();
  panel->set_modulate(Color{1, 1, 1, 0.5f});
  data = gui.draw();
  unsigned max_alpha = 0;
  for (int i = 0; i < data->CmdListsCount; ++i) {
    for (const ImDrawVert& v : data->CmdLists[i]->VtxBuffer)
      max_alpha = std::max(max_alpha, v.col >> 24);
  }
  EXPECT_NEAR(max_alpha, 0.5 * 0.94 * 255, 1.0) << "the theme's panel alpha, halved";
}

TEST_F(UiDraw, DrawDataIsInWindowPixels) {
  place(add_root<Panel>(), {0, 0, 1280, 720})->set_shadow(false);
  gui.set_window_size(1920, 1080);
  ImDrawData* data = gui.draw();
  EXPECT_EQ(data->DisplaySize.x, 1920);
  EXPECT_EQ(data->DisplaySize.y, 1080);
  EXPECT_EQ(data->FramebufferScale.x, 1);
  float max_x = 0;
  float max_y = 0;
  for (int i = 0; i < data->CmdListsCount; ++i) {
    for (const ImDrawVert& v : data->CmdLists[i]->VtxBuffer) {
      max_x = std::max(max_x, v.pos.x);
      max_y = std::max(max_y, v.pos.y);
    }
  }
  // The canvas-wide panel reaches the window's far corner (anti-aliasing adds a fringe).
  EXPECT_NEAR(max_x, 1920, 1.0);
  EXPECT_NEAR(max_y, 1080, 1.0);
}

TEST_F(UiDraw, TextAddsGlyphsAndTheAtlasFollowsTheScale) {
  auto* label = add_root<Label>("LabelProgress", "");
  const int empty = vertex_count(gui.draw());
  label->set_text("Puzzle 5");
  // Seven visible glyphs, one quad of four vertices each (the blank draws nothing).
  EXPECT_EQ(vertex_count(gui.draw()) - empty, 7 * 4);

  const int generation = gui.font_generation();
  EXPECT_FLOAT_EQ(gui.fonts().raster_scale(), 1.0f);
  gui.set_window_size(1920, 1080);
  EXPECT_GT(gui.font_generation(), generation);
  EXPECT_FLOAT_EQ(gui.fonts().raster_scale(), 1.5f);
  gui.set_window_size(1921, 1081);  // the same raster: no rebuild
  EXPECT_FLOAT_EQ(gui.fonts().raster_scale(), 1.5f);
}

TEST_F(UiDraw, ScrollContainerClipsItsContent) {
  auto* scroll = place(add_root<ScrollContainer>(), {100, 100, 300, 200});
  scroll->make_child<Panel>()->set_custom_minimum_size({0, 800});
  ImDrawData* data = gui.draw();
  bool clipped = false;
  for (int i = 0; i < data->CmdListsCount; ++i) {
    for (const ImDrawCmd& cmd : data->CmdLists[i]->CmdBuffer) {
      if (cmd.ElemCount > 0 && cmd.ClipRect.x == 100 && cmd.ClipRect.w == 300)
        clipped = true;
    }
  }
  EXPECT_TRUE(clipped);
}

TEST(UiFonts, MissingFaceFallsBackAndSaysSo) {
  PrintCapture out;
  SceneTree tree;
  Gui gui(tree, FontSources{"/nonexistent/Regular.ttf", "/nonexistent/Bold.ttf"});
  EXPECT_EQ(out.lines().size(), 2u);
  auto* label = tree.root()->make_child<Label>("Title", "Super Puzzle");
  EXPECT_GT(label->minimum_size().x, 0);
  EXPECT_GT(gui.draw()->TotalVtxCount, 0);
}

}  // namespace
}  // namespace engine::test

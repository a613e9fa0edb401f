// Layout: anchors and offsets, presets and growth, the containers' rules, and
// wrapped text, on a 1280 × 720 canvas.
#include "tests/ui/ui_fixture.h"

namespace engine::test {
namespace {

using UiLayout = UiTest;

// Returns its argument, so a child can be created, sized and stored in one expression. The minimum
// is a lower bound: with the default Fill flags a container may still make the control larger.
Control* sized(Control* c, Vec2 min, int h_flags = SizeFlags::Fill, int v_flags = SizeFlags::Fill) {
  c->set_custom_minimum_size(min);
  c->set_h_size_flags(h_flags);
  c->set_v_size_flags(v_flags);
  return c;
}

TEST_F(UiLayout, AnchorsAndOffsetsPlaceNestedControls) {
  auto* frame = add_root<Control>("Frame");
  frame->set_anchors(0.25f, 0.5f, 0.75f, 1.0f);
  frame->set_offsets(10, -20, -10, 0);
  auto* inner = frame->make_child<Control>("Inner");
  inner->set_anchors(0.5f, 0, 1, 0);
  inner->set_offsets(0, 5, 0, 25);
  gui.layout();

  // 0.25·1280 + 10 = 330 … 0.75·1280 − 10 = 950; 0.5·720 − 20 = 340 … 720.
  EXPECT_EQ(frame->rect(), Rect(330, 340, 620, 380));
  // Anchors are fractions of the parent's 620 × 380: the left edge is 0.5·620 = 310 and the right
  // is 620, so the width is 310. Both vertical anchors are 0, so the offsets 5 and 25 give a
  // height of 20.
  EXPECT_EQ(inner->rect(), Rect(310, 5, 310, 20));
  // The parent's origin is added: 330 + 310 = 640 and 340 + 5 = 345.
  EXPECT_EQ(inner->global_rect(), Rect(640, 345, 310, 20));
}

TEST_F(UiLayout, MinimumSizeGrowsTheWayTheDirectionSays) {
  struct Case {
    GrowDirection grow;
    float left;
  };
  // Anchored to a 100-unit span at x 100..200, a 160-unit minimum pushes past it.
  for (const Case& c :
       {Case{GrowDirection::End, 100}, Case{GrowDirection::Begin, 40}, Case{GrowDirection::Both, 70}}) {
    auto* ctl = place(add_root<Control>(), {100, 0, 100, 10});
    ctl->set_custom_minimum_size({160, 0});
    ctl->set_grow_direction(c.grow, GrowDirection::End);
    gui.layout();
    // The minimum exceeds the span by 60. End keeps the left edge at 100, Begin moves it back by
    // all 60 to 40, and Both moves it by half to 70.
    EXPECT_EQ(ctl->rect(), Rect(c.left, 0, 160, 10)) << static_cast<int>(c.grow);
    // The deletion takes effect in the tick that follows, so each case is laid out without the
    // previous control.
    ctl->queue_free();
    tree.run_ticks(1);
  }
}

TEST_F(UiLayout, PresetsPinMinimumSizedControlsToEdgesAndCentre) {
  struct Case {
    LayoutPreset preset;
    Rect expected;
  };
  // The margin of 20 counts only towards edges a preset is pinned to. BottomRight starts at 1280 −
  // 20 − 200 = 1060 and 720 − 20 − 100 = 600; Center ignores it, (1280 − 200) / 2 = 540; the wide
  // presets lose it on both sides, 1280 − 40 = 1240.
  const Case cases[] = {
      {LayoutPreset::TopLeft, {20, 20, 200, 100}},      {LayoutPreset::BottomRight, {1060, 600, 200, 100}},
      {LayoutPreset::Center, {540, 310, 200, 100}},     {LayoutPreset::CenterTop, {540, 20, 200, 100}},
      {LayoutPreset::BottomWide, {20, 600, 1240, 100}}, {LayoutPreset::FullRect, {20, 20, 1240, 680}},
  };
  for (const Case& c : cases) {
    auto* ctl = add_root<Control>();
    ctl->set_custom_minimum_size({200, 100});
    ctl->set_anchors_and_offsets_preset(c.preset, 20);
    gui.layout();
    EXPECT_EQ(ctl->rect(), c.expected) << static_cast<int>(c.preset);
    ctl->queue_free();
    tree.run_ticks(1);
  }
}

TEST_F(UiLayout, BoxStacksChildrenAndSharesLeftoverByRatio) {
  auto* box = place(add_root<HBoxContainer>(), {0, 0, 700, 50});
  box->set_separation(10);
  auto* fixed = box->make_child<Control>("Fixed");
  sized(fixed, {100, 20});
  auto* one = box->make_child<Control>("One");
  sized(one, {0, 0}, SizeFlags::Fill | SizeFlags::Expand);
  auto* two = box->make_child<Control>("Two");
  sized(two, {0, 0}, SizeFlags::Fill | SizeFlags::Expand);
  two->set_stretch_ratio(3);
  gui.layout();

  // 700 − 100 − 2·10 = 580 shared 1:3.
  EXPECT_EQ(fixed->rect(), Rect(0, 0, 100, 50));
  // One part of four is 580 / 4 = 145, placed after the fixed child and one gap: 100 + 10 = 110.
  EXPECT_EQ(one->rect(), Rect(110, 0, 145, 50));
  // Three parts are 435, starting at 110 + 145 + 10 = 265 and ending exactly at 700.
  EXPECT_EQ(two->rect(), Rect(265, 0, 435, 50));
  // The minimum counts the children's own minimums and both gaps, 100 + 2·10, and takes no account
  // of the ratios.
  EXPECT_EQ(box->minimum_size(), Vec2(120, 20));
}

TEST_F(UiLayout, BoxKeepsAnExpandingChildsMinimumWhenItsShareIsSmaller) {
  auto* box = place(add_root<VBoxContainer>(), {0, 0, 100, 300});
  // Without gaps the full 300 units are there to be shared.
  box->set_separation(0);
  auto* big =
      sized(box->make_child<Control>(), {0, 250}, SizeFlags::Fill, SizeFlags::Fill | SizeFlags::Expand);
  auto* small =
      sized(box->make_child<Control>(), {0, 0}, SizeFlags::Fill, SizeFlags::Fill | SizeFlags::Expand);
  gui.layout();
  // An even split would give 150 each; the big one keeps 250 and the other takes the rest.
  EXPECT_EQ(big->rect(), Rect(0, 0, 100, 250));
  EXPECT_EQ(small->rect(), Rect(0, 250, 100, 50));
}

TEST_F(UiLayout, BoxAlignsGroupAndShrinksAcrossByFlags) {
  auto* box = place(add_root<VBoxContainer>(), {0, 0, 200, 300});
  box->set_separation(20);
  box->set_alignment(BoxAlignment::Center);
  // Across the box a shrinking child keeps its 50 units: centred at (200 − 50) / 2 = 75, or
  // against the end at 200 − 50 = 150.
  auto* a = sized(box->make_child<Control>(), {50, 40}, SizeFlags::ShrinkCenter);
  auto* hidden = sized(box->make_child<Control>(), {50, 500});
  // Its 500 units would overflow the box if they were counted, and its gap has to vanish along
  // with it.
  hidden->hide();
  auto* b = sized(box->make_child<Control>(), {50, 40}, SizeFlags::ShrinkEnd);
  gui.layout();
  // Hidden children take no room: 40 + 20 + 40 = 100, centred in 300.
  EXPECT_EQ(a->rect(), Rect(75, 100, 50, 40));
  // 100 + 40 + 20 = 160: the visible neighbours are one gap apart, not two.
  EXPECT_EQ(b->rect(), Rect(150, 160, 50, 40));
  EXPECT_EQ(box->minimum_size(), Vec2(50, 100));
}

TEST_F(UiLayout, GridSizesColumnsAndRowsByTheirLargestChild) {
  auto* grid = place(add_root<GridContainer>(), {0, 0, 400, 300});
  grid->set_columns(2);
  grid->set_separation(10, 5);
  auto* c00 = sized(grid->make_child<Control>(), {100, 30});
  auto* c01 = sized(grid->make_child<Control>(), {50, 60}, SizeFlags::Fill | SizeFlags::Expand);
  auto* c10 = sized(grid->make_child<Control>(), {120, 20});
  gui.layout();

  // The first column takes 120 from the lower child, not 100 from the upper one; the first row
  // takes 60 from the second child.
  EXPECT_EQ(grid->minimum_size(), Vec2(120 + 10 + 50, 60 + 5 + 20));
  EXPECT_EQ(c00->rect(), Rect(0, 0, 120, 60));
  // The expanding second column takes the spare 400 − 180 = 220.
  EXPECT_EQ(c01->rect(), Rect(130, 0, 270, 60));
  // Starts after the first row and one gap, 60 + 5. The spare height stays unused, since no child
  // expands vertically.
  EXPECT_EQ(c10->rect(), Rect(0, 65, 120, 20));
}

TEST_F(UiLayout, MarginAndCenterContainersWrapTheirChild) {
  auto* margin = place(add_root<MarginContainer>(), {0, 0, 500, 400});
  margin->set_margins(10, 20, 30, 40);
  auto* filled = sized(margin->make_child<Control>(), {100, 50});
  auto* center = place(add_root<CenterContainer>(), {600, 0, 400, 400});
  auto* centred = sized(center->make_child<Control>(), {100, 50});
  gui.layout();

  // The margins go left, top, right, bottom: 500 − 10 − 30 = 460 wide and 400 − 20 − 40 = 340
  // high.
  EXPECT_EQ(filled->rect(), Rect(10, 20, 460, 340));
  // The child's minimum plus the margins on both sides: 100 + 40 and 50 + 60.
  EXPECT_EQ(margin->minimum_size(), Vec2(140, 110));
  // Centred at its minimum size and not stretched: 600 + (400 − 100) / 2 = 750 and (400 − 50) / 2
  // = 175.
  EXPECT_EQ(centred->global_rect(), Rect(750, 175, 100, 50));
}

TEST_F(UiLayout, ScrollContentKeepsItsHeightAndMovesWithTheOffset) {
  auto* scroll = place(add_root<ScrollContainer>(), {0, 100, 300, 200});
  auto* column = scroll->make_child<VBoxContainer>();
  sized(column, {0, 500});
  gui.layout();
  // 500 of content less the 200 in view.
  EXPECT_EQ(scroll->max_scroll(), 300);
  // Content that scrolls leaves a gutter of the bar's width and two insets of 4.
  EXPECT_EQ(column->rect(), Rect(0, 0, 300 - 8 - 8, 500));

  scroll->set_scroll_vertical(1000);  // clamped
  gui.layout();
  EXPECT_EQ(scroll->scroll_vertical(), 300);
  // The content moves up by the clamped offset from the container's top: 100 − 300 = −200.
  EXPECT_EQ(column->global_position(), Vec2(0, -200));
  // A scroll container asks for no height: it is the content that scrolls.
  EXPECT_EQ(scroll->minimum_size().y, 0);
  // Content that fits takes the whole width and cannot scroll.
  column->set_custom_minimum_size({0, 100});
  gui.layout();
  // The old offset of 300 is no longer reachable, and the layout pulls it back without a call from
  // the owner.
  EXPECT_EQ(scroll->scroll_vertical(), 0);
  // The gutter is gone, and the column is stretched from its minimum of 100 to the full 200 in
  // view.
  EXPECT_EQ(column->rect(), Rect(0, 0, 300, 200));
}

TEST_F(UiLayout, WrappedLabelTakesTheBoxWidthAndGrowsInHeight) {
  // The height of 10 is far below what the text needs, so the label's final height has to come
  // from its wrapped lines and not from the box.
  auto* box = place(add_root<VBoxContainer>(), {0, 0, 300, 10});
  auto* label = box->make_child<Label>("Text", "Rebuild the entire Earth in one challenging super puzzle!");
  // Measured before wrapping is turned on, so it is the height of a single line whatever the
  // text's width.
  const float one_line = label->minimum_size().y;
  label->set_autowrap(true);
  gui.layout();

  EXPECT_EQ(label->size().x, 300);
  EXPECT_GE(label->text_layout().lines.size(), 2u);
  EXPECT_EQ(label->size().y, one_line * static_cast<float>(label->text_layout().lines.size()));
  for (const TextLine& line : label->text_layout().lines)
    EXPECT_LE(line.width, 300);
}

TEST_F(UiLayout, LabelMeasuresWithTheAtlasAndSplitsLines) {
  auto* label = add_root<Label>("Hud", "Puzzle 5\n40% complete\n00:02:05");
  const Vec2 body = label->minimum_size();
  // Three lines of 28 units each, so a newline splits lines even without wrapping.
  EXPECT_EQ(body.y, 3 * 28);
  EXPECT_GT(body.x, 100);
  label->set_font_size(44);
  EXPECT_GT(label->minimum_size().x, body.x);
  // The line height follows the font size one to one.
  EXPECT_EQ(label->minimum_size().y, 3 * 44);
}

TEST_F(UiLayout, TopLevelControlIsLaidOutOnTheCanvas) {
  auto* panel = place(add_root<Panel>(), {100, 100, 200, 200});
  auto* popup = panel->make_child<Control>("Popup");
  popup->set_custom_minimum_size({300, 100});
  popup->set_anchors_and_offsets_preset(LayoutPreset::Center);
  popup->set_top_level(true);
  // The pop-up is a child of the hidden panel, so it stays visible only because a top-level
  // control does not inherit its parent's visibility.
  panel->hide();
  gui.layout();

  // Centred in the 1280 × 720 canvas, not in the panel: (1280 − 300) / 2 = 490 and (720 − 100) / 2
  // = 310.
  EXPECT_EQ(popup->global_rect(), Rect(490, 310, 300, 100));
  EXPECT_TRUE(popup->is_visible_in_tree());
  ASSERT_EQ(gui.roots().size(), 2u);
  // The pop-up is a root of its own, placed last, and later roots are on top in the hit test.
  EXPECT_EQ(gui.roots().back(), popup);
}

TEST_F(UiLayout, DuplicateCopiesSettingsAndControlChildrenButNotConnections) {
  auto* row = add_root<HBoxContainer>("HBoxContainerDummy");
  row->set_separation(7);
  row->make_child<Label>("Label1", "1.");
  auto* button = row->make_child<Button>("Button", "Play");
  button->set_disabled(true);
  int presses = 0;
  button->pressed.connect([&] { ++presses; });
  // A child that is not a control, so the copy must end up with two children out of three.
  row->make_child<Node>("NotAControl");

  // The copy is owned by the returned pointer and belongs to no tree, so it is inspected without a
  // layout.
  auto copy = row->duplicate();
  // The cast succeeds only if the copy has the row's real type and not just that of a base class.
  auto* box = dynamic_cast<HBoxContainer*>(copy.get());
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->separation(), 7);
  ASSERT_EQ(box->child_count(), 2u);
  EXPECT_EQ(box->get_node_as<Label>("Label1")->text(), "1.");
  auto* copied = box->get_node_as<Button>("Button");
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(copied->text(), "Play");
  EXPECT_TRUE(copied->is_disabled());
  // A copied button starts with no listeners, so whoever duplicates a row has to connect its
  // signals again.
  EXPECT_EQ(copied->pressed.connection_count(), 0u);
}

}  // namespace
}  // namespace engine::test

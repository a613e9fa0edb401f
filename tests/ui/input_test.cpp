// Pointer input: hit testing by mouse filter and visibility, buttons, check
// buttons, sliders, scrolling, and what reaches the world behind the interface.
#include <vector>

#include "tests/ui/ui_fixture.h"

namespace engine::test {
namespace {

using UiInput = UiTest;

// A world node that records the pointer presses nobody consumed.
class WorldListener : public Node {
 public:
  WorldListener() : Node("universe") {}
  // Holds copies in arrival order, so a test can index a drag step by step; clear it between cases
  // or earlier events count again.
  std::vector<InputEvent> events;

 protected:
  // Takes motions, releases and keys as well as presses, so an empty list after a dispatch means
  // the interface consumed the event.
  void on_unhandled_input(const InputEvent& e) override { events.push_back(e); }
};

// Child rects are relative to their parent. Back sits at the origin, so its children's numbers are
// canvas positions too.
TEST_F(UiInput, HitTestFollowsFiltersVisibilityAndLayerOrder) {
  auto* back = place(add_root<Panel>("Back"), {0, 0, 400, 400});
  place(back->make_child<Label>("Label", "text"), {10, 10, 100, 50});
  auto* pass = place(back->make_child<Container>("Pass"), {200, 0, 100, 100});
  auto* hidden = place(back->make_child<Panel>("Hidden"), {0, 200, 100, 100});
  hidden->hide();
  auto* front = place(add_root<Panel>("Front"), {300, 300, 200, 200});
  // Covers the whole canvas and is added last, so it would win each probe below if its filter did
  // not take it out of the hit test.
  auto* ignored = place(add_root<Control>("Ignored"), {0, 0, 1280, 720});
  ignored->set_mouse_filter(MouseFilter::Ignore);
  gui.layout();

  EXPECT_EQ(gui.control_at({20, 20}), back) << "labels ignore the pointer";
  EXPECT_EQ(gui.control_at({250, 50}), pass);
  EXPECT_EQ(gui.control_at({50, 250}), back) << "hidden controls are not hit";
  // The point lies in both Back (0 to 400) and Front (300 to 500), so only the order of the roots
  // decides.
  EXPECT_EQ(gui.control_at({350, 350}), front) << "later layers are on top";
  EXPECT_EQ(gui.control_at({900, 600}), nullptr) << "an Ignore layer lets the world through";
  // x 400 is one past Back's last column, while Front still covers it.
  EXPECT_EQ(gui.control_at({400, 399}), front);
  // Front starts at y 300, so 299 misses it by one and falls to Back, whose last column is 399.
  EXPECT_EQ(gui.control_at({399, 299}), back) << "right and bottom edges are outside";
}

TEST_F(UiInput, ClippingContainerHidesChildrenOutsideItsRect) {
  auto* clip = place(add_root<Control>("Clip"), {0, 0, 100, 100});
  // With Ignore the clipping control is never a hit itself, so a result can only come from the
  // child.
  clip->set_mouse_filter(MouseFilter::Ignore);
  clip->set_clip_contents(true);
  auto* child = place(clip->make_child<Panel>(), {50, 50, 200, 200});
  gui.layout();
  EXPECT_EQ(gui.control_at({75, 75}), child);
  // Inside the child's own rect (50 to 250) but beyond the parent's 100, so the clip alone rules
  // it out.
  EXPECT_EQ(gui.control_at({150, 150}), nullptr);
}

// The four points probe, in order, a box container, a panel, an Ignore control and the bare layer;
// only the panel keeps the press from the world.
TEST_F(UiInput, StopConsumesPassHandsToParentAndIgnoreReachesTheWorld) {
  auto* world = tree.root()->make_child<WorldListener>();
  auto* layer = add_root<Control>("UI");
  // A plain control passes by default, so a full-screen layer does not eat the globe's clicks.
  layer->set_anchors_and_offsets_preset(LayoutPreset::FullRect);
  place(layer->make_child<VBoxContainer>(), {0, 0, 200, 200});
  place(layer->make_child<Panel>(), {300, 0, 200, 200});
  auto* ignore = place(layer->make_child<Control>(), {600, 0, 200, 200});
  ignore->set_mouse_filter(MouseFilter::Ignore);

  struct Case {
    Vec2 at;
    bool consumed;
  };
  for (const Case& c :
       {Case{{100, 100}, false}, Case{{400, 100}, true}, Case{{700, 100}, false}, Case{{1000, 500}, false}}) {
    // An unconsumed press is followed by its release in the same list, so the previous case has to
    // be cleared out first.
    world->events.clear();
    tree.dispatch_input(InputEvent::make_mouse_button(MouseButton::Left, true, {c.at.x, c.at.y}));
    // Checked between press and release, so the result speaks for the press alone. The release
    // below then ends the press before the next point is tried.
    EXPECT_EQ(world->events.empty(), c.consumed) << c.at.x;
    tree.dispatch_input(InputEvent::make_mouse_button(MouseButton::Left, false, {c.at.x, c.at.y}));
  }
}

TEST_F(UiInput, ButtonEmitsOnceForAPressAndReleaseInside) {
  auto* button = place(add_root<Button>("ButtonPlay", "Play"), {100, 100, 200, 80});
  int presses = 0;
  int downs = 0;
  int ups = 0;
  button->pressed.connect([&] { ++presses; });
  button->button_down.connect([&] { ++downs; });
  button->button_up.connect([&] { ++ups; });

  EXPECT_TRUE(press({150, 150}, true));
  // The held state starts with the press and ends with the release or when the pointer leaves, as
  // the steps below show.
  EXPECT_TRUE(button->is_held());
  EXPECT_EQ(presses, 0) << "a button fires on release";
  EXPECT_TRUE(press({160, 150}, false));
  EXPECT_EQ(presses, 1);
  EXPECT_EQ(downs, 1);
  EXPECT_EQ(ups, 1);
  EXPECT_FALSE(button->is_held());

  // Pressed inside, dragged out and released outside: the player changed their mind.
  press({150, 150}, true);
  move({500, 500});
  EXPECT_FALSE(button->is_held());
  // The point is far outside the button, yet the release is still consumed, so the world never
  // gets a release without its press.
  EXPECT_TRUE(press({500, 500}, false)) << "the release belongs to the button that took the press";
  EXPECT_EQ(presses, 1);
  // The abandoned press still emits button_up, so a handler that starts something on button_down
  // is told to stop even when no click follows.
  EXPECT_EQ(ups, 2);

  // Pressed outside, released inside: not a click either.
  press({600, 600}, true);
  // The press went elsewhere, so a release over the button has no press of its own to complete.
  press({150, 150}, false);
  EXPECT_EQ(presses, 1);
}

// Being disabled changes what the button emits, not what it covers: the click must not fall
// through to the world behind it.
TEST_F(UiInput, DisabledButtonSwallowsTheClickAndEmitsNothing) {
  auto* world = tree.root()->make_child<WorldListener>();
  auto* button = place(add_root<Button>("ButtonRestart", "Restart"), {100, 100, 200, 80});
  button->set_disabled(true);
  // One counter serves both signals, so zero proves that neither fired.
  int signals = 0;
  button->pressed.connect([&] { ++signals; });
  button->button_down.connect([&] { ++signals; });

  tree.dispatch_input(InputEvent::make_mouse_button(MouseButton::Left, true, {150, 150}));
  tree.dispatch_input(InputEvent::make_mouse_button(MouseButton::Left, false, {150, 150}));
  EXPECT_EQ(signals, 0);
  EXPECT_TRUE(world->events.empty());

  button->set_disabled(false);
  click({150, 150});
  // One button_down and one pressed, from a single click after enabling.
  EXPECT_EQ(signals, 2);
}

TEST_F(UiInput, WorldSeesUnconsumedPressesAndTheirWholeDrag) {
  auto* world = tree.root()->make_child<WorldListener>();
  place(add_root<Panel>("Menu_mobile"), {0, 0, 400, 720});

  // A drag that starts on the globe and passes over the menu stays the world's.
  tree.dispatch_input(InputEvent::make_mouse_button(MouseButton::Left, true, {800, 300}));
  // x 200 is over the menu (0 to 400). The owner of a drag is settled at the press and is not
  // looked up again as the pointer moves.
  tree.dispatch_input(InputEvent::make_motion({200, 300}, {-600, 0}));
  tree.dispatch_input(InputEvent::make_mouse_button(MouseButton::Left, false, {200, 300}));
  // Press, motion and release, in that order.
  ASSERT_EQ(world->events.size(), 3u);
  EXPECT_EQ(world->events[1].type, InputType::MouseMotion);

  // A press on the menu keeps its drag and release from the world.
  world->events.clear();
  tree.dispatch_input(InputEvent::make_mouse_button(MouseButton::Left, true, {200, 300}));
  // The reverse path: the pointer leaves the menu for open canvas, and the world still sees
  // nothing.
  tree.dispatch_input(InputEvent::make_motion({800, 300}, {600, 0}));
  tree.dispatch_input(InputEvent::make_mouse_button(MouseButton::Left, false, {800, 300}));
  EXPECT_TRUE(world->events.empty());

  // Keys are never the interface's.
  tree.dispatch_input(InputEvent::make_key('w', true));
  // The list was empty after the menu drag, so the one entry is the key. Nothing has the focus
  // here; Tab, and Enter with a focused button, are consumed by the interface.
  EXPECT_EQ(world->events.size(), 1u);
}

TEST_F(UiInput, ButtonsWorkWhileTheTreeIsPaused) {
  auto* button = place(add_root<Button>("ButtonResume", "Resume"), {100, 100, 200, 80});
  int presses = 0;
  button->pressed.connect([&] { ++presses; });
  tree.set_paused(true);
  // Goes through the tree's input queue instead of a direct dispatch, and the click is checked
  // after a tick run while paused.
  tree.push_input(InputEvent::make_mouse_button(MouseButton::Left, true, {150, 150}));
  tree.push_input(InputEvent::make_mouse_button(MouseButton::Left, false, {150, 150}));
  tree.run_ticks(1);
  EXPECT_EQ(presses, 1);

  // A control made pausable is out of reach while paused, and lets the click through.
  button->set_process_mode(ProcessMode::Pausable);
  // The false result shows that the click was not consumed, so the paused button no longer covers
  // what lies behind it.
  EXPECT_FALSE(click({150, 150}));
  EXPECT_EQ(presses, 1);
}

// A button follows the finger that pressed it, told apart by touch index: only finger 0 can
// release it here, whatever fingers 1 and 2 do.
TEST_F(UiInput, TouchesPressButtonsOneFingerEach) {
  auto* spin = place(add_root<Button>("SpinUp"), {100, 100, 100, 100});
  int presses = 0;
  spin->pressed.connect([&] { ++presses; });

  EXPECT_TRUE(gui.handle_input(InputEvent::make_touch(0, true, {150, 150})));
  EXPECT_TRUE(spin->is_held());
  // A second finger on the held button, and its lift, change nothing.
  EXPECT_TRUE(gui.handle_input(InputEvent::make_touch(1, true, {160, 160})));
  // The lift is inside the button, where the holding finger's lift would count as a click; finger
  // 1 is not the holder, so pressed stays at zero.
  gui.handle_input(InputEvent::make_touch(1, false, {160, 160}));
  EXPECT_TRUE(spin->is_held());
  EXPECT_EQ(presses, 0);
  // Another finger elsewhere is the world's.
  EXPECT_FALSE(gui.handle_input(InputEvent::make_touch(2, true, {900, 500})));
  // A finger whose touch was not consumed keeps its later drags unconsumed too.
  EXPECT_FALSE(gui.handle_input(InputEvent::make_drag(2, {920, 500}, {20, 0})));
  // Finger 2 is still down at this point, which does not stop finger 0 from completing its click.
  gui.handle_input(InputEvent::make_touch(0, false, {150, 150}));
  EXPECT_EQ(presses, 1);
}

// No release event is sent in this test. The focus loss alone must emit button_up, or an action
// tied to holding the button would run on.
TEST_F(UiInput, HeldButtonLetsGoWhenTheWindowLosesFocus) {
  auto* spin = place(add_root<Button>("SpinDown"), {100, 100, 100, 100});
  bool held = false;
  spin->button_down.connect([&] { held = true; });
  spin->button_up.connect([&] { held = false; });
  gui.handle_input(InputEvent::make_touch(0, true, {150, 150}));
  EXPECT_TRUE(held);
  tree.notify_focus(false);
  EXPECT_FALSE(held);
  EXPECT_FALSE(spin->is_held());
}

TEST_F(UiInput, ToggleAndCheckButtonsReportTheirState) {
  auto* check = place(add_root<CheckButton>("CheckButton3", "Clouds"), {0, 0, 400, 80});
  std::vector<bool> toggles;
  int presses = 0;
  check->toggled.connect([&](bool on) { toggles.push_back(on); });
  check->pressed.connect([&] { ++presses; });

  click({100, 40});
  click({100, 40});
  // Two clicks flip the state on and back off, and toggled carries the new state each time.
  EXPECT_EQ(toggles, (std::vector<bool>{true, false}));
  // The pressed signal fires for both clicks, whichever way the state went.
  EXPECT_EQ(presses, 2);

  // Changes the state without a signal, so the list keeps its two entries.
  check->set_pressed_no_signal(true);
  EXPECT_TRUE(check->button_pressed());
  EXPECT_EQ(toggles.size(), 2u);
  // The silent call left the state on, so this is a real change and adds the third entry.
  check->set_pressed(false);
  check->set_pressed(false);  // no change, no signal
  EXPECT_EQ(toggles, (std::vector<bool>{true, false, false}));

  // A plain button has no toggle state to set.
  auto* plain = add_root<Button>();
  // The call is ignored instead of leaving a plain button stuck in a pressed state.
  plain->set_pressed(true);
  EXPECT_FALSE(plain->button_pressed());
}

// A value is rounded to the nearest step counted from the minimum, then clamped to the range, and
// value_changed fires only if the result differs from the current value.
TEST_F(UiInput, SliderSnapsToItsStepAndClampsToItsRange) {
  auto* slider = add_root<HSlider>("VolumeSlider");
  slider->set_range(0, 1, 0.05);
  std::vector<double> changes;
  slider->value_changed.connect([&](double v) { changes.push_back(v); });

  struct Case {
    double asked;
    double value;
  };
  // With a step of 0.05, 0.33 is 6.6 steps and rounds to 7, giving 0.35; 0.324 is 6.48 steps and
  // rounds to 6, giving 0.30. The last two fall outside the range and land on its ends.
  for (const Case& c : {Case{0.33, 0.35}, Case{0.324, 0.30}, Case{-3, 0}, Case{7, 1}}) {
    slider->set_value(c.asked);
    EXPECT_NEAR(slider->value(), c.value, 1e-9) << c.asked;
  }
  EXPECT_EQ(changes.size(), 4u);
  // Clamps to 1, the value the slider already has, so the comparison is made on the corrected
  // value and not on the one asked for.
  slider->set_value(1.01);
  EXPECT_EQ(changes.size(), 4u) << "no change, no signal";
  slider->set_value_no_signal(0.5);
  EXPECT_EQ(changes.size(), 4u);
  EXPECT_NEAR(slider->value(), 0.5, 1e-9);

  // The grid starts at min, and a max off the grid is still reachable by clamping.
  slider->set_range(1, 2.5, 1);
  // (1.4 − 1) / 1 is 0.4 steps, which rounds to none and stays at the minimum.
  EXPECT_EQ(slider->snapped(1.4), 1);
  EXPECT_EQ(slider->snapped(2.4), 2);
  // 1.8 steps round to 2, giving 3, which the clamp brings back to 2.5. Clamping before rounding
  // would let the result leave the range.
  EXPECT_EQ(slider->snapped(2.8), 2.5);
  // A step of zero turns snapping off, so a value within the range comes back unchanged.
  slider->set_step(0);
  EXPECT_EQ(slider->snapped(1.2345), 1.2345);
}

TEST_F(UiInput, SliderRangeErrorsPrintAndCorrect) {
  auto* slider = add_root<HSlider>("BrightnessSlider");
  // Created after the slider, so only what the range call prints is counted.
  PrintCapture out;
  // Two corrections are expected: the maximum 2 is raised to the minimum 5, and the negative step
  // becomes 0. The value has to follow into the one-point range.
  slider->set_range(5, 2, -1);
  EXPECT_EQ(slider->min_value(), 5);
  EXPECT_EQ(slider->max_value(), 5);
  EXPECT_EQ(slider->step(), 0);
  EXPECT_EQ(slider->value(), 5);
  EXPECT_EQ(out.lines().size(), 2u);
}

TEST_F(UiInput, SliderFollowsClickAndDrag) {
  // The track runs between the grab radius (16) from each end: x 116 … 484.
  auto* slider = place(add_root<HSlider>(), {100, 100, 400, 48});
  slider->set_range(0, 100, 10);
  std::vector<double> changes;
  slider->value_changed.connect([&](double v) { changes.push_back(v); });

  EXPECT_TRUE(press({300, 120}, true));  // (300 − 116) / 368 = 0.5
  EXPECT_EQ(slider->value(), 50);
  // y 500 is also far below the slider, so the press keeps the drag wherever the pointer goes. The
  // position is clamped to the track's end.
  move({1000, 500});  // dragging keeps going past the end
  EXPECT_EQ(slider->value(), 100);
  // The left end of the track, so the fraction is exactly 0.
  move({116, 500});
  EXPECT_EQ(slider->value(), 0);
  press({116, 500}, false);
  move({300, 120});  // released: no longer follows
  EXPECT_EQ(slider->value(), 0);
  // One entry for each change of value; the release and the move after it add none.
  EXPECT_EQ(changes, (std::vector<double>{50, 100, 0}));
}

TEST_F(UiInput, WheelScrollsTheListUnderItAndOtherwiseReachesTheWorld) {
  auto* world = tree.root()->make_child<WorldListener>();
  auto* scroll = place(add_root<ScrollContainer>("Scroll"), {0, 0, 300, 200});
  auto* column = scroll->make_child<VBoxContainer>();
  auto* row = column->make_child<Button>("Button", "Level 1");
  // 600 units of content in a view of 200, so there is room for the wheel step to scroll in full.
  row->set_custom_minimum_size({0, 600});
  gui.layout();

  // Sends only the pressed half, since one such event is a whole wheel step.
  auto wheel = [&](Vec2 at, MouseButton b) {
    tree.dispatch_input(InputEvent::make_mouse_button(b, true, {at.x, at.y}));
  };
  wheel({100, 100}, MouseButton::WheelDown);  // over a button: it climbs to the list
  EXPECT_EQ(scroll->scroll_vertical(), 80);
  wheel({100, 100}, MouseButton::WheelUp);
  // The first step up already returned the offset to 0. This one has nothing left to scroll but is
  // still consumed, so the world does not react when a list reaches its end.
  wheel({100, 100}, MouseButton::WheelUp);
  EXPECT_EQ(scroll->scroll_vertical(), 0);
  EXPECT_TRUE(world->events.empty());
  wheel({800, 100}, MouseButton::WheelDown);  // over the globe: turns the piece
  EXPECT_EQ(world->events.size(), 1u);
}

// The row takes the press first; once the pointer has moved far enough, the scroll container takes
// the press over and the row lets go without a click.
TEST_F(UiInput, DragOnAListRowScrollsInsteadOfClicking) {
  auto* scroll = place(add_root<ScrollContainer>(), {0, 0, 300, 200});
  auto* column = scroll->make_child<VBoxContainer>();
  auto* row = column->make_child<Button>("Button", "Level 1");
  row->set_custom_minimum_size({0, 600});
  int presses = 0;
  row->pressed.connect([&] { ++presses; });
  gui.layout();

  press({100, 150}, true);
  // 5 units of travel is too little to count as a drag; the 50 units reached by the next move are
  // enough.
  move({100, 145});  // inside the dead zone: still the button's
  EXPECT_TRUE(row->is_held());
  move({100, 100});
  EXPECT_FALSE(row->is_held());
  EXPECT_TRUE(scroll->is_dragging());
  // 150 − 100 = 50: the travel inside the dead zone is included, not dropped when the drag starts.
  EXPECT_EQ(scroll->scroll_vertical(), 50) << "the content follows the pointer from the press";
  press({100, 100}, false);
  EXPECT_EQ(presses, 0);

  // A still press is a click.
  click({100, 100});
  EXPECT_EQ(presses, 1);
}

// Covers a control that disappears between press and release, first by hiding and then by being
// freed from its own signal handler.
TEST_F(UiInput, HidingOrFreeingAControlMidPressIsSafe) {
  auto* menu = place(add_root<Panel>("Menu"), {0, 0, 400, 400});
  auto* resume = place(menu->make_child<Button>("ButtonResume"), {10, 10, 200, 80});
  int presses = 0;
  resume->pressed.connect([&] { ++presses; });

  press({50, 50}, true);
  menu->hide();
  // Consumed although the menu is hidden: the press began on the interface, so its release stays
  // there too, but no click comes of it.
  EXPECT_TRUE(press({50, 50}, false));
  EXPECT_EQ(presses, 0);
  EXPECT_FALSE(resume->is_held());

  // A handler that frees the menu; the rest of the press arrives after it is gone.
  menu->show();
  // The handler runs while the button is emitting, so the menu is queued for deletion and not
  // destroyed on the spot.
  resume->button_down.connect([&] { menu->queue_free(); });
  tree.push_input(InputEvent::make_mouse_button(MouseButton::Left, true, {50, 50}));
  tree.run_ticks(1);
  EXPECT_EQ(tree.root()->get_node_or_null("Menu"), nullptr);
  // The control that took the press no longer exists, yet the motion and release are still
  // consumed, so the world does not get the tail of a press it never saw begin.
  EXPECT_TRUE(move({60, 60}));
  EXPECT_TRUE(press({60, 60}, false));
}

TEST_F(UiInput, CustomControlGetsCanvasEventsThroughGuiInput) {
  // Records whatever it is handed, including events it then declines, so the list shows the
  // coordinates the control received.
  struct Pad : Control {
    std::vector<InputEvent> seen;
    bool gui_input(const InputEvent& e) override {
      seen.push_back(e);
      // Declines only a touch going down at canvas x 200 or beyond; drags and lifts are accepted
      // anywhere. Window x 200 arrives as 100 and is taken, window x 600 arrives as 300 and is
      // declined.
      return e.type != InputType::Touch || !e.pressed || e.position.x < 200;
    }
  };
  auto* pad = place(add_root<Pad>(), {0, 0, 400, 400});
  pad->set_mouse_filter(MouseFilter::Pass);
  gui.set_window_size(2560, 1440);  // two pixels per canvas unit

  EXPECT_TRUE(gui.handle_input(InputEvent::make_touch(3, true, {200, 100})));
  EXPECT_TRUE(gui.handle_input(InputEvent::make_drag(3, {300, 100}, {100, 0})));
  EXPECT_TRUE(gui.handle_input(InputEvent::make_touch(3, false, {300, 100})));
  ASSERT_EQ(pad->seen.size(), 3u);
  EXPECT_EQ(pad->seen[1].position.x, 150);
  // The relative motion is scaled like the position: 100 window pixels become 50 canvas units.
  EXPECT_EQ(pad->seen[1].relative.x, 50);
  EXPECT_EQ(pad->seen[1].index, 3);
  // A touch it declines passes on (Pass) to the world.
  EXPECT_FALSE(gui.handle_input(InputEvent::make_touch(4, true, {600, 100})));
}

// Tab walks the buttons in tree order, wraps at both ends and skips disabled and hidden ones,
// leaving two stops here.
TEST_F(UiInput, TabMovesTheFocusOverTheEnabledButtonsAndEnterPressesIt) {
  auto* layer = add_root<Control>("Layer");
  auto* a = place(layer->make_child<Button>("A", "A"), {0, 0, 100, 60});
  auto* off = place(layer->make_child<Button>("Off", "Off"), {0, 100, 100, 160});
  off->set_disabled(true);
  place(layer->make_child<Button>("Gone", "Gone"), {0, 200, 100, 260})->hide();
  auto* b = place(layer->make_child<Button>("B", "B"), {0, 300, 100, 360});
  int a_presses = 0, b_presses = 0;
  a->pressed.connect([&] { ++a_presses; });
  b->pressed.connect([&] { ++b_presses; });
  // Sends a key press unless told otherwise; the result says whether the interface consumed it.
  const auto key = [&](int code, bool down = true) {
    return gui.handle_input(InputEvent::make_key(code, down));
  };

  EXPECT_FALSE(key(key::Enter)) << "with no focus Enter is the world's";
  struct Step {
    bool shift;
    Control* focus;
  };
  // Forward from nothing to the first button, to the second, then around to the first. Backward
  // from the first wraps to the second, then returns to the first, which is the one Enter presses
  // afterwards.
  for (const Step& step : {Step{false, a}, Step{false, b}, Step{false, a}, Step{true, b}, Step{true, a}}) {
    // Shift is an event of its own, held around the Tab and let go after it, so the next step
    // starts without it.
    if (step.shift)
      key(key::Shift);
    EXPECT_TRUE(key(key::Tab));
    if (step.shift)
      key(key::Shift, false);
    EXPECT_EQ(gui.focus_owner(), step.focus);
  }
  EXPECT_TRUE(key(key::Enter));
  EXPECT_EQ(a_presses, 1);
  EXPECT_EQ(b_presses, 0);

  // A pop-up that shows keeps the focus inside it.
  auto* popup = add_root<Control>("Popup");
  popup->set_top_level(true);
  auto* ok = place(popup->make_child<Button>("Ok", "Ok"), {500, 300, 600, 360});
  // The focus was on a button of the first layer that is still visible and enabled, yet it jumps
  // into the pop-up.
  key(key::Tab);
  EXPECT_EQ(gui.focus_owner(), ok);
  // The pop-up has a single stop, so the walk wraps onto the same button.
  key(key::Tab);
  EXPECT_EQ(gui.focus_owner(), ok);

  // A pointer press takes the focus away; a focused button that is freed leaves none.
  click({1000, 700});
  EXPECT_EQ(gui.focus_owner(), nullptr);
  // Puts the focus back on the pop-up's button, so that what is freed next is the focus owner.
  key(key::Tab);
  // The removed node is handed back with its ownership, and reset destroys it at once, without
  // waiting for a tick.
  tree.root()->remove_child(popup).reset();
  EXPECT_EQ(gui.focus_owner(), nullptr);
  EXPECT_FALSE(key(key::Enter));
}

}  // namespace
}  // namespace engine::test

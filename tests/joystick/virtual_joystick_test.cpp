// The touch joystick under fingers: its output and the move actions it holds
// for a knob pushed anywhere (dead zone, clamp, diagonals), FIXED and DYNAMIC
// starts, one finger at a time, letting go (lifted, hidden, focus lost), the
// first finger's mouse stand-in, its settings and its window-to-canvas mapping.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/input_map.h"
#include "engine/core/scene_tree.h"
#include "engine/platform/os.h"
#include "engine/ui/button.h"
#include "engine/ui/gui.h"
#include "engine/ui/panel.h"
#include "joystick/virtual_joystick.h"

namespace drift {
namespace {

using engine::InputEvent;
using engine::Vec2;
namespace action = engine::action;

constexpr const char* kMoves[] = {action::MoveLeft, action::MoveRight, action::MoveUp, action::MoveDown};

class VirtualJoystickTest : public ::testing::Test {
 protected:
  // The joystick's area is 300 × 300 at (100, 400); its ring (200 across) sits
  // 50 in, so the centre lies at (250, 550) on the 1280 × 720 canvas.
  static constexpr Vec2 kCentre{250, 550};

  VirtualJoystick* add_joystick(JoystickMode mode = JoystickMode::FIXED) {
    layer = tree.root()->make_child<engine::Control>("Layer");
    layer->set_anchors_and_offsets_preset(engine::LayoutPreset::FullRect);
    auto joystick = std::make_unique<VirtualJoystick>();
    joystick->set_offsets(100, 400, 400, 700);
    joystick->joystick_mode = mode;
    joystick->base()->set_offsets(50, 50, 250, 250);
    auto* j = joystick.get();
    layer->add_child(std::move(joystick));
    gui.layout();
    return j;
  }

  // Sends an event through the whole input phase; true when something marked it handled.
  bool send(const InputEvent& e) {
    tree.dispatch_input(e);
    return tree.is_input_handled();
  }
  bool touch(int finger, bool down, Vec2 at) {
    return send(InputEvent::make_touch(finger, down, {at.x, at.y}));
  }
  bool drag(int finger, Vec2 at) { return send(InputEvent::make_drag(finger, {at.x, at.y}, {})); }

  float strength(const char* name) const { return tree.input().get_action_strength(name); }
  bool held(const char* name) const { return tree.input().is_action_pressed(name); }
  int held_count() const {
    int n = 0;
    for (const char* m : kMoves)
      n += held(m) ? 1 : 0;
    return n;
  }
  // Where the knob's pivot lies now, on the canvas.
  Vec2 knob(const VirtualJoystick& j) const {
    gui.layout();
    return j.tip()->global_position() + j.tip()->pivot_offset;
  }

  engine::SceneTree tree;
  mutable engine::Gui gui{tree};
  engine::Control* layer = nullptr;
};

TEST_F(VirtualJoystickTest, KnobPositionsGiveTheirOutputAndHoldTheirActions) {
  VirtualJoystick* j = add_joystick();
  struct Case {
    const char* what;
    Vec2 offset;  // the finger from the centre
    Vec2 output;
    Vec2 knob;  // the knob from the centre
    float left, right, up, down;
  };
  const float d = 75.0f / std::sqrt(2.0f);  // the clamp on a diagonal
  const Case cases[] = {
      {"42.5 straight up", {0, -42.5f}, {0, -0.5f}, {0, -42.5f}, 0, 0, 0.5f, 0},
      {"on the dead zone's edge", {10, 0}, {0, 0}, {10, 0}, 0, 0, 0, 0},
      {"inside the dead zone", {-3, 4}, {0, 0}, {-3, 4}, 0, 0, 0, 0},
      {"just past the dead zone", {10.65f, 0}, {0.01f, 0}, {10.65f, 0}, 0, 0.01f, 0, 0},
      {"200 right, clamped at 75", {200, 0}, {1, 0}, {75, 0}, 0, 1, 0, 0},
      {"at the clamp, down", {0, 75}, {0, 1}, {0, 75}, 0, 0, 0, 1},
      {"far down-left",
       {-300, 300},
       {-std::sqrt(0.5f), std::sqrt(0.5f)},
       {-d, d},
       std::sqrt(0.5f),
       0,
       0,
       std::sqrt(0.5f)},
      {"up-right, half way",
       {30, -40},
       {0.6f * 40 / 65, -0.8f * 40 / 65},
       {30, -40},
       0,
       0.6f * 40 / 65,
       0.8f * 40 / 65,
       0},
  };
  ASSERT_TRUE(touch(0, true, kCentre));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_TRUE(drag(0, kCentre + c.offset));
    EXPECT_NEAR(j->get_output().x, c.output.x, 1e-4);
    EXPECT_NEAR(j->get_output().y, c.output.y, 1e-4);
    EXPECT_FLOAT_EQ(j->return_x_axis(), j->get_output().x);
    EXPECT_EQ(j->is_pressed(), c.output != Vec2{});
    const Vec2 k = knob(*j) - kCentre;
    EXPECT_NEAR(k.x, c.knob.x, 1e-3);
    EXPECT_NEAR(k.y, c.knob.y, 1e-3);
    EXPECT_NEAR(strength(action::MoveLeft), c.left, 1e-4);
    EXPECT_NEAR(strength(action::MoveRight), c.right, 1e-4);
    EXPECT_NEAR(strength(action::MoveUp), c.up, 1e-4);
    EXPECT_NEAR(strength(action::MoveDown), c.down, 1e-4);
    EXPECT_EQ(held(action::MoveLeft), c.left > 0);
    EXPECT_EQ(held(action::MoveRight), c.right > 0);
    EXPECT_EQ(held(action::MoveUp), c.up > 0);
    EXPECT_EQ(held(action::MoveDown), c.down > 0);
  }
}

TEST_F(VirtualJoystickTest, FixedModeTakesOnlyTouchesThatBeginInTheRing) {
  VirtualJoystick* j = add_joystick(JoystickMode::FIXED);
  struct Case {
    const char* what;
    Vec2 at;
    bool taken;
  };
  const Case cases[] = {
      {"the centre", kCentre, true},
      {"on the ring's edge", kCentre + Vec2{100, 0}, true},
      {"in the area's corner, outside the ring", {105, 405}, false},
      {"just outside the ring", kCentre + Vec2{71, 71}, false},
      {"outside the area", {90, 550}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(touch(0, true, c.at), c.taken);
    EXPECT_EQ(j->touch_index(), c.taken ? 0 : -1);
    // The lift of a touch the joystick ignored is not its either.
    EXPECT_EQ(touch(0, false, c.at), c.taken);
    EXPECT_EQ(j->touch_index(), -1);
  }
}

TEST_F(VirtualJoystickTest, DynamicModePutsTheRingUnderTheFingerAndBackOnRelease) {
  VirtualJoystick* j = add_joystick(JoystickMode::DYNAMIC);
  const Vec2 corner{110, 690};  // inside the area, far outside the ring
  ASSERT_TRUE(touch(0, true, corner));
  EXPECT_EQ(j->get_output(), Vec2{});
  EXPECT_FALSE(j->is_pressed());
  gui.layout();
  EXPECT_EQ(j->centre(), corner);
  EXPECT_EQ(j->base()->global_position(), (corner - Vec2{100, 100}));
  EXPECT_EQ(knob(*j), corner);

  // From there the ring's centre is the finger's start.
  ASSERT_TRUE(drag(0, corner + Vec2{0, -42.5f}));
  EXPECT_NEAR(j->get_output().y, -0.5f, 1e-5);
  EXPECT_NEAR(strength(action::MoveUp), 0.5f, 1e-5);

  ASSERT_TRUE(touch(0, false, corner));
  gui.layout();
  EXPECT_EQ(j->centre(), kCentre);
  EXPECT_EQ(knob(*j), kCentre);
  // Outside the area even DYNAMIC takes nothing.
  EXPECT_FALSE(touch(0, true, {50, 100}));
}

TEST_F(VirtualJoystickTest, OnlyTheFirstFingerDrivesIt) {
  VirtualJoystick* j = add_joystick();
  ASSERT_TRUE(touch(0, true, kCentre + Vec2{-40, 0}));
  const Vec2 first = j->get_output();
  EXPECT_LT(first.x, 0);

  // A second finger on the ring goes on to the game, and so do its drags and its lift.
  EXPECT_FALSE(touch(1, true, kCentre + Vec2{50, 0}));
  EXPECT_FALSE(drag(1, kCentre + Vec2{60, 10}));
  EXPECT_EQ(j->get_output(), first);
  EXPECT_EQ(j->touch_index(), 0);
  EXPECT_FALSE(touch(1, false, kCentre + Vec2{60, 10}));
  EXPECT_TRUE(held(action::MoveLeft));
  EXPECT_FALSE(held(action::MoveRight));

  // Once the first is lifted, the next finger to land may take it.
  ASSERT_TRUE(touch(0, false, kCentre));
  EXPECT_TRUE(touch(1, true, kCentre + Vec2{0, 30}));
  EXPECT_EQ(j->touch_index(), 1);
  EXPECT_TRUE(held(action::MoveDown));
}

TEST_F(VirtualJoystickTest, LiftingFreesEveryActionAndBringsTheKnobBack) {
  VirtualJoystick* j = add_joystick();
  const engine::Color rest = j->tip()->modulate();
  ASSERT_TRUE(touch(0, true, kCentre));
  EXPECT_EQ(j->tip()->modulate(), j->pressed_color);
  EXPECT_TRUE((j->pressed_color == engine::Color{0.75f, 0.75f, 0.75f, 1.0f}));
  ASSERT_TRUE(drag(0, kCentre + Vec2{-60, -60}));
  EXPECT_EQ(held_count(), 2);

  ASSERT_TRUE(touch(0, false, kCentre + Vec2{-60, -60}));
  EXPECT_EQ(held_count(), 0);
  for (const char* m : kMoves)
    EXPECT_EQ(strength(m), 0.0f) << m;
  EXPECT_FALSE(j->is_pressed());
  EXPECT_EQ(j->get_output(), Vec2{});
  EXPECT_EQ(j->touch_index(), -1);
  EXPECT_EQ(j->tip()->modulate(), rest);
  EXPECT_EQ(knob(*j), kCentre);
}

TEST_F(VirtualJoystickTest, AKeyHeldWithTheStickStaysHeldWhenTheStickLetsGo) {
  add_joystick();
  // W is bound to move up: the stick's hold and the key's are separate.
  ASSERT_TRUE(touch(0, true, kCentre + Vec2{0, -60}));
  send(InputEvent::make_key('w', true));
  ASSERT_TRUE(touch(0, false, kCentre));
  EXPECT_TRUE(held(action::MoveUp));
  EXPECT_EQ(strength(action::MoveUp), 1.0f);
}

TEST_F(VirtualJoystickTest, WithTheActionSwitchOffTheOutputFollowsButNothingIsHeld) {
  VirtualJoystick* j = add_joystick();
  j->use_input_actions = false;
  ASSERT_TRUE(touch(0, true, kCentre + Vec2{0, -42.5f}));
  EXPECT_NEAR(j->get_output().y, -0.5f, 1e-5);
  EXPECT_EQ(held_count(), 0);
}

TEST_F(VirtualJoystickTest, HiddenItTakesNoTouchAndLetsGoOfAHeldOne) {
  VirtualJoystick* j = add_joystick();
  layer->hide();
  EXPECT_FALSE(touch(0, true, kCentre));
  EXPECT_FALSE(touch(0, false, kCentre));

  layer->show();
  ASSERT_TRUE(touch(0, true, kCentre + Vec2{50, 0}));
  ASSERT_TRUE(held(action::MoveRight));
  layer->hide();
  tree.run_ticks(1);
  EXPECT_EQ(held_count(), 0);
  EXPECT_EQ(j->touch_index(), -1);
}

TEST_F(VirtualJoystickTest, APanelShownOverItTakesTheTouch) {
  VirtualJoystick* j = add_joystick();
  // A menu over the ring's lower part, with a button in it.
  auto* menu = tree.root()->make_child<engine::Panel>("Menu");
  menu->set_offsets(0, 600, 400, 720);
  int pressed = 0;
  auto* button = menu->make_child<engine::Button>("ButtonResume", "Resume");
  button->set_offsets(0, 0, 400, 100);
  button->pressed.connect([&] { ++pressed; });

  const Vec2 under{250, 620};  // in the ring, under the button
  EXPECT_TRUE(touch(0, true, under)) << "the button's";
  EXPECT_EQ(j->touch_index(), -1);
  EXPECT_TRUE(touch(0, false, under));
  EXPECT_EQ(pressed, 1);
  EXPECT_EQ(held_count(), 0);

  // Above the menu the ring is free.
  EXPECT_TRUE(touch(0, true, kCentre + Vec2{0, -10}));
  EXPECT_EQ(j->touch_index(), 0);
  EXPECT_TRUE(touch(0, false, kCentre));
  EXPECT_EQ(pressed, 1);
}

TEST_F(VirtualJoystickTest, LosingFocusOrLeavingTheTreeLetsGo) {
  VirtualJoystick* j = add_joystick();
  ASSERT_TRUE(touch(0, true, kCentre + Vec2{0, 50}));
  tree.notify_focus(false);
  EXPECT_EQ(held_count(), 0);
  EXPECT_EQ(j->touch_index(), -1);

  tree.notify_focus(true);
  ASSERT_TRUE(touch(0, true, kCentre + Vec2{0, 50}));
  ASSERT_TRUE(held(action::MoveDown));
  layer->queue_free();
  tree.run_ticks(1);
  EXPECT_EQ(held_count(), 0);
}

TEST_F(VirtualJoystickTest, TheFirstFingersMouseStandInGoesWithItsTouch) {
  add_joystick();
  using engine::MouseButton;
  const auto mouse = [&](bool down, Vec2 at) {
    return send(InputEvent::make_mouse_button(MouseButton::Left, down, {at.x, at.y}));
  };
  const auto motion = [&](Vec2 at) { return send(InputEvent::make_motion({at.x, at.y}, {})); };

  // A finger on the stick: its mouse press, motion and release must not reach the globe.
  ASSERT_TRUE(touch(0, true, kCentre));
  EXPECT_TRUE(mouse(true, kCentre));
  ASSERT_TRUE(drag(0, kCentre + Vec2{20, 0}));
  EXPECT_TRUE(motion(kCentre + Vec2{20, 0}));
  // The wheel is not the finger's.
  EXPECT_FALSE(send(InputEvent::make_mouse_button(MouseButton::WheelUp, true, {kCentre.x, kCentre.y})));
  ASSERT_TRUE(touch(0, false, kCentre + Vec2{20, 0}));
  EXPECT_TRUE(mouse(false, kCentre + Vec2{20, 0}));

  // Afterwards, and for a finger that missed the ring, the mouse is the world's again.
  EXPECT_FALSE(motion({600, 300}));
  EXPECT_FALSE(touch(0, true, {600, 300}));
  EXPECT_FALSE(mouse(true, {600, 300}));
  EXPECT_FALSE(mouse(false, {600, 300}));
}

TEST_F(VirtualJoystickTest, SettingsStayInTheirRangeOnWholeSteps) {
  VirtualJoystick j;
  EXPECT_EQ(j.deadzone_size(), 10);
  EXPECT_EQ(j.clampzone_size(), 75);
  EXPECT_EQ(j.joystick_mode, JoystickMode::FIXED);
  EXPECT_EQ(j.visibility_mode, VisibilityMode::ALWAYS);
  EXPECT_TRUE(j.use_input_actions);
  EXPECT_EQ(j.action_up, action::MoveUp);
  struct Case {
    float set, dead, clamp;
  };
  for (const Case c :
       {Case{-5, 0, 0}, Case{12.4f, 12, 12}, Case{250, 200, 250}, Case{900, 200, 500}, Case{NAN, 0, 0}}) {
    SCOPED_TRACE(c.set);
    j.set_deadzone_size(c.set);
    j.set_clampzone_size(c.set);
    EXPECT_EQ(j.deadzone_size(), c.dead);
    EXPECT_EQ(j.clampzone_size(), c.clamp);
  }
}

TEST_F(VirtualJoystickTest, AClampZoneNoWiderThanTheDeadZoneGivesNoOutput) {
  VirtualJoystick* j = add_joystick();
  j->set_deadzone_size(40);
  for (float clamp : {40.0f, 20.0f}) {
    j->set_clampzone_size(clamp);
    ASSERT_TRUE(touch(0, true, kCentre));
    ASSERT_TRUE(drag(0, kCentre + Vec2{300, 0}));
    EXPECT_EQ(j->get_output(), Vec2{}) << clamp;
    EXPECT_FALSE(j->is_pressed());
    EXPECT_EQ(held_count(), 0);
    ASSERT_TRUE(touch(0, false, kCentre));
  }
}

TEST_F(VirtualJoystickTest, TouchscreenOnlyHidesItWhereThereIsNoTouchScreen) {
  for (const char* platform : {"Linux", "Android"}) {
    SCOPED_TRACE(platform);
    engine::set_os_name_override(platform);
    auto* j = tree.root()->make_child<VirtualJoystick>(std::string("joystick_") + platform);
    EXPECT_TRUE(j->is_visible());
    auto made = std::make_unique<VirtualJoystick>(std::string("touch_only_") + platform);
    made->visibility_mode = VisibilityMode::TOUCHSCREEN_ONLY;
    auto* only = made.get();
    tree.root()->add_child(std::move(made));
    EXPECT_EQ(only->is_visible(), engine::is_touchscreen_available());
  }
}

TEST_F(VirtualJoystickTest, WindowPixelsAreMappedOntoTheCanvas) {
  VirtualJoystick* j = add_joystick();
  // Twice the base size: every canvas unit is two window pixels.
  gui.set_window_size(2560, 1440);
  gui.layout();
  ASSERT_TRUE(touch(0, true, kCentre * 2));
  ASSERT_TRUE(drag(0, (kCentre + Vec2{0, -42.5f}) * 2));
  EXPECT_NEAR(j->get_output().y, -0.5f, 1e-5);
}

}  // namespace
}  // namespace drift

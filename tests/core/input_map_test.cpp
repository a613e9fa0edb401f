// The input map: the game's nine actions and their default controls, stick
// strengths, "just" pressed and released seen once per tick and once per
// frame, presses made by code, and actions held by several controls at once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/input_map.h"
#include "engine/core/scene_tree.h"
#include "tests/core/recorder.h"

namespace engine {
namespace {

// Feeds made-up device events and code presses to the input map and checks which actions are held,
// how strongly, and when they count as just pressed or released. The first tests use a bare
// InputMap with the default controls, where handle_event changes the held state at once. The later
// ones go through a SceneTree: events are pushed first, then frame or run_ticks delivers them, and
// a JustProbe node records what its tick and idle callbacks see. This table lists the actions that
// actions_of and the default tests go through.
const char* const kActions[] = {action::MoveUp,    action::MoveDown,        action::MoveLeft,
                                action::MoveRight, action::RotateClockwise, action::RotateAnticlockwise,
                                action::Select,    action::Accept,          action::Cancel};

// Asks only how the event is bound and leaves the map's held state alone. Names come back in the
// order of kActions, so an event bound to two actions would show as a longer list.
std::vector<std::string> actions_of(const InputMap& map, const InputEvent& e) {
  std::vector<std::string> out;
  for (const char* a : kActions) {
    if (map.event_is_action(e, a))
      out.emplace_back(a);
  }
  return out;
}

TEST(InputMapDefaults, EachControlDrivesExactlyItsAction) {
  const InputMap map = InputMap::with_default_actions();
  for (const char* a : kActions)
    EXPECT_TRUE(map.has_action(a)) << a;
  EXPECT_FALSE(map.has_action("jump"));

  struct Case {
    InputEvent event;
    const char* action;
  };
  const Case cases[] = {
      {InputEvent::make_key('w', true), action::MoveUp},
      {InputEvent::make_key(key::Up, true), action::MoveUp},
      {InputEvent::make_joy_button(JoyButton::DpadUp, true), action::MoveUp},
      {InputEvent::make_key('s', true), action::MoveDown},
      {InputEvent::make_key(key::Down, true), action::MoveDown},
      {InputEvent::make_joy_button(JoyButton::DpadDown, true), action::MoveDown},
      {InputEvent::make_key('a', true), action::MoveLeft},
      {InputEvent::make_key(key::Left, true), action::MoveLeft},
      {InputEvent::make_joy_button(JoyButton::DpadLeft, true), action::MoveLeft},
      {InputEvent::make_key('d', true), action::MoveRight},
      {InputEvent::make_key(key::Right, true), action::MoveRight},
      {InputEvent::make_joy_button(JoyButton::DpadRight, true), action::MoveRight},
      {InputEvent::make_key('e', true), action::RotateClockwise},
      {InputEvent::make_joy_button(JoyButton::RightShoulder, true), action::RotateClockwise},
      {InputEvent::make_key('q', true), action::RotateAnticlockwise},
      {InputEvent::make_joy_button(JoyButton::LeftShoulder, true), action::RotateAnticlockwise},
      {InputEvent::make_mouse_button(MouseButton::Left, true, {5, 5}), action::Select},
      {InputEvent::make_touch(0, true, {5, 5}), action::Select},
      {InputEvent::make_key(key::Enter, true), action::Accept},
      {InputEvent::make_key(key::Space, true), action::Accept},
      {InputEvent::make_joy_button(JoyButton::South, true), action::Accept},
      {InputEvent::make_key(key::Escape, true), action::Cancel},
      {InputEvent::make_joy_button(JoyButton::Start, true), action::Cancel},
  };
  // Each control is checked twice: the shared const map tells what the event is bound to, and a
  // new live map takes the press. A new one per case keeps an earlier press from holding a second
  // action.
  for (const Case& c : cases) {
    EXPECT_EQ(actions_of(map, c.event), (std::vector<std::string>{c.action})) << c.action;
    InputMap live = InputMap::with_default_actions();
    EXPECT_TRUE(live.handle_event(c.event));
    // One side is made a std::string so that the texts are compared; two const char pointers would
    // compare addresses.
    for (const char* a : kActions)
      EXPECT_EQ(live.is_action_pressed(a), a == std::string(c.action)) << a;
    EXPECT_FLOAT_EQ(live.get_action_strength(c.action), 1.0f);
  }

  // Controls bound to nothing.
  const InputEvent unbound[] = {
      InputEvent::make_key('x', true), InputEvent::make_mouse_button(MouseButton::Right, true, {}),
      InputEvent::make_touch(1, true, {}),  // a second finger is not the primary pointer
      InputEvent::make_joy_button(JoyButton::North, true), InputEvent::make_motion({1, 1}, {1, 1})};
  for (const InputEvent& e : unbound) {
    InputMap live = InputMap::with_default_actions();
    EXPECT_TRUE(actions_of(map, e).empty());
    // The return value tells whether the event changed any action, so an unbound control gives
    // false.
    EXPECT_FALSE(live.handle_event(e));
  }
}

TEST(InputMapStrength, StickHalvesDriveOppositeActionsPastTheDeadzone) {
  struct Case {
    JoyAxis axis;
    float value;
    const char* action;  // the action held afterwards, or null for none
    float strength;
  };
  // Strength runs from 0 at the deadzone of 0.2 to 1 at full tilt: (|value| - 0.2) / 0.8. So -0.6
  // gives 0.4 / 0.8 = 0.5, and 0.84 gives 0.64 / 0.8 = 0.8. A value of exactly 0.2 in either
  // direction still holds nothing, and RightX has no action bound at any value.
  const Case cases[] = {
      {JoyAxis::LeftY, -1.0f, action::MoveUp, 1.0f},
      {JoyAxis::LeftY, -0.6f, action::MoveUp, 0.5f},
      {JoyAxis::LeftY, 0.6f, action::MoveDown, 0.5f},
      {JoyAxis::LeftY, 1.0f, action::MoveDown, 1.0f},
      {JoyAxis::LeftX, -0.4f, action::MoveLeft, 0.25f},
      {JoyAxis::LeftX, 0.84f, action::MoveRight, 0.8f},
      {JoyAxis::LeftY, -0.2f, nullptr, 0},
      {JoyAxis::LeftX, 0.1f, nullptr, 0},
      {JoyAxis::LeftY, 0.0f, nullptr, 0},
      {JoyAxis::RightX, 1.0f, nullptr, 0},
  };
  const char* const moves[] = {action::MoveUp, action::MoveDown, action::MoveLeft, action::MoveRight};
  for (const Case& c : cases) {
    InputMap map = InputMap::with_default_actions();
    // Start from the opposite direction held fully, as a stick swung across.
    map.handle_event(InputEvent::make_joy_axis(c.axis, c.value < 0 ? 1.0f : -1.0f));
    // This one event has to do two things: let go of the opposite action and press the new one.
    // With 0.0 it only lets go, which shows that a centred stick leaves nothing held.
    map.handle_event(InputEvent::make_joy_axis(c.axis, c.value));
    for (const char* a : moves) {
      // The null check comes first because building a std::string from a null pointer is
      // undefined.
      const bool held = c.action && a == std::string(c.action);
      EXPECT_EQ(map.is_action_pressed(a), held) << a << " at " << c.value;
      EXPECT_NEAR(map.get_action_strength(a), held ? c.strength : 0.0f, 1e-6) << a << " at " << c.value;
    }
  }
}

TEST(InputMapStrength, CodePressesCarryTheirStrength) {
  InputMap map = InputMap::with_default_actions();
  map.action_press(action::MoveLeft, 0.35f);
  EXPECT_TRUE(map.is_action_pressed(action::MoveLeft));
  EXPECT_FLOAT_EQ(map.get_action_strength(action::MoveLeft), 0.35f);
  map.action_press(action::MoveLeft, 0.9f);  // the joystick moving on
  EXPECT_FLOAT_EQ(map.get_action_strength(action::MoveLeft), 0.9f);
  // One release ends the hold although action_press was called twice: the second press updated the
  // same hold and did not add another.
  map.action_release(action::MoveLeft);
  EXPECT_FALSE(map.is_action_pressed(action::MoveLeft));
  EXPECT_FLOAT_EQ(map.get_action_strength(action::MoveLeft), 0.0f);
  // An unknown name reads as not held, with strength 0, and is no error.
  EXPECT_FLOAT_EQ(map.get_action_strength("no_such_action"), 0.0f);
  EXPECT_FALSE(map.is_action_pressed("no_such_action"));
}

TEST(InputMapStrength, AnActionStaysHeldWhileAnyOfItsControlsIs) {
  InputMap map = InputMap::with_default_actions();
  map.handle_event(InputEvent::make_key('w', true));
  map.handle_event(InputEvent::make_key(key::Up, true));
  map.handle_event(InputEvent::make_key('w', false));
  EXPECT_TRUE(map.is_action_pressed(action::MoveUp)) << "the arrow key still holds it";
  map.handle_event(InputEvent::make_key(key::Up, false));
  EXPECT_FALSE(map.is_action_pressed(action::MoveUp));

  // A resting stick reports near zero all the time; it must not let go of a held key.
  map.handle_event(InputEvent::make_key('d', true));
  map.handle_event(InputEvent::make_joy_axis(JoyAxis::LeftX, 0.02f));
  EXPECT_TRUE(map.is_action_pressed(action::MoveRight));
  EXPECT_FLOAT_EQ(map.get_action_strength(action::MoveRight), 1.0f);

  // The joystick's press and release leave the key's hold alone; strength is the strongest hold.
  map.action_press(action::MoveRight, 0.4f);
  // The strongest hold wins, max(1.0, 0.4) = 1.0; the holds are not added up.
  EXPECT_FLOAT_EQ(map.get_action_strength(action::MoveRight), 1.0f);
  map.action_release(action::MoveRight);
  EXPECT_TRUE(map.is_action_pressed(action::MoveRight));
  // The code hold is already gone, so the key was the last one and the action ends with it.
  map.handle_event(InputEvent::make_key('d', false));
  EXPECT_FALSE(map.is_action_pressed(action::MoveRight));

  map.action_press(action::MoveRight, 0.4f);
  map.handle_event(InputEvent::make_joy_axis(JoyAxis::LeftX, 0.84f));
  EXPECT_FLOAT_EQ(map.get_action_strength(action::MoveRight), 0.8f);
  // Centring the stick removes only the stick's hold, so the strength falls from 0.8 back to the
  // 0.4 that code still holds.
  map.handle_event(InputEvent::make_joy_axis(JoyAxis::LeftX, 0.0f));
  EXPECT_FLOAT_EQ(map.get_action_strength(action::MoveRight), 0.4f);

  // Losing focus lets go of every hold.
  map.handle_event(InputEvent::make_key('d', true));
  // Two holds are active here, the key just pressed and the 0.4 from code that was not released;
  // both have to go.
  map.release_all();
  EXPECT_FALSE(map.is_action_pressed(action::MoveRight));
  // The key-up arrives after its hold was already dropped. It must do no harm, and the next
  // key-down has to count as new.
  map.handle_event(InputEvent::make_key('d', false));
  map.handle_event(InputEvent::make_key('d', true));
  EXPECT_TRUE(map.is_action_pressed(action::MoveRight)) << "a fresh press after the release counts";
}

TEST(InputMapStrength, KeyRepeatsAreNotPresses) {
  InputMap map = InputMap::with_default_actions();
  InputEvent repeat = InputEvent::make_key('w', true);
  repeat.echo = true;
  // An echo is turned down even though no first press came before it, so a repeat alone can never
  // start a hold.
  EXPECT_FALSE(map.handle_event(repeat));
  EXPECT_FALSE(map.is_action_pressed(action::MoveUp));
}

// ---- just pressed / released

// Records, per callback, what "just pressed" and "just released" say for one action.
struct JustProbe : Node {
  explicit JustProbe(const char* a) : Node("probe"), action(a) {}
  // Only the pointer is kept, so the name has to outlive the probe; the tests pass the action
  // constants.
  const char* action;
  std::vector<std::string> seen;
  void on_physics_process(double) override { note("tick"); }
  void on_process(double) override { note("frame"); }
  // Reads the input map of the tree the probe is in, so it works only while the node is inside
  // one. A press is noted before a release, and a callback that sees neither adds nothing.
  void note(const char* where) {
    const InputMap& m = tree()->input();
    if (m.is_action_just_pressed(action))
      seen.push_back(std::string(where) + " pressed");
    if (m.is_action_just_released(action))
      seen.push_back(std::string(where) + " released");
  }
};

TEST(InputMapJust, SeenOncePerTickAndOncePerFrame) {
  SceneTree tree;
  auto* p = tree.root()->make_child<JustProbe>(action::Accept);
  tree.push_input(InputEvent::make_key(key::Enter, true));
  tree.frame(3 * SceneTree::kPhysicsDelta);  // three ticks in one frame
  // Of the three ticks only the first reports the press, and the idle callback after them reports
  // it once more for itself.
  EXPECT_EQ(p->seen, (std::vector<std::string>{"tick pressed", "frame pressed"}));
  p->seen.clear();
  // The key is still down and no event was pushed, so neither kind of callback may report the
  // press again.
  tree.run_ticks(2);
  EXPECT_TRUE(p->seen.empty()) << "held, not just pressed";
  EXPECT_TRUE(tree.input().is_action_pressed(action::Accept));

  tree.push_input(InputEvent::make_key(key::Enter, false));
  tree.frame(2 * SceneTree::kPhysicsDelta);
  EXPECT_EQ(p->seen, (std::vector<std::string>{"tick released", "frame released"}));
}

TEST(InputMapJust, APressInAFrameWithoutTicksWaitsForTheNextTick) {
  SceneTree tree;
  auto* p = tree.root()->make_child<JustProbe>(action::Select);
  tree.push_input(InputEvent::make_mouse_button(MouseButton::Left, true, {1, 1}));
  // A quarter of a tick's time is too little to run a tick, so only the idle callback runs and
  // sees the press.
  tree.frame(SceneTree::kPhysicsDelta / 4);
  EXPECT_EQ(p->seen, (std::vector<std::string>{"frame pressed"}));
  p->seen.clear();
  tree.frame(SceneTree::kPhysicsDelta);
  // The idle callback runs in this frame too but stays silent, as it had its turn. Ticks and
  // frames therefore need separate track of what they have already seen.
  EXPECT_EQ(p->seen, (std::vector<std::string>{"tick pressed"}));
}

TEST(InputMapJust, PressesMadeByCodeInsideAndOutsideATick) {
  // Declared before the tree, and so destroyed after it: the recorder holds a pointer to this log
  // for as long as the tree owns it.
  testing::Log log;
  SceneTree tree;
  // The pressing node runs before the probe in the tick walk.
  auto* presser = tree.root()->make_child<testing::Recorder>("presser", &log);
  auto* p = tree.root()->make_child<JustProbe>(action::MoveUp);
  presser->log_ticks = false;
  // Comparing the tick counter with == makes each call happen once. Both are made in the middle of
  // a tick, and the probe, later in the same walk, must already see them.
  presser->physics_hook = [&](testing::Recorder&) {
    if (tree.physics_frames() == 2)
      tree.input().action_press(action::MoveUp, 0.5f);
    if (tree.physics_frames() == 4)
      tree.input().action_release(action::MoveUp);
  };
  // The expected order, with a frame entry between press and release, shows that idle callbacks
  // run between these ticks and not only after the fifth.
  tree.run_ticks(5);
  EXPECT_EQ(p->seen,
            (std::vector<std::string>{"tick pressed", "frame pressed", "tick released", "frame released"}));

  // From the input phase, as the touch joystick does: that frame's idle and its first tick see it.
  p->seen.clear();
  presser->input_hook = [&](testing::Recorder&, const InputEvent&) {
    tree.input().action_press(action::MoveUp, 0.7f);
  };
  tree.push_input(InputEvent::make_drag(0, {10, 10}, {0, -5}));
  // Two ticks in this frame and one in the next, yet a single tick entry is expected: the later
  // ones find the action held, no longer just pressed. The counter is past 4 by now, so
  // physics_hook stays out of it.
  tree.frame(2 * SceneTree::kPhysicsDelta);
  tree.frame(SceneTree::kPhysicsDelta);
  EXPECT_EQ(p->seen, (std::vector<std::string>{"tick pressed", "frame pressed"}));
  // Nothing released the action, so the strength given by the input hook lasts beyond the frame of
  // the press.
  EXPECT_FLOAT_EQ(tree.input().get_action_strength(action::MoveUp), 0.7f);
}

}  // namespace
}  // namespace engine

/*
 * Turns device events and presses made in code into the state of named actions. Each control bound
 * to an action keeps its own hold, and a press from code keeps one more. handle_event(),
 * action_press() and action_release() change a hold, then update_from_holds() merges them and
 * set_state() stamps the frame and tick when the action goes down or up. The "just" queries
 * compare those stamps with the current counters, so the counters must be moved on before the
 * queries are made.
 */
#include "engine/core/input_map.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace engine {

InputMap InputMap::with_default_actions() {
  InputMap m;
  // Adds the action before binding to it, since bind() needs an existing name. JoyAxis::None or
  // JoyButton::None leaves that kind of control out.
  auto key_and_stick = [&](const char* name, std::initializer_list<int> keys, JoyAxis axis, float sign,
                           JoyButton pad) {
    m.add_action(name);
    for (int k : keys)
      m.bind_key(name, k);
    if (axis != JoyAxis::None) {
      InputBinding b;
      b.type = InputType::JoyAxis;
      b.joy_axis = axis;
      b.axis_sign = sign;
      m.bind(name, b);
    }
    if (pad != JoyButton::None) {
      InputBinding b;
      b.type = InputType::JoyButton;
      b.joy_button = pad;
      m.bind(name, b);
    }
  };
  // Up is the negative half of LeftY: a reading of -0.8 times the sign -1 gives 0.8, which counts
  // as a push towards this action.
  key_and_stick(action::MoveUp, {'w', key::Up}, JoyAxis::LeftY, -1, JoyButton::DpadUp);
  key_and_stick(action::MoveDown, {'s', key::Down}, JoyAxis::LeftY, 1, JoyButton::DpadDown);
  key_and_stick(action::MoveLeft, {'a', key::Left}, JoyAxis::LeftX, -1, JoyButton::DpadLeft);
  key_and_stick(action::MoveRight, {'d', key::Right}, JoyAxis::LeftX, 1, JoyButton::DpadRight);
  key_and_stick(action::RotateClockwise, {'e'}, JoyAxis::None, 1, JoyButton::RightShoulder);
  key_and_stick(action::RotateAnticlockwise, {'q'}, JoyAxis::None, 1, JoyButton::LeftShoulder);
  // Only creates the action; its one control, the left mouse button, is bound by hand below.
  key_and_stick(action::Select, {}, JoyAxis::None, 1, JoyButton::None);
  InputBinding left_click;
  left_click.type = InputType::MouseButton;
  left_click.button = MouseButton::Left;
  m.bind(action::Select, left_click);
  key_and_stick(action::Accept, {key::Enter, key::Space}, JoyAxis::None, 1, JoyButton::South);
  key_and_stick(action::Cancel, {key::Escape}, JoyAxis::None, 1, JoyButton::Start);
  return m;
}

void InputMap::add_action(std::string_view name, float deadzone) {
  // Adding a name twice keeps the first action with its bindings, dead zone and state.
  if (find(name))
    return;
  Action a;
  a.name = std::string(name);
  a.deadzone = deadzone;
  actions_.push_back(std::move(a));
}

bool InputMap::has_action(std::string_view name) const {
  return find(name) != nullptr;
}

void InputMap::bind(std::string_view name, InputBinding binding) {
  Action* a = find(name);
  assert(a && "bind: unknown action");
  if (a) {
    a->bindings.push_back(binding);
    // Grows in step with bindings, because handle_event() uses one index for both lists.
    a->holds.emplace_back();
  }
}

void InputMap::bind_key(std::string_view name, int key_code) {
  InputBinding b;
  b.type = InputType::Key;
  b.key = key_code;
  bind(name, b);
}

const std::vector<InputBinding>& InputMap::bindings(std::string_view name) const {
  // Static, so the reference returned for an unknown name stays valid. A reference to a known
  // action's list lasts only until add_action() makes actions_ reallocate.
  static const std::vector<InputBinding> kNone;
  const Action* a = find(name);
  return a ? a->bindings : kNone;
}

InputMap::Action* InputMap::find(std::string_view name) {
  for (auto& a : actions_) {
    if (a.name == name)
      return &a;
  }
  return nullptr;
}

const InputMap::Action* InputMap::find(std::string_view name) const {
  return const_cast<InputMap*>(this)->find(name);
}

// Compares only which control it is, not whether it is pressed or which way a stick leans.
// Releases therefore match too, and a LeftX event matches both move_left and move_right.
bool InputMap::matches(const InputBinding& b, const InputEvent& e) {
  switch (e.type) {
    case InputType::Key:
      return b.type == InputType::Key && b.key == e.key;
    case InputType::MouseButton:
      return b.type == InputType::MouseButton && b.button == e.button;
    case InputType::Touch:
      // A finger counts as the primary pointer button.
      return b.type == InputType::MouseButton && b.button == MouseButton::Left && e.index == 0;
    case InputType::JoyButton:
      return b.type == InputType::JoyButton && b.joy_button == e.joy_button;
    case InputType::JoyAxis:
      return b.type == InputType::JoyAxis && b.joy_axis == e.joy_axis;
    default:
      return false;
  }
}

bool InputMap::event_is_action(const InputEvent& event, std::string_view name) const {
  const Action* a = find(name);
  if (!a)
    return false;
  return std::any_of(a->bindings.begin(), a->bindings.end(),
                     [&](const InputBinding& b) { return matches(b, event); });
}

// The strongest hold wins. With a key at 1.0 and a stick at 0.5 the action reads 1.0; letting go
// of the key drops it to 0.5 without counting as a release.
void InputMap::update_from_holds(Action& a) {
  bool down = a.code_hold.down;
  float strength = down ? a.code_hold.strength : 0.0f;
  for (const Hold& h : a.holds) {
    if (!h.down)
      continue;
    down = true;
    strength = std::max(strength, h.strength);
  }
  set_state(a, down, strength);
}

void InputMap::set_state(Action& a, bool down, float strength) {
  // Stamps change only when the state flips, so a second control going down on a held action is
  // not a new press.
  if (down && !a.pressed) {
    // With tick_ at 7, a press between ticks is stamped 8 and one during the tick is stamped 7.
    // This relies on tick numbers rising by one.
    a.pressed_frame = frame_;
    // The next physics tick to run is the one that sees the press.
    a.pressed_tick = in_tick_ ? tick_ : tick_ + 1;
  } else if (!down && a.pressed) {
    a.released_frame = frame_;
    a.released_tick = in_tick_ ? tick_ : tick_ + 1;
    a.ever_released = true;
  }
  a.pressed = down;
  a.strength = down ? strength : 0.0f;
}

bool InputMap::handle_event(const InputEvent& event) {
  if (event.type == InputType::Key && event.echo)
    return false;
  bool matched = false;
  // Goes through every action, since one control may be bound to several.
  for (auto& a : actions_) {
    bool touched = false;
    for (std::size_t i = 0; i < a.bindings.size(); ++i) {
      const InputBinding& b = a.bindings[i];
      if (!matches(b, event))
        continue;
      touched = true;
      Hold& h = a.holds[i];
      if (event.type == InputType::JoyAxis) {
        // With the default dead zone of 0.2, LeftX at -0.6 gives move_left 0.6 and a strength of
        // (0.6 - 0.2) / 0.8 = 0.5. For move_right it gives -0.6, which lets go of that hold, so
        // one event can swap the two directions.
        const float v = event.axis_value * b.axis_sign;
        h.down = v > a.deadzone;
        // Strength rises from 0 at the dead zone's edge to 1 at full tilt.
        h.strength = h.down ? std::clamp((v - a.deadzone) / (1.0f - a.deadzone), 0.0f, 1.0f) : 0.0f;
      } else {
        h.down = event.pressed;
        h.strength = event.pressed ? 1.0f : 0.0f;
      }
    }
    if (touched)
      update_from_holds(a);
    // A release or a stick inside the dead zone also counts as matched.
    matched |= touched;
  }
  return matched;
}

void InputMap::action_press(std::string_view name, float strength) {
  Action* a = find(name);
  assert(a && "action_press: unknown action");
  if (!a)
    return;
  a->code_hold = {true, strength};
  update_from_holds(*a);
}

void InputMap::action_release(std::string_view name) {
  Action* a = find(name);
  assert(a && "action_release: unknown action");
  if (!a)
    return;
  a->code_hold = {};
  update_from_holds(*a);
}

bool InputMap::is_action_pressed(std::string_view name) const {
  const Action* a = find(name);
  return a && a->pressed;
}

bool InputMap::is_action_just_pressed(std::string_view name) const {
  const Action* a = find(name);
  if (!a || !a->pressed)
    return false;
  return in_tick_ ? a->pressed_tick == tick_ : a->pressed_frame == frame_;
}

bool InputMap::is_action_just_released(std::string_view name) const {
  const Action* a = find(name);
  if (!a || a->pressed || !a->ever_released)
    return false;
  return in_tick_ ? a->released_tick == tick_ : a->released_frame == frame_;
}

float InputMap::get_action_strength(std::string_view name) const {
  const Action* a = find(name);
  return a ? a->strength : 0.0f;
}

void InputMap::release_all() {
  // Going through set_state() stamps a release for each held action. A key still physically down
  // stays released until a fresh press, as handle_event() drops echoes.
  for (auto& a : actions_) {
    a.code_hold = {};
    for (Hold& h : a.holds)
      h = {};
    set_state(a, false, 0);
  }
}

}  // namespace engine

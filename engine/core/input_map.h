// The input map: named actions, the keys, buttons and sticks bound to them,
// and the state of each action (held, strength, when it went down or up).
// "Just pressed" is answered per physics tick inside a tick and per frame
// outside one, so both kinds of callback see each press exactly once.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/input_event.h"

namespace engine {

// The game's nine actions.
namespace action {
inline constexpr const char* MoveUp = "move_up";
inline constexpr const char* MoveDown = "move_down";
inline constexpr const char* MoveLeft = "move_left";
inline constexpr const char* MoveRight = "move_right";
inline constexpr const char* RotateClockwise = "rotate_clockwise";
inline constexpr const char* RotateAnticlockwise = "rotate_anticlockwise";
inline constexpr const char* Select = "select";
inline constexpr const char* Accept = "accept";
inline constexpr const char* Cancel = "cancel";
}  // namespace action

struct InputBinding {
  InputType type = InputType::Key;
  int key = 0;
  MouseButton button = MouseButton::None;
  JoyButton joy_button = JoyButton::None;
  JoyAxis joy_axis = JoyAxis::None;
  float axis_sign = 1;  // which half of the stick drives the action
};

class InputMap {
 public:
  // A map holding the nine actions with their keyboard, mouse and gamepad bindings.
  static InputMap with_default_actions();

  void add_action(std::string_view name, float deadzone = 0.2f);
  bool has_action(std::string_view name) const;
  void bind(std::string_view name, InputBinding binding);
  void bind_key(std::string_view name, int key_code);
  // The controls bound to an action in binding order (none for an unknown action).
  const std::vector<InputBinding>& bindings(std::string_view name) const;

  // Updates action states from a device event. Returns true when it matched an action.
  bool handle_event(const InputEvent& event);
  bool event_is_action(const InputEvent& event, std::string_view name) const;

  // Holds an action as if its control were down (the touch joystick does this).
  // Pressing again changes the strength of that hold.
  void action_press(std::string_view name, float strength = 1.0f);
  // Lets go of the hold made by action_press; a key still down keeps the action held.
  void action_release(std::string_view name);

  bool is_action_pressed(std::string_view name) const;
  bool is_action_just_pressed(std::string_view name) const;
  bool is_action_just_released(std::string_view name) const;
  float get_action_strength(std::string_view name) const;

  // Called by the SceneTree: counters that "just" is measured against.
  void begin_frame(std::uint64_t frame) { frame_ = frame; }
  void begin_physics_tick(std::uint64_t tick) {
    tick_ = tick;
    in_tick_ = true;
  }
  void end_physics_tick() { in_tick_ = false; }
  // Releases everything (used when the window loses focus).
  void release_all();

 private:
  // One control's hold on an action.
  struct Hold {
    bool down = false;
    float strength = 0;
  };

  struct Action {
    std::string name;
    float deadzone = 0.2f;
    std::vector<InputBinding> bindings;
    // The action is held while any of its controls (or a code press) holds it.
    std::vector<Hold> holds;  // one per binding
    Hold code_hold;
    bool pressed = false;
    float strength = 0;
    std::uint64_t pressed_frame = 0, released_frame = 0;
    std::uint64_t pressed_tick = 0, released_tick = 0;
    // An action never pressed is released too, but was never just released.
    bool ever_released = false;
  };

  Action* find(std::string_view name);
  const Action* find(std::string_view name) const;
  static bool matches(const InputBinding& b, const InputEvent& e);
  void set_state(Action& a, bool down, float strength);
  void update_from_holds(Action& a);

  std::vector<Action> actions_;
  std::uint64_t frame_ = 0;
  std::uint64_t tick_ = 0;
  bool in_tick_ = false;
};

}  // namespace engine

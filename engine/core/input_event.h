// Input events as the engine sees them, whatever device they came from.
// The platform layer turns window-system events into these; tests build them
// directly.
#pragma once

#include <cstdint>

namespace engine {

struct Point2 {
  float x = 0;
  float y = 0;
};

// Key codes: lowercase ASCII for letters, digits and punctuation; the rest below.
namespace key {
constexpr int Escape = 256;
constexpr int Enter = 257;
constexpr int Tab = 258;
constexpr int Backspace = 259;
constexpr int Left = 260;
constexpr int Right = 261;
constexpr int Up = 262;
constexpr int Down = 263;
constexpr int Space = ' ';
constexpr int F11 = 300;
constexpr int Shift = 310;
constexpr int Ctrl = 311;
constexpr int Alt = 312;
}  // namespace key

enum class MouseButton : std::uint8_t { None, Left, Right, Middle, WheelUp, WheelDown };

// Gamepad buttons and sticks, named by position (south is A on most pads).
enum class JoyButton : std::uint8_t {
  None,
  South,
  East,
  West,
  North,
  Start,
  Back,
  LeftShoulder,
  RightShoulder,
  DpadUp,
  DpadDown,
  DpadLeft,
  DpadRight
};
enum class JoyAxis : std::uint8_t { None, LeftX, LeftY, RightX, RightY, TriggerLeft, TriggerRight };

enum class InputType : std::uint8_t {
  Key,          // key: pressed, echo
  MouseButton,  // button (wheel included): pressed, double_click, position
  MouseMotion,  // position, relative
  Touch,        // index (finger), pressed, position
  Drag,         // index (finger), position, relative
  JoyButton,    // joy_button, pressed
  JoyAxis,      // joy_axis, axis_value in [-1, 1]
};

struct InputEvent {
  InputType type = InputType::Key;
  int key = 0;
  MouseButton button = MouseButton::None;
  JoyButton joy_button = JoyButton::None;
  JoyAxis joy_axis = JoyAxis::None;
  bool pressed = false;
  bool echo = false;
  bool double_click = false;
  int index = 0;
  float axis_value = 0;
  Point2 position;  // window pixels
  Point2 relative;

  static InputEvent make_key(int code, bool down) {
    InputEvent e;
    e.type = InputType::Key;
    e.key = code;
    e.pressed = down;
    return e;
  }
  static InputEvent make_mouse_button(MouseButton b, bool down, Point2 at, bool double_click = false) {
    InputEvent e;
    e.type = InputType::MouseButton;
    e.button = b;
    e.pressed = down;
    e.position = at;
    e.double_click = double_click;
    return e;
  }
  static InputEvent make_motion(Point2 at, Point2 rel) {
    InputEvent e;
    e.type = InputType::MouseMotion;
    e.position = at;
    e.relative = rel;
    return e;
  }
  static InputEvent make_touch(int finger, bool down, Point2 at) {
    InputEvent e;
    e.type = InputType::Touch;
    e.index = finger;
    e.pressed = down;
    e.position = at;
    return e;
  }
  static InputEvent make_drag(int finger, Point2 at, Point2 rel) {
    InputEvent e;
    e.type = InputType::Drag;
    e.index = finger;
    e.position = at;
    e.relative = rel;
    return e;
  }
  static InputEvent make_joy_button(JoyButton b, bool down) {
    InputEvent e;
    e.type = InputType::JoyButton;
    e.joy_button = b;
    e.pressed = down;
    return e;
  }
  static InputEvent make_joy_axis(JoyAxis a, float value) {
    InputEvent e;
    e.type = InputType::JoyAxis;
    e.joy_axis = a;
    e.axis_value = value;
    return e;
  }

  bool is_pointer() const {
    return type == InputType::MouseButton || type == InputType::MouseMotion || type == InputType::Touch ||
           type == InputType::Drag;
  }
};

}  // namespace engine

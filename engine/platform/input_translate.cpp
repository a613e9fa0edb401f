// The SDL → engine code tables.
#include "engine/platform/input_translate.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>

namespace engine {

// Maps SDL's key, mouse and controller codes to the engine's own values and builds input events
// from them. Single codes go through switches in which a code without a case comes out as 0 or
// None, and the window's event pump tests for that before it pushes anything. The wheel and the
// gamepad release yield lists instead, which the pump pushes in order. Nothing is remembered
// between calls.
int keycode_from_name(const std::string& name) {
  // SDL's own table of names; it needs no video subsystem, so headless runs read names too.
  return static_cast<int>(SDL_GetKeyFromName(name.c_str()));
}

int translate_keycode(int sdl_keycode) {
  // These keys need cases of their own: Escape, Return, Tab and Backspace are control codes below
  // the space, while the arrows, F11 and the modifiers lie far above '~', so the range test
  // further down would give 0 for them.
  switch (sdl_keycode) {
    case SDLK_ESCAPE:
      return key::Escape;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return key::Enter;
    case SDLK_TAB:
      return key::Tab;
    case SDLK_BACKSPACE:
      return key::Backspace;
    case SDLK_LEFT:
      return key::Left;
    case SDLK_RIGHT:
      return key::Right;
    case SDLK_UP:
      return key::Up;
    case SDLK_DOWN:
      return key::Down;
    case SDLK_F11:
      return key::F11;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
      return key::Shift;
    case SDLK_LCTRL:
    case SDLK_RCTRL:
      return key::Ctrl;
    case SDLK_LALT:
    case SDLK_RALT:
      return key::Alt;
    default:
      break;
  }
  // SDL's keycodes for printable keys are already their lowercase ASCII.
  if (sdl_keycode >= ' ' && sdl_keycode <= '~') {
    // 'W' (87) becomes 87 - 65 + 97 = 119, which is 'w'; '5' passes unchanged.
    return (sdl_keycode >= 'A' && sdl_keycode <= 'Z') ? sdl_keycode - 'A' + 'a' : sdl_keycode;
  }
  return 0;
}

// An unknown key still yields an event, with key 0, so the caller has to test the key before using
// it.
InputEvent translate_key(int sdl_keycode, bool down, bool repeat) {
  InputEvent e = InputEvent::make_key(translate_keycode(sdl_keycode), down);
  // The pump reads echo to toggle fullscreen once per press of F11, not again on each repeat while
  // it is held.
  e.echo = repeat;
  return e;
}

MouseButton translate_mouse_button(int sdl_button) {
  switch (sdl_button) {
    case SDL_BUTTON_LEFT:
      return MouseButton::Left;
    case SDL_BUTTON_RIGHT:
      return MouseButton::Right;
    case SDL_BUTTON_MIDDLE:
      return MouseButton::Middle;
    default:
      return MouseButton::None;
  }
}

std::vector<InputEvent> translate_wheel(int notches_y, bool flipped, Point2 at) {
  // A fast flick can report many notches at once; a few turns are plenty.
  constexpr int kMaxNotches = 8;
  // SDL marks the wheel as flipped when the system reverses scrolling; negating restores the plain
  // sign, where positive is up.
  if (flipped)
    notches_y = -notches_y;
  // Zero notches would pick WheelDown here, but n is then 0 and the list stays empty.
  const MouseButton b = notches_y > 0 ? MouseButton::WheelUp : MouseButton::WheelDown;
  // -3 gives three WheelDown pairs, six events; 20 is cut to 8 pairs, sixteen events.
  const int n = std::min(std::abs(notches_y), kMaxNotches);
  std::vector<InputEvent> out;
  out.reserve(static_cast<std::size_t>(n) * 2);
  for (int i = 0; i < n; ++i) {
    out.push_back(InputEvent::make_mouse_button(b, true, at));
    out.push_back(InputEvent::make_mouse_button(b, false, at));
  }
  return out;
}

JoyButton translate_joy_button(int sdl_controller_button) {
  switch (sdl_controller_button) {
    case SDL_CONTROLLER_BUTTON_A:
      return JoyButton::South;
    case SDL_CONTROLLER_BUTTON_B:
      return JoyButton::East;
    case SDL_CONTROLLER_BUTTON_X:
      return JoyButton::West;
    case SDL_CONTROLLER_BUTTON_Y:
      return JoyButton::North;
    case SDL_CONTROLLER_BUTTON_START:
      return JoyButton::Start;
    case SDL_CONTROLLER_BUTTON_BACK:
      return JoyButton::Back;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
      return JoyButton::LeftShoulder;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
      return JoyButton::RightShoulder;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      return JoyButton::DpadUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      return JoyButton::DpadDown;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      return JoyButton::DpadLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      return JoyButton::DpadRight;
    // The guide button and the stick clicks, among others, end here, and the pump drops them.
    default:
      return JoyButton::None;
  }
}

JoyAxis translate_joy_axis(int sdl_controller_axis) {
  switch (sdl_controller_axis) {
    case SDL_CONTROLLER_AXIS_LEFTX:
      return JoyAxis::LeftX;
    case SDL_CONTROLLER_AXIS_LEFTY:
      return JoyAxis::LeftY;
    case SDL_CONTROLLER_AXIS_RIGHTX:
      return JoyAxis::RightX;
    case SDL_CONTROLLER_AXIS_RIGHTY:
      return JoyAxis::RightY;
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
      return JoyAxis::TriggerLeft;
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
      return JoyAxis::TriggerRight;
    default:
      return JoyAxis::None;
  }
}

// No dead zone is cut: a raw 328 from a resting stick still comes out as about 0.01.
float scale_joy_axis(int raw) {
  // The negative half is one step longer; clamp so full tilt both ways reads ±1.
  return std::clamp(static_cast<float>(raw) / 32767.0f, -1.0f, 1.0f);
}

// Keeps no record of what was held, so it releases everything: six axes to zero, then twelve
// buttons up. A value added to the two joypad switches above must be added here too, or it could
// stay held after an unplug.
std::vector<InputEvent> gamepad_released_events() {
  std::vector<InputEvent> out;
  for (JoyAxis a : {JoyAxis::LeftX, JoyAxis::LeftY, JoyAxis::RightX, JoyAxis::RightY, JoyAxis::TriggerLeft,
                    JoyAxis::TriggerRight}) {
    out.push_back(InputEvent::make_joy_axis(a, 0.0f));
  }
  for (JoyButton b : {JoyButton::South, JoyButton::East, JoyButton::West, JoyButton::North, JoyButton::Start,
                      JoyButton::Back, JoyButton::LeftShoulder, JoyButton::RightShoulder, JoyButton::DpadUp,
                      JoyButton::DpadDown, JoyButton::DpadLeft, JoyButton::DpadRight}) {
    out.push_back(InputEvent::make_joy_button(b, false));
  }
  return out;
}

}  // namespace engine

// SDL values → engine input events. Plain ints in, engine events out, so the
// mapping can be checked without a display; the window's event pump calls
// these. The ints are SDL's own codes (keycodes, button and axis numbers).
#pragma once

#include <string>
#include <vector>

#include "engine/core/input_event.h"

namespace engine {

// The SDL keycode for an SDL key name ("Escape", "W", "Left", "Space", "Return", "Left Shift"; any
// case), or 0 when SDL has no key of that name.
int keycode_from_name(const std::string& name);

// The engine key code for an SDL keycode (lowercase ASCII, engine::key::*), or 0 when the game has none.
int translate_keycode(int sdl_keycode);

// A key event for an SDL keycode; its key is 0 when the key is unknown to the game.
InputEvent translate_key(int sdl_keycode, bool down, bool repeat = false);

// The engine button for an SDL mouse button number (side buttons give None).
MouseButton translate_mouse_button(int sdl_button);

// One WheelUp or WheelDown press and release per notch of vertical scroll, at the pointer.
std::vector<InputEvent> translate_wheel(int notches_y, bool flipped, Point2 at);

// The engine button for an SDL game controller button (None for the ones the game ignores).
JoyButton translate_joy_button(int sdl_controller_button);

// The engine axis for an SDL game controller axis.
JoyAxis translate_joy_axis(int sdl_controller_axis);

// An SDL axis reading (-32768…32767) scaled into [-1, 1].
float scale_joy_axis(int raw);

// Releases of every stick and button, sent when a pad goes away so nothing stays held.
std::vector<InputEvent> gamepad_released_events();

}  // namespace engine

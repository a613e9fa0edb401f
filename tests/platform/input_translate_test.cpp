// SDL codes → engine events. The SDL numbers are written out here (they are
// fixed by SDL2's ABI) so the table is checked against SDL, not against itself.
#include "engine/platform/input_translate.h"

#include <gtest/gtest.h>

#include "engine/core/input_map.h"

namespace engine {
namespace {

// SDL2 keycodes of keys that are not plain ASCII: scancode | 1 << 30.
constexpr int kSdlMask = 1 << 30;
// Scancodes 79 to 82 run right, left, down, up, so the order here is SDL's own. With the mask,
// right is 1073741824 + 79 = 1073741903, far outside ASCII.
constexpr int kSdlRight = kSdlMask | 79, kSdlLeft = kSdlMask | 80, kSdlDown = kSdlMask | 81,
              kSdlUp = kSdlMask | 82;
constexpr int kSdlF11 = kSdlMask | 68, kSdlKpEnter = kSdlMask | 88, kSdlCapsLock = kSdlMask | 57;
// Left and right modifiers have scancodes of their own. 227, the left GUI key, lies between the
// two groups, which is why the right-hand ones start at 228.
constexpr int kSdlLCtrl = kSdlMask | 224, kSdlLShift = kSdlMask | 225, kSdlLAlt = kSdlMask | 226;
constexpr int kSdlRCtrl = kSdlMask | 228, kSdlRShift = kSdlMask | 229, kSdlRAlt = kSdlMask | 230;

TEST(PlatformKeys, KeycodeTable) {
  // SDL keycode first, expected engine code second. Printable ASCII passes through unchanged,
  // several SDL keys may share one engine code (both Enters, both Shifts), and 0 means there is no
  // code.
  const std::pair<int, int> cases[] = {
      {'a', 'a'},
      {'w', 'w'},
      {'z', 'z'},
      {'0', '0'},
      {'9', '9'},
      {',', ','},
      {'/', '/'},
      {' ', key::Space},
      {27, key::Escape},
      {13, key::Enter},
      {kSdlKpEnter, key::Enter},
      {9, key::Tab},
      {8, key::Backspace},
      {kSdlLeft, key::Left},
      {kSdlRight, key::Right},
      {kSdlUp, key::Up},
      {kSdlDown, key::Down},
      {kSdlF11, key::F11},
      {kSdlLShift, key::Shift},
      {kSdlRShift, key::Shift},
      {kSdlLCtrl, key::Ctrl},
      {kSdlRCtrl, key::Ctrl},
      {kSdlLAlt, key::Alt},
      {kSdlRAlt, key::Alt},
      // Keys the game has no code for.
      {127, 0},
      {kSdlCapsLock, 0},
      {0, 0},
      {kSdlMask | 58, 0},
  };
  for (auto [sdl, engine_code] : cases)
    EXPECT_EQ(translate_keycode(sdl), engine_code) << "SDL keycode " << sdl;
}

TEST(PlatformKeys, EventKeepsStateAndRepeat) {
  const InputEvent down = translate_key('e', true);
  EXPECT_EQ(down.type, InputType::Key);
  EXPECT_EQ(down.key, 'e');
  EXPECT_TRUE(down.pressed);
  EXPECT_FALSE(down.echo);
  // The third argument marks an auto-repeat. Left out, as in the calls around this one, it gives
  // echo false.
  const InputEvent held = translate_key(kSdlUp, true, true);
  EXPECT_TRUE(held.echo);
  const InputEvent up = translate_key(kSdlUp, false);
  EXPECT_FALSE(up.pressed);
  EXPECT_EQ(up.key, key::Up);
}

TEST(PlatformMouse, ButtonsAndWheel) {
  // SDL counts the middle button as 2 and the right one as 3.
  EXPECT_EQ(translate_mouse_button(1), MouseButton::Left);
  EXPECT_EQ(translate_mouse_button(2), MouseButton::Middle);
  EXPECT_EQ(translate_mouse_button(3), MouseButton::Right);
  EXPECT_EQ(translate_mouse_button(4), MouseButton::None);  // side button

  // A wheel has no held state, so one notch becomes a press and a release of the same wheel
  // button, in that order.
  const auto up = translate_wheel(1, false, {40, 50});
  ASSERT_EQ(up.size(), 2u);
  EXPECT_EQ(up[0].button, MouseButton::WheelUp);
  EXPECT_TRUE(up[0].pressed);
  EXPECT_FALSE(up[1].pressed);
  EXPECT_EQ(up[1].button, MouseButton::WheelUp);
  EXPECT_EQ(up[0].position.x, 40);
  EXPECT_EQ(up[0].position.y, 50);

  struct Case {
    int notches;
    bool flipped;
    MouseButton button;
    std::size_t events;
  };
  // Two events per notch: -3 gives 6. Flipped reverses the sign, so 2 turns into WheelDown and -1
  // into WheelUp. Zero notches give no events, so the button in that row is never compared. 100
  // notches stop at 16 events, which is 8 notches.
  const Case cases[] = {{-3, false, MouseButton::WheelDown, 6},
                        {2, true, MouseButton::WheelDown, 4},
                        {-1, true, MouseButton::WheelUp, 2},
                        {0, false, MouseButton::None, 0},
                        {100, false, MouseButton::WheelUp, 16}};
  for (const Case& c : cases) {
    const auto events = translate_wheel(c.notches, c.flipped, {});
    ASSERT_EQ(events.size(), c.events) << c.notches << (c.flipped ? " flipped" : "");
    // Even indices press and odd ones release; with an even count the last event is a release, so
    // no wheel button is left held.
    for (std::size_t i = 0; i < events.size(); ++i) {
      EXPECT_EQ(events[i].button, c.button);
      EXPECT_EQ(events[i].pressed, i % 2 == 0) << "press and release alternate";
    }
  }
}

TEST(PlatformGamepad, ButtonAndAxisTables) {
  // SDL_GameControllerButton numbers, A = 0 … DPAD_RIGHT = 14.
  const JoyButton buttons[] = {JoyButton::South,        JoyButton::East,           JoyButton::West,
                               JoyButton::North,        JoyButton::Back,           JoyButton::None /*guide*/,
                               JoyButton::Start,        JoyButton::None /*stick*/, JoyButton::None /*stick*/,
                               JoyButton::LeftShoulder, JoyButton::RightShoulder,  JoyButton::DpadUp,
                               JoyButton::DpadDown,     JoyButton::DpadLeft,       JoyButton::DpadRight};
  for (int i = 0; i < 15; ++i)
    EXPECT_EQ(translate_joy_button(i), buttons[i]) << "SDL button " << i;
  // The numbers just outside the table on either side must give None rather than read past its
  // ends.
  EXPECT_EQ(translate_joy_button(15), JoyButton::None);
  EXPECT_EQ(translate_joy_button(-1), JoyButton::None);

  const JoyAxis axes[] = {JoyAxis::LeftX,  JoyAxis::LeftY,       JoyAxis::RightX,
                          JoyAxis::RightY, JoyAxis::TriggerLeft, JoyAxis::TriggerRight};
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(translate_joy_axis(i), axes[i]) << "SDL axis " << i;
  EXPECT_EQ(translate_joy_axis(6), JoyAxis::None);
}

TEST(PlatformGamepad, AxisScalingAndDeadzoneReachTheInputMap) {
  // The raw range is lopsided, yet both ends must reach full tilt. Dividing everything by 32767
  // would put the negative end at about -1.00003, outside what EXPECT_FLOAT_EQ tolerates.
  EXPECT_FLOAT_EQ(scale_joy_axis(32767), 1.0f);
  EXPECT_FLOAT_EQ(scale_joy_axis(-32768), -1.0f);
  EXPECT_FLOAT_EQ(scale_joy_axis(0), 0.0f);

  // Expected strength is (tilt - 0.2) / 0.8. Raw -16384 is a tilt of 0.5, so 0.3 / 0.8 = 0.375;
  // raw 26214 is about 0.8, so 0.75. Raw 3000 (0.09) and -6000 (0.18) stay inside the dead zone.
  // On axis 1 negative is up.
  struct Case {
    int sdl_axis;
    int raw;
    const char* action;  // the action the tilt should hold, or nullptr for none
    float strength;
  };
  // Default dead zone 0.2: strength runs from 0 at its edge to 1 at full tilt.
  const Case cases[] = {
      {0, 32767, action::MoveRight, 1.0f},
      {0, -32768, action::MoveLeft, 1.0f},
      {1, -16384, action::MoveUp, 0.375f},
      {1, 26214, action::MoveDown, 0.75f},
      {0, 3000, nullptr, 0},
      {1, -6000, nullptr, 0},
  };
  const char* moves[] = {action::MoveUp, action::MoveDown, action::MoveLeft, action::MoveRight};
  for (const Case& c : cases) {
    // A new map for each case, so a tilt from the case before cannot still hold an action.
    InputMap map = InputMap::with_default_actions();
    // Expected to return true even for the tilts inside the dead zone, which press nothing.
    EXPECT_TRUE(
        map.handle_event(InputEvent::make_joy_axis(translate_joy_axis(c.sdl_axis), scale_joy_axis(c.raw))));
    for (const char* m : moves) {
      // The null check comes first because comparing a std::string with a null pointer is
      // undefined.
      const bool held = c.action && std::string(m) == c.action;
      EXPECT_EQ(map.is_action_pressed(m), held) << m << " at raw " << c.raw;
      // The tolerance takes up raw values that do not scale to a round tilt, such as 26214 /
      // 32767.
      EXPECT_NEAR(map.get_action_strength(m), held ? c.strength : 0.0f, 1e-3f) << m << " at raw " << c.raw;
    }
  }
}

TEST(PlatformGamepad, UnpluggedPadReleasesWhatItHeld) {
  InputMap map = InputMap::with_default_actions();
  map.handle_event(InputEvent::make_joy_axis(JoyAxis::LeftX, 1.0f));
  map.handle_event(InputEvent::make_joy_button(translate_joy_button(9), true));  // left shoulder
  map.handle_event(InputEvent::make_joy_button(translate_joy_button(0), true));  // A
  // Shows that all three are held first; otherwise the checks after the release would pass without
  // anything having been let go.
  ASSERT_TRUE(map.is_action_pressed(action::MoveRight));
  ASSERT_TRUE(map.is_action_pressed(action::RotateAnticlockwise));
  ASSERT_TRUE(map.is_action_pressed(action::Accept));
  // The call is not told what was held, so its events have to cover sticks and buttons alike. They
  // go through the same handle_event as real input.
  for (const InputEvent& e : gamepad_released_events())
    map.handle_event(e);
  EXPECT_FALSE(map.is_action_pressed(action::MoveRight));
  EXPECT_FALSE(map.is_action_pressed(action::RotateAnticlockwise));
  EXPECT_FALSE(map.is_action_pressed(action::Accept));
}

}  // namespace
}  // namespace engine

// Theme: the interface's palette and metrics. The defaults are the game's own
// look, a calm night-sea navy with teal accents: rounded panels with soft
// borders and a shadow, buttons that light up on hover and press, generous
// spacing, and text sizes readable from a sofa at the 1280 × 720 base.
// Values are canvas units. Controls read the Gui's theme; a control may
// override its own colour or font size.
#pragma once

#include "engine/ui/color.h"
#include "engine/ui/geometry.h"

namespace engine {

struct Theme {
  // ---- text
  float body_font_size = 28;
  float title_font_size = 44;
  float small_font_size = 22;
  Color text = Color::hex(0xe8f3f5);
  Color text_muted = Color::hex(0x9db6c2);
  Color text_disabled = Color::hex(0x5e7382);
  Color accent = Color::hex(0x3cc8b4);
  // Under text that lies over the globe rather than on a panel.
  Color text_shadow = Color::hex(0x02070d, 0.65f);
  Vec2 text_shadow_offset{0, 2};

  // ---- panels
  Color panel = Color::hex(0x0d1b2a, 0.94f);
  Color panel_border = Color::hex(0x4fb3ae, 0.30f);
  float panel_radius = 22;
  float panel_border_width = 2;
  float panel_padding = 28;
  Color shadow = Color::hex(0x02070d, 0.30f);
  float shadow_size = 14;
  Vec2 shadow_offset{0, 6};

  // ---- buttons
  Color button = Color::hex(0x1b3a52);
  Color button_hover = Color::hex(0x245574);
  Color button_pressed = Color::hex(0x1d7d74);
  Color button_disabled = Color::hex(0x15222e, 0.85f);
  Color button_border = Color::hex(0x5fc4bc, 0.35f);
  Color button_border_hover = Color::hex(0x6fe0d3, 0.80f);
  float button_radius = 16;
  float button_border_width = 2;
  Vec2 button_padding{32, 14};
  float button_min_height = 64;
  float icon_gap = 12;
  float focus_ring_gap = 4;  // the keyboard focus ring, outside the face
  float focus_ring_width = 3;

  // ---- check button switch
  Vec2 switch_size{68, 36};
  float switch_gap = 20;
  Color switch_off = Color::hex(0x2a4358);
  Color switch_on = Color::hex(0x2fae9f);
  Color switch_knob = Color::hex(0xf2fafb);

  // ---- slider
  float slider_min_width = 240;
  float slider_height = 48;
  float slider_track_height = 10;
  float slider_grab_radius = 16;
  Color slider_track = Color::hex(0x233b50);
  Color slider_fill = Color::hex(0x35b8a8);
  Color slider_grab = Color::hex(0xf2fafb);

  // ---- containers
  float separation = 16;

  // ---- scrolling
  float scroll_step = 80;      // per wheel notch
  float scroll_deadzone = 12;  // a drag this long turns a press on a child into a scroll
  float scrollbar_width = 8;
  Color scrollbar = Color::hex(0x5fc4bc, 0.45f);
};

// The theme of controls that are not under a Gui (and the Gui's starting theme).
inline const Theme& default_theme() {
  static const Theme theme;
  return theme;
}

}  // namespace engine

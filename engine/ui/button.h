// Button: a control that emits pressed when a press that began on it is
// released over it. It shows hover, pressed and disabled looks; a disabled
// button swallows clicks and emits nothing. In toggle mode each click flips
// button_pressed and emits toggled first. button_down and button_up bracket
// every press (the phones' spin buttons hold an action between them). An
// optional icon (a renderer texture) sits left of the text.
#pragma once

#include <string>

#include "engine/core/signal.h"
#include "engine/ui/control.h"
#include "engine/ui/painter.h"
#include "engine/ui/text_layout.h"

namespace engine {

class Button : public Control {
 public:
  explicit Button(std::string name = "Button", std::string text = {});

  // The caption, one line.
  const std::string& text() const { return s_.text; }
  void set_text(std::string text) { s_.text = std::move(text); }
  // Canvas units; 0 gives back the theme's body size.
  float font_size() const;
  void set_font_size(float size);
  // Where the caption (with its icon) sits across the face; centred by default.
  HAlign text_align() const { return s_.text_align; }
  void set_text_align(HAlign a) { s_.text_align = a; }
  // An icon drawn at icon_size canvas units; texture 0 removes it.
  void set_icon(TextureId texture, Vec2 icon_size);
  // The icon's texture, 0 for none.
  TextureId icon() const { return s_.icon; }

  // A disabled button looks dimmed and emits nothing.
  bool is_disabled() const { return s_.disabled; }
  // Disabling lets go of a press in progress without emitting.
  void set_disabled(bool on);
  // In toggle mode a click flips button_pressed (off by default).
  bool is_toggle_mode() const { return s_.toggle_mode; }
  void set_toggle_mode(bool on) { s_.toggle_mode = on; }
  // The toggle state (always false outside toggle mode).
  bool button_pressed() const { return s_.button_pressed; }
  // Sets the toggle state and emits toggled when it changes; ignored outside toggle mode.
  void set_pressed(bool on);
  // Sets the toggle state silently; ignored outside toggle mode.
  void set_pressed_no_signal(bool on);
  // A pointer holds the button down and is over it now.
  bool is_held() const { return held_pointer_ != kNoPointer && inside_; }

  // The caption and icon plus the theme's padding, at least the theme's button height.
  Vec2 minimum_size() const override;

  // Enter on the focused button: a click without a pointer. False (nothing emitted) when disabled.
  bool press_from_keyboard();

  Signal<> pressed;
  Signal<bool> toggled;
  Signal<> button_down;
  Signal<> button_up;

 protected:
  bool gui_input(const InputEvent& event) override;
  void pointer_cancelled() override;
  // A window that loses focus never sees the release: let go now.
  void on_focus_changed(bool focused) override;
  void draw(Painter& painter) const override;
  std::unique_ptr<Control> clone_self() const override;
  // The text as laid out (CheckButton reuses the button's text handling).
  TextLayout text_layout() const;
  // The look of the face for the present state.
  Color face_color() const;
  Color border_color() const;
  Color text_color() const;
  void draw_icon_and_text(Painter& painter, Rect box) const;
  void copy_button_settings(Button& to) const { to.s_ = s_; }

 private:
  static constexpr int kNoPointer = -1000;

  void activate();
  void release_hold(bool emit_up);

  struct Settings {
    std::string text;
    float font_size = 0;
    HAlign text_align = HAlign::Center;
    TextureId icon = 0;
    Vec2 icon_size;
    bool disabled = false;
    bool toggle_mode = false;
    bool button_pressed = false;
  };
  Settings s_;
  int held_pointer_ = kNoPointer;
  bool inside_ = false;
};

}  // namespace engine

// Label: a control that shows text: lines split at '\n', optionally wrapped
// at words to the label's width, aligned horizontally and vertically, in the
// theme's colour and body size unless the label sets its own. Labels ignore
// the pointer by default; a label over the 3D view may cast a soft shadow.
#pragma once

#include <optional>
#include <string>

#include "engine/ui/control.h"
#include "engine/ui/text_layout.h"

namespace engine {

class Label : public Control {
 public:
  explicit Label(std::string name = "Label", std::string text = {});

  // The text shown; '\n' starts a new line.
  const std::string& text() const { return s_.text; }
  void set_text(std::string text) { s_.text = std::move(text); }
  // Where each line sits across the label, and the block of lines down it.
  HAlign h_align() const { return s_.h_align; }
  VAlign v_align() const { return s_.v_align; }
  void set_h_align(HAlign a) { s_.h_align = a; }
  void set_v_align(VAlign a) { s_.v_align = a; }
  // Canvas units; 0 gives back the theme's body size.
  float font_size() const;
  void set_font_size(float size);
  // The bold face, for titles and the HUD.
  bool bold() const { return s_.bold; }
  void set_bold(bool on) { s_.bold = on; }
  // The label's own colour, or the theme's text colour when none is set.
  Color color() const;
  void set_color(Color c) { s_.color = c; }
  // Back to the theme's text colour.
  void clear_color() { s_.color.reset(); }
  bool has_shadow() const { return s_.shadow; }
  // A soft drop shadow keeps HUD text readable over the bright globe.
  void set_shadow(bool on) { s_.shadow = on; }
  bool autowrap() const { return s_.autowrap; }
  // Wrapped labels take their width from the layout and ask only for the height they then need.
  void set_autowrap(bool on) { s_.autowrap = on; }

  // The text as it is laid out at the present width.
  TextLayout text_layout() const;
  // The text's size; for a wrapped label no width and the height at its present width.
  Vec2 minimum_size() const override;

 protected:
  void draw(Painter& painter) const override;
  std::unique_ptr<Control> clone_self() const override;

 private:
  struct Settings {
    std::string text;
    HAlign h_align = HAlign::Left;
    VAlign v_align = VAlign::Top;
    float font_size = 0;
    bool bold = false;
    std::optional<Color> color;
    bool autowrap = false;
    bool shadow = false;
  };
  Settings s_;
};

}  // namespace engine

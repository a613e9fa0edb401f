// Panel: a rounded backing with a soft border and shadow, in the theme's panel
// colour unless it has its own. Children are placed by their anchors. Panels
// stop the pointer, so clicks on a menu never reach the globe behind it.
// PanelStyle is shared with PanelContainer.
#pragma once

#include <optional>

#include "engine/ui/control.h"

namespace engine {

// How a panel looks; unset fields come from the theme.
struct PanelStyle {
  std::optional<Color> color;
  std::optional<Color> border_color;
  std::optional<float> corner_radius;
  std::optional<float> border_width;
  bool shadow = true;

  // Draws the style over r.
  void paint(Painter& painter, const Theme& theme, Rect r) const;
};

class Panel : public Control {
 public:
  explicit Panel(std::string name = "Panel");

  // The look; unset fields follow the theme.
  const PanelStyle& style() const { return style_; }
  PanelStyle& style() { return style_; }
  // Shorthands for the common cases.
  void set_color(Color c) { style_.color = c; }
  void set_corner_radius(float r) { style_.corner_radius = r; }
  void set_border(Color c, float width);
  // Panels cast a soft shadow unless told not to.
  void set_shadow(bool on) { style_.shadow = on; }

 protected:
  void draw(Painter& painter) const override;
  std::unique_ptr<Control> clone_self() const override;

 private:
  PanelStyle style_;
};

}  // namespace engine

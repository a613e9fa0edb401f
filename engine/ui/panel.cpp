/*
 * Paints a themed backing in a fixed order, shadow, fill, then border, so each lies over the one
 * before. Unset style fields are looked up in the theme at paint time, so an untouched panel
 * follows whichever theme is passed in.
 */
#include "engine/ui/panel.h"

#include <algorithm>

#include "engine/ui/painter.h"
#include "engine/ui/theme.h"

namespace engine {

void PanelStyle::paint(Painter& painter, const Theme& theme, Rect r) const {
  const Color fill = color.value_or(theme.panel);
  // Clamped here because set_corner_radius() and the mutable style() accept negative values.
  const float radius = std::max(0.0f, corner_radius.value_or(theme.panel_radius));
  // A shadow under a see-through panel would darken it; it fades with the fill.
  if (shadow) {
    painter.shadow(r, radius, theme.shadow.with_alpha(theme.shadow.a * fill.a), theme.shadow_size,
                   theme.shadow_offset);
  }
  painter.fill_rect(r, fill, radius);
  painter.stroke_rect(r, border_color.value_or(theme.panel_border), radius,
                      border_width.value_or(theme.panel_border_width));
}

Panel::Panel(std::string name) : Control(std::move(name)) {
  set_mouse_filter(MouseFilter::Stop);
}

void Panel::set_border(Color c, float width) {
  style_.border_color = c;
  // A width of 0 is stored as a set value, so it hides the border instead of falling back to the
  // theme's width.
  style_.border_width = std::max(0.0f, width);
}

void Panel::draw(Painter& painter) const {
  style_.paint(painter, theme(), global_rect());
}

std::unique_ptr<Control> Panel::clone_self() const {
  auto c = std::make_unique<Panel>(name());
  copy_control_settings(*c);
  c->style_ = style_;
  return c;
}

}  // namespace engine

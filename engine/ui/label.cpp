/*
 * Measures and paints a block of text from one settings struct. The size query and the drawing
 * both go through text_layout(), which lays the string out afresh on each call, so they share the
 * same font, size and wrap rule. A zero font size or an unset colour is resolved against the theme
 * at each read rather than stored.
 */
#include "engine/ui/label.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/ui/gui.h"
#include "engine/ui/painter.h"
#include "engine/ui/theme.h"

namespace engine {

Label::Label(std::string name, std::string text) : Control(std::move(name)) {
  s_.text = std::move(text);
  set_mouse_filter(MouseFilter::Ignore);
}

float Label::font_size() const {
  return s_.font_size > 0 ? s_.font_size : theme().body_font_size;
}

void Label::set_font_size(float size) {
  // The negated comparison also turns away NaN, for which size >= 0 is false; 0 passes and selects
  // the theme's size.
  if (!(size >= 0) || !std::isfinite(size)) {
    log_warning("ui", "Label ", name(), ": font size must be a positive number, kept");
    return;
  }
  s_.font_size = size;
}

Color Label::color() const {
  return s_.color.value_or(theme().text);
}

TextLayout Label::text_layout() const {
  const Gui* g = gui();
  const float size = font_size();
  // Without a Gui there are no fonts to ask, so the layout is made with a null font.
  const ImFont* font = g ? g->fonts().font(size, s_.bold) : nullptr;
  // Before the first layout a wrapped label has no width yet: measure it unwrapped.
  const float wrap = s_.autowrap && this->size().x > 0 ? this->size().x : 0;
  return layout_text(font, size, s_.text, wrap);
}

Vec2 Label::minimum_size() const {
  const Vec2 text = text_layout().size;
  return s_.autowrap ? Vec2{0, text.y} : text;
}

void Label::draw(Painter& painter) const {
  const TextLayout layout = text_layout();
  const Rect r = global_rect();
  if (s_.shadow) {
    const Theme& t = theme();
    // The shadow fades with the text.
    painter.text(layout, {r.position + t.text_shadow_offset, r.size}, s_.h_align, s_.v_align,
                 t.text_shadow.with_alpha(t.text_shadow.a * color().a));
  }
  painter.text(layout, r, s_.h_align, s_.v_align, color());
}

std::unique_ptr<Control> Label::clone_self() const {
  auto c = std::make_unique<Label>(name());
  copy_control_settings(*c);
  c->s_ = s_;
  return c;
}

}  // namespace engine

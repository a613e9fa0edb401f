/*
 * Measures and draws a toggle row: the caption at the left and a round-ended switch at the right.
 * Press and toggle handling is inherited from Button; the constructor only turns toggle mode on,
 * and draw reads the resulting state. minimum_size and draw work from the same theme measures, so
 * a change to the spacing in one must be matched in the other.
 */
#include "engine/ui/check_button.h"

#include "engine/ui/theme.h"

namespace engine {

CheckButton::CheckButton(std::string name, std::string text) : Button(std::move(name), std::move(text)) {
  set_toggle_mode(true);
  set_text_align(HAlign::Left);
}

Vec2 CheckButton::minimum_size() const {
  const Theme& t = theme();
  const Vec2 text = this->text().empty() ? Vec2{} : text_layout().size;
  const float gap = this->text().empty() ? 0 : t.switch_gap;
  // The right margin is padding.y, not padding.x, matching where draw puts the track. With a
  // caption, this width leaves the text box in draw exactly text.x wide.
  const float w = t.button_padding.x + text.x + gap + t.switch_size.x + t.button_padding.y;
  const float h = std::max(std::max(text.y, t.switch_size.y) + t.button_padding.y * 2, t.button_min_height);
  return {w, h};
}

void CheckButton::draw(Painter& painter) const {
  const Theme& t = theme();
  const Rect r = global_rect();
  // No face of its own: a row in a settings panel, lit softly on hover.
  if (is_hovered() && !is_disabled())
    painter.fill_rect(r, t.button_hover.with_alpha(0.45f), t.button_radius);
  const Vec2 sw = t.switch_size;
  const Rect track{{r.end().x - t.button_padding.y - sw.x, r.center().y - sw.y * 0.5f}, sw};
  const bool on = button_pressed();
  Color track_color = on ? t.switch_on : t.switch_off;
  if (is_held())
    track_color = track_color.lerp(t.switch_knob, 0.15f);
  const float alpha = is_disabled() ? 0.4f : 1.0f;
  painter.fill_rect(track, track_color.with_alpha(track_color.a * alpha), sw.y * 0.5f);
  const float knob_r = sw.y * 0.5f - 4;
  // The knob sits half the track's height in from either end, concentric with the rounded end: a
  // track 24 high puts it 12 from the edge with a radius of 8.
  const float knob_x = on ? track.end().x - sw.y * 0.5f : track.position.x + sw.y * 0.5f;
  painter.fill_circle({knob_x, track.center().y}, knob_r, t.switch_knob.with_alpha(alpha));
  const Rect text_box{{r.position.x + t.button_padding.x, r.position.y},
                      {track.position.x - t.switch_gap - r.position.x - t.button_padding.x, r.size.y}};
  painter.text(text_layout(), text_box, text_align(), VAlign::Center, text_color());
}

std::unique_ptr<Control> CheckButton::clone_self() const {
  auto c = std::make_unique<CheckButton>(name());
  copy_control_settings(*c);
  copy_button_settings(*c);
  return c;
}

}  // namespace engine

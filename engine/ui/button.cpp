/*
 * Turns pointer and keyboard input into button signals and draws the face, icon and text. A press
 * records its pointer in held_pointer_, and that pointer alone can move or end the hold. Letting
 * go over the button emits button_up, then activate() emits toggled (in toggle mode) and pressed.
 * Handlers may free the button, so code that continues after an emit first checks lifetime().
 */
#include "engine/ui/button.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/ui/gui.h"
#include "engine/ui/theme.h"

namespace engine {

Button::Button(std::string name, std::string text) : Control(std::move(name)) {
  s_.text = std::move(text);
  set_mouse_filter(MouseFilter::Stop);
}

float Button::font_size() const {
  // Zero stands for the theme's body size, which is why set_font_size() lets it through.
  return s_.font_size > 0 ? s_.font_size : theme().body_font_size;
}

void Button::set_font_size(float size) {
  if (!(size >= 0) || !std::isfinite(size)) {
    log_warning("ui", "Button ", name(), ": font size must be a positive number, kept");
    return;
  }
  s_.font_size = size;
}

void Button::set_icon(TextureId texture, Vec2 icon_size) {
  s_.icon = texture;
  s_.icon_size = max(icon_size, Vec2{});
}

void Button::set_disabled(bool on) {
  // Set before the hold is released, so a button_up handler already sees the button disabled.
  s_.disabled = on;
  if (on)
    release_hold(true);
}

void Button::set_pressed(bool on) {
  // An unchanged value emits nothing, so a handler that sets the same state again does not loop.
  if (!s_.toggle_mode || s_.button_pressed == on)
    return;
  s_.button_pressed = on;
  toggled.emit(on);
}

void Button::set_pressed_no_signal(bool on) {
  if (s_.toggle_mode)
    s_.button_pressed = on;
}

TextLayout Button::text_layout() const {
  const Gui* g = gui();
  const float size = font_size();
  return layout_text(g ? g->fonts().font(size, false) : nullptr, size, s_.text);
}

Vec2 Button::minimum_size() const {
  const Theme& t = theme();
  // Empty text is not measured, so an icon alone is not made taller by a line of text.
  Vec2 content = s_.text.empty() ? Vec2{} : text_layout().size;
  if (s_.icon) {
    // The gap counts only between an icon and text: a 24 wide icon, a gap of 8 and text 60 wide
    // make 92.
    content.x += s_.icon_size.x + (s_.text.empty() ? 0 : t.icon_gap);
    content.y = std::max(content.y, s_.icon_size.y);
  }
  const Vec2 padded = content + t.button_padding * 2;
  return {padded.x, std::max(padded.y, t.button_min_height)};
}

// ---- input

bool Button::gui_input(const InputEvent& e) {
  if (s_.disabled)
    return false;
  const int pointer = pointer_of(e);
  if (pointer_pressed(e)) {
    // A second finger on a held button changes nothing, but it is the button's.
    if (held_pointer_ != kNoPointer)
      return true;
    held_pointer_ = pointer;
    inside_ = true;
    button_down.emit();
    return true;
  }
  // Other pointers' moves and releases are left for someone else to handle.
  if (pointer != held_pointer_)
    return false;
  if (pointer_moved(e)) {
    // Dragging off does not end the hold; coming back before release makes it count again.
    inside_ = has_point(Vec2{e.position} - global_position());
    return true;
  }
  if (pointer_released(e)) {
    // Taken from the release position and before release_hold(), which clears inside_ and runs
    // handlers.
    const bool over = has_point(Vec2{e.position} - global_position());
    const std::weak_ptr<void> life = lifetime();
    release_hold(true);
    // button_up's handlers may have freed the button.
    if (over && !life.expired())
      activate();
    return true;
  }
  return false;
}

void Button::pointer_cancelled() {
  release_hold(true);
}

void Button::on_focus_changed(bool focused) {
  if (!focused)
    release_hold(true);
}

void Button::release_hold(bool emit_up) {
  // Makes repeated calls harmless: each button_down gets at most one button_up. The state is
  // cleared before the emit, so a handler finds the button already released.
  if (held_pointer_ == kNoPointer)
    return;
  held_pointer_ = kNoPointer;
  inside_ = false;
  if (emit_up)
    button_up.emit();
}

bool Button::press_from_keyboard() {
  if (s_.disabled)
    return false;
  // A keyboard press skips the hold, so neither button_down nor button_up is emitted.
  activate();
  return true;
}

void Button::activate() {
  if (s_.toggle_mode) {
    // Flipped before the emits, so handlers of both signals read the new state.
    s_.button_pressed = !s_.button_pressed;
    const std::weak_ptr<void> life = lifetime();
    toggled.emit(s_.button_pressed);
    if (life.expired())
      return;
  }
  pressed.emit();
}

// ---- drawing

Color Button::face_color() const {
  const Theme& t = theme();
  if (s_.disabled)
    return t.button_disabled;
  if (is_held() || (s_.toggle_mode && s_.button_pressed))
    return t.button_pressed;
  // Hover yields to a hold, so a button whose pointer has been dragged off does not light up as
  // merely hovered.
  if (is_hovered() && held_pointer_ == kNoPointer)
    return t.button_hover;
  return t.button;
}

Color Button::border_color() const {
  const Theme& t = theme();
  if (s_.disabled)
    return t.button_border.with_alpha(t.button_border.a * 0.4f);
  return is_hovered() || is_held() ? t.button_border_hover : t.button_border;
}

Color Button::text_color() const {
  return s_.disabled ? theme().text_disabled : theme().text;
}

void Button::draw_icon_and_text(Painter& painter, Rect box) const {
  const Theme& t = theme();
  const TextLayout text = text_layout();
  const bool has_text = !s_.text.empty();
  // Includes the gap, so it is also the distance from the group's left edge to the text.
  const float icon_w = s_.icon ? s_.icon_size.x + (has_text ? t.icon_gap : 0) : 0;
  const Vec2 group{icon_w + (has_text ? text.size.x : 0),
                   std::max(s_.icon ? s_.icon_size.y : 0, text.size.y)};
  // Icon and text are aligned as one group. A group 92 wide centred in a box of 200 starts 54 in,
  // and with an icon_w of 32 the text starts at 86.
  const Vec2 at = align_in(box, group, s_.text_align, VAlign::Center);
  if (s_.icon) {
    const Rect icon{{at.x, box.center().y - s_.icon_size.y * 0.5f}, s_.icon_size};
    painter.image(s_.icon, icon, s_.disabled ? Color{1, 1, 1, 0.4f} : Color{});
  }
  if (has_text) {
    painter.text(text, {{at.x + icon_w, box.position.y}, {text.size.x, box.size.y}}, HAlign::Left,
                 VAlign::Center, text_color());
  }
}

void Button::draw(Painter& painter) const {
  const Theme& t = theme();
  const Rect r = global_rect();
  // Held buttons sink a little, so a press is felt even on a phone under a thumb.
  const Rect face = is_held() ? Rect{r.position + Vec2{0, 2}, r.size} : r;
  painter.fill_rect(face, face_color(), t.button_radius);
  painter.stroke_rect(face, border_color(), t.button_radius, t.button_border_width);
  // Placed from the face, not the button's rectangle, so the contents sink with a held button.
  draw_icon_and_text(painter, {face.position + t.button_padding, face.size - t.button_padding * 2});
  // The keyboard's focus: a bright ring just outside the face.
  if (const Gui* g = gui(); g && g->focus_owner() == this)
    painter.stroke_rect(face.grown(t.focus_ring_gap), t.accent, t.button_radius + t.focus_ring_gap,
                        t.focus_ring_width);
}

std::unique_ptr<Control> Button::clone_self() const {
  auto c = std::make_unique<Button>(name());
  copy_control_settings(*c);
  copy_button_settings(*c);
  return c;
}

}  // namespace engine

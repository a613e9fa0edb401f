/*
 * Scrolls by moving its children: arranging measures the content and places the children shifted
 * up by the scroll offset, while wheel and drag input change only that offset. The scroll range
 * comes from the content height found by the last arrangement, so before the first one it is zero
 * and set_scroll_vertical() can only give 0.
 */
#include "engine/ui/scroll_container.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/painter.h"
#include "engine/ui/theme.h"

namespace engine {

ScrollContainer::ScrollContainer(std::string name) : Container(std::move(name)) {
  set_mouse_filter(MouseFilter::Stop);
  set_clip_contents(true);
}

float ScrollContainer::max_scroll() const {
  return std::max(0.0f, content_height_ - size().y);
}

void ScrollContainer::set_scroll_vertical(float value) {
  // NaN would pass through std::clamp unchanged and spoil every later position.
  if (!std::isfinite(value))
    return;
  scroll_ = std::clamp(value, 0.0f, max_scroll());
}

float ScrollContainer::scroll_step() const {
  return step_.value_or(theme().scroll_step);
}

Vec2 ScrollContainer::minimum_size() const {
  return {Container::minimum_size().x, 0};
}

void ScrollContainer::arrange_children() {
  content_height_ = 0;
  const std::vector<Control*> kids = child_controls();
  for (const Control* c : kids)
    content_height_ = std::max(content_height_, c->combined_minimum_size().y);
  // Content that scrolls leaves a gutter for the bar, so the bar never covers a row's button.
  const float gutter = content_height_ > size().y ? theme().scrollbar_width + 2 * kBarInset : 0;
  // Raised to the view's height, so short content fills the view and max_scroll() is 0. Content of
  // 500 in a view of 200 stays 500 and can scroll 300.
  content_height_ = std::max(content_height_, size().y);
  // The content may have shrunk since the last scroll.
  scroll_ = std::clamp(scroll_, 0.0f, max_scroll());
  const float width = std::max(0.0f, size().x - gutter);
  for (Control* c : kids)
    c->set_layout_rect({0, -scroll_, width, content_height_});
}

void ScrollContainer::start_drag(int pointer, Vec2 from) {
  // Motion is measured from this starting point and offset, not from the previous event, so steps
  // don't accumulate error.
  drag_pointer_ = pointer;
  drag_from_y_ = from.y;
  drag_from_scroll_ = scroll_;
}

bool ScrollContainer::gui_input(const InputEvent& e) {
  if (e.type == InputType::MouseButton &&
      (e.button == MouseButton::WheelUp || e.button == MouseButton::WheelDown)) {
    // Leaving the notch unused lets the router offer it to a parent, such as an outer scroll
    // container.
    if (max_scroll() <= 0)
      return false;
    if (e.pressed)
      set_scroll_vertical(scroll_ + (e.button == MouseButton::WheelUp ? -1.0f : 1.0f) * scroll_step());
    return true;
  }
  const int pointer = pointer_of(e);
  if (pointer_pressed(e)) {
    // A second pointer's press is consumed but doesn't take over a drag already under way.
    if (drag_pointer_ == kNoPointer)
      start_drag(pointer, Vec2{e.position});
    return true;
  }
  if (pointer != drag_pointer_)
    return false;
  if (pointer_moved(e)) {
    // The content follows the pointer. The new offset shows at the next layout.
    set_scroll_vertical(drag_from_scroll_ - (e.position.y - drag_from_y_));
    return true;
  }
  if (pointer_released(e)) {
    drag_pointer_ = kNoPointer;
    return true;
  }
  return false;
}

void ScrollContainer::draw_over_children(Painter& painter) const {
  if (max_scroll() <= 0 || content_height_ <= 0)
    return;
  const Theme& t = theme();
  const Rect r = global_rect();
  const float w = t.scrollbar_width;
  // The bar's share of the view matches the view's share of the content: a view of 200 over 500
  // gives 80, unless four bar widths is more. Scrolled 150 of 300, it sits 60 down, half of the
  // 120 left.
  const float bar_h = std::max(w * 4, r.size.y * r.size.y / content_height_);
  const float y = r.position.y + (r.size.y - bar_h) * (scroll_ / max_scroll());
  painter.fill_rect({{r.end().x - w - kBarInset, y}, {w, bar_h}}, t.scrollbar, w * 0.5f);
}

std::unique_ptr<Control> ScrollContainer::clone_self() const {
  auto c = std::make_unique<ScrollContainer>(name());
  copy_control_settings(*c);
  // Just the step is carried over; the clone starts at the top with no drag.
  c->step_ = step_;
  return c;
}

}  // namespace engine

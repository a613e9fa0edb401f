/*
 * Turns pointer positions into values on a stepped range and paints the result. Presses and drags
 * go through value_at to set_value, which snaps, clamps and emits value_changed if the stored
 * value moved. Drawing goes the other way, from value through ratio() to a position on the same
 * track span, so the grab sits where a pointer would pick that value. One pointer at a time holds
 * the grab, remembered in drag_pointer_.
 */
#include "engine/ui/h_slider.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "engine/ui/painter.h"
#include "engine/ui/theme.h"

namespace engine {

HSlider::HSlider(std::string name) : Control(std::move(name)) {
  set_mouse_filter(MouseFilter::Stop);
}

void HSlider::set_range(double min, double max, double step) {
  // Checked first because comparisons with NaN are false and would slip past the corrections
  // below.
  if (!std::isfinite(min) || !std::isfinite(max) || !std::isfinite(step)) {
    log_warning("ui", "HSlider ", name(), ": range is not a number, kept");
    return;
  }
  if (max < min) {
    log_warning("ui", "HSlider ", name(), ": max ", std::to_string(max), " below min ", std::to_string(min),
                ", using min for both");
    max = min;
  }
  if (step < 0) {
    log_warning("ui", "HSlider ", name(), ": negative step ", std::to_string(step), ", using no step");
    step = 0;
  }
  s_.min = min;
  s_.max = max;
  s_.step = step;
  // Runs once all three fields are stored, so listeners see the new range. A value of 7 moved to
  // 0..10 with step 5 becomes 5.
  set_value(s_.value);
}

double HSlider::snapped(double v) const {
  // Clamping comes last, so max can be reached even off the grid: in 0..10 with step 4, 9 becomes
  // 8, while 10 rounds to 12 and is clamped to 10.
  if (s_.step > 0)
    v = s_.min + std::round((v - s_.min) / s_.step) * s_.step;
  return std::clamp(v, s_.min, s_.max);
}

void HSlider::set_value(double v) {
  const double before = s_.value;
  set_value_no_signal(v);
  // Compares stored values, so a drag that stays within one step emits nothing, nor does a
  // rejected value.
  if (s_.value != before)
    value_changed.emit(s_.value);
}

void HSlider::set_value_no_signal(double v) {
  if (!std::isfinite(v)) {
    log_warning("ui", "HSlider ", name(), ": value is not a number, kept at ", std::to_string(s_.value));
    return;
  }
  s_.value = snapped(v);
}

double HSlider::ratio() const {
  return s_.max > s_.min ? (s_.value - s_.min) / (s_.max - s_.min) : 0.0;
}

void HSlider::set_editable(bool on) {
  s_.editable = on;
  // Ends a drag in progress, so later motion of that pointer does not move the value if editing is
  // switched back on.
  if (!on)
    drag_pointer_ = kNoPointer;
}

Vec2 HSlider::minimum_size() const {
  const Theme& t = theme();
  return {t.slider_min_width, t.slider_height};
}

void HSlider::track_span(float& x0, float& x1) const {
  // The grab's centre reaches the ends, so the track is inset by its radius.
  const float r = theme().slider_grab_radius;
  const Rect g = global_rect();
  x0 = g.position.x + r;
  // A control narrower than the grab gets a track of zero length instead of a reversed one.
  x1 = std::max(x0, g.end().x - r);
}

double HSlider::value_at(float canvas_x) const {
  float x0 = 0;
  float x1 = 0;
  track_span(x0, x1);
  // A pointer beyond either end gives that end's value, and a zero-length track gives min. On a
  // track from 110 to 290 over 0..100, x = 200 gives 50.
  const double t = x1 > x0 ? std::clamp((canvas_x - x0) / (x1 - x0), 0.0f, 1.0f) : 0.0;
  return s_.min + t * (s_.max - s_.min);
}

bool HSlider::gui_input(const InputEvent& e) {
  if (!s_.editable)
    return false;
  const int pointer = pointer_of(e);
  if (pointer_pressed(e)) {
    // A second pointer's press is consumed but does not take the grab from the first.
    if (drag_pointer_ != kNoPointer)
      return true;
    drag_pointer_ = pointer;
    set_value(value_at(e.position.x));
    return true;
  }
  if (pointer != drag_pointer_)
    return false;
  if (pointer_moved(e)) {
    set_value(value_at(e.position.x));
    return true;
  }
  if (pointer_released(e)) {
    // The value stays where the last press or motion put it; the release position is not read.
    drag_pointer_ = kNoPointer;
    return true;
  }
  return false;
}

void HSlider::draw(Painter& painter) const {
  const Theme& t = theme();
  float x0 = 0;
  float x1 = 0;
  track_span(x0, x1);
  const float cy = global_rect().center().y;
  const float h = t.slider_track_height;
  const float alpha = s_.editable ? 1.0f : 0.45f;
  const float gx = x0 + static_cast<float>(ratio()) * (x1 - x0);
  // The bars extend half their height past each end, so the rounded caps are centred on the ends
  // of the track.
  painter.fill_rect({{x0 - h * 0.5f, cy - h * 0.5f}, {x1 - x0 + h, h}}, t.slider_track.with_alpha(alpha),
                    h * 0.5f);
  painter.fill_rect({{x0 - h * 0.5f, cy - h * 0.5f}, {gx - x0 + h, h}}, t.slider_fill.with_alpha(alpha),
                    h * 0.5f);
  const bool lit = is_dragging() || is_hovered();
  const float r = t.slider_grab_radius * (lit && s_.editable ? 1.15f : 1.0f);
  painter.fill_circle({gx, cy}, r + 3, t.slider_fill.with_alpha(0.35f * alpha));
  painter.fill_circle({gx, cy}, r, t.slider_grab.with_alpha(alpha));
}

std::unique_ptr<Control> HSlider::clone_self() const {
  auto c = std::make_unique<HSlider>(name());
  copy_control_settings(*c);
  // Copies the value directly, so no signal is emitted, and the clone starts without a drag.
  c->s_ = s_;
  return c;
}

}  // namespace engine

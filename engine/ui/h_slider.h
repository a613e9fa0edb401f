// HSlider: a horizontal slider over [min, max]. Values are snapped to the
// grid min + k × step (no grid when step is 0) and clamped to the range.
// A press jumps the grab to the pointer and a drag follows it; every change
// of the value, from the player or from set_value, emits value_changed.
#pragma once

#include "engine/core/signal.h"
#include "engine/ui/control.h"

namespace engine {

class HSlider : public Control {
 public:
  explicit HSlider(std::string name = "HSlider");

  // The range, the step of its grid (0 = none) and the present value.
  double min_value() const { return s_.min; }
  double max_value() const { return s_.max; }
  double step() const { return s_.step; }
  double value() const { return s_.value; }
  // Sets the range and step together; the value is re-snapped (emitting if it moves).
  // A max below min or a negative step is bad data: it prints a line and is corrected.
  void set_range(double min, double max, double step);
  // One end of the range; the other end moves along when it would be passed.
  void set_min(double min) { set_range(min, std::max(min, s_.max), s_.step); }
  void set_max(double max) { set_range(std::min(max, s_.min), max, s_.step); }
  // The step of the grid, from min.
  void set_step(double step) { set_range(s_.min, s_.max, step); }
  // Snaps and clamps, then emits value_changed when the value changed.
  void set_value(double v);
  // The same without the signal.
  void set_value_no_signal(double v);
  // The value a request would become: snapped to the step grid and clamped.
  double snapped(double v) const;
  // Where the value lies in the range, 0..1.
  double ratio() const;

  // Whether the player may move the slider.
  bool is_editable() const { return s_.editable; }
  // A slider that is not editable shows its value but ignores the pointer.
  void set_editable(bool on);
  // A pointer holds the grab now.
  bool is_dragging() const { return drag_pointer_ != kNoPointer; }

  // The theme's slider width and height.
  Vec2 minimum_size() const override;

  Signal<double> value_changed;

 protected:
  bool gui_input(const InputEvent& event) override;
  void pointer_cancelled() override { drag_pointer_ = kNoPointer; }
  void on_focus_changed(bool focused) override {
    if (!focused)
      drag_pointer_ = kNoPointer;
  }
  // A horizontal drag must not turn into a scroll of the list around it.
  bool allows_scroll_takeover() const override { return false; }
  void draw(Painter& painter) const override;
  std::unique_ptr<Control> clone_self() const override;

 private:
  static constexpr int kNoPointer = -1000;

  // The value under a canvas x position.
  double value_at(float canvas_x) const;
  // The track's horizontal span in canvas units.
  void track_span(float& x0, float& x1) const;

  struct Settings {
    double min = 0;
    double max = 100;
    double step = 1;
    double value = 0;
    bool editable = true;
  };
  Settings s_;
  int drag_pointer_ = kNoPointer;
};

}  // namespace engine

// ScrollContainer: shows a vertical window onto children taller than itself.
// Children are as wide as the container (less a gutter for the bar when they
// scroll) and at least as tall; the wheel
// scrolls by the theme's step, and a drag scrolls with the pointer, also one
// that began on a child such as a list row's button once it has moved past
// the theme's dead zone. Children are clipped to the container's rect; a thin
// bar at the right shows where the view is.
#pragma once

#include <optional>

#include "engine/ui/container.h"

namespace engine {

class ScrollContainer : public Container {
 public:
  explicit ScrollContainer(std::string name = "ScrollContainer");

  // How far the content is scrolled up, in canvas units.
  float scroll_vertical() const { return scroll_; }
  // Clamped to 0..max_scroll().
  void set_scroll_vertical(float value);
  // How far the content can scroll, from the last layout.
  float max_scroll() const;
  // Canvas units per wheel notch; the theme's step unless set.
  float scroll_step() const;
  void set_scroll_step(float step) { step_ = std::max(1.0f, step); }
  bool is_dragging() const { return drag_pointer_ != kNoPointer; }

  // The Gui hands over a drag that began on a child at canvas point `from`.
  void start_drag(int pointer, Vec2 from);

  // Only as tall as asked for: the content scrolls.
  Vec2 minimum_size() const override;

 protected:
  bool gui_input(const InputEvent& event) override;
  void pointer_cancelled() override { drag_pointer_ = kNoPointer; }
  void arrange_children() override;
  void draw_over_children(Painter& painter) const override;
  std::unique_ptr<Control> clone_self() const override;

 private:
  static constexpr int kNoPointer = -1000;
  static constexpr float kBarInset = 4;  // between the bar and the edge, and the bar and the content

  float scroll_ = 0;
  float content_height_ = 0;
  std::optional<float> step_;
  int drag_pointer_ = kNoPointer;
  float drag_from_y_ = 0;
  float drag_from_scroll_ = 0;
};

}  // namespace engine

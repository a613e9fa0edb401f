// Screens as a player sees them: the labels, buttons and sliders of one
// panel or of several shown together must lie on the canvas, be as big as
// their text needs and keep clear of each other (a control scrolled out of
// its list's view is not seen and not checked; one half in view is checked
// for the part in view), and a control is pressed by a click at its centre
// that goes through the tree's input as a mouse's would. Works on any control
// tree under a Gui (the Gui lays it out first); problems come back as lines
// naming the nodes.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/scene_tree.h"
#include "engine/ui/button.h"
#include "engine/ui/control.h"
#include "engine/ui/gui.h"
#include "engine/ui/h_slider.h"
#include "engine/ui/label.h"

namespace drift::testing {

struct Seen {
  const engine::Control* control = nullptr;
  engine::Rect rect;  // the part in view
};

// The part of a control inside every clipping control above it; none when nothing is in view.
inline std::optional<engine::Rect> part_in_view(const engine::Control& c) {
  engine::Rect r = c.global_rect();
  for (const engine::Control* p = c.parent_control(); p; p = p->parent_control()) {
    if (p->clips_contents())
      r = r.intersection(p->global_rect());
  }
  if (r.size.x <= 0 || r.size.y <= 0)
    return std::nullopt;
  return r;
}

inline void collect_seen(const engine::Control& control, std::vector<Seen>& out) {
  if (!control.is_visible_in_tree())
    return;
  const auto* label = dynamic_cast<const engine::Label*>(&control);
  const bool text = label && !label->text().empty();
  if (text || dynamic_cast<const engine::Button*>(&control) ||
      dynamic_cast<const engine::HSlider*>(&control)) {
    if (const auto r = part_in_view(control))
      out.push_back({&control, *r});
  }
  for (const engine::Control* child : control.child_controls())
    collect_seen(*child, out);
}

inline std::string describe(const engine::Control& c, engine::Rect r) {
  return c.name() + " at (" + std::to_string(r.position.x) + ", " + std::to_string(r.position.y) +
         ") size (" + std::to_string(r.size.x) + " x " + std::to_string(r.size.y) + ")";
}

// What is wrong with a screen of these panels together at the Gui's present window size (their
// texts must keep clear of each other's too); empty when it reads well.
inline std::vector<std::string> screen_problems(engine::Gui& gui,
                                                const std::vector<const engine::Control*>& panels) {
  constexpr float kSlack = 0.5f;
  gui.layout();
  std::vector<Seen> seen;
  for (const engine::Control* panel : panels)
    collect_seen(*panel, seen);
  std::vector<std::string> problems;
  const engine::Vec2 canvas = gui.canvas_size();
  for (const Seen& s : seen) {
    const engine::Rect r = s.rect;
    if (r.position.x < -kSlack || r.position.y < -kSlack || r.end().x > canvas.x + kSlack ||
        r.end().y > canvas.y + kSlack)
      problems.push_back(describe(*s.control, r) + " leaves the screen");
    const engine::Vec2 need = s.control->combined_minimum_size();
    const engine::Vec2 has = s.control->size();
    if (need.x > has.x + kSlack || need.y > has.y + kSlack)
      problems.push_back(describe(*s.control, r) + " is smaller than its text needs (" +
                         std::to_string(need.x) + " x " + std::to_string(need.y) + ")");
  }
  for (std::size_t i = 0; i < seen.size(); ++i) {
    for (std::size_t j = i + 1; j < seen.size(); ++j) {
      const engine::Rect overlap = seen[i].rect.intersection(seen[j].rect);
      if (overlap.size.x > kSlack && overlap.size.y > kSlack)
        problems.push_back(describe(*seen[i].control, seen[i].rect) + " overlaps " +
                           describe(*seen[j].control, seen[j].rect));
    }
  }
  return problems;
}

inline std::vector<std::string> screen_problems(engine::Gui& gui, const engine::Control& panel) {
  return screen_problems(gui, std::vector<const engine::Control*>{&panel});
}

// A pointer event at a canvas point, in window pixels.
inline engine::Point2 window_point(const engine::Gui& gui, engine::Vec2 canvas_point) {
  const engine::Vec2 at = gui.stretch().canvas_to_window(canvas_point);
  return {at.x, at.y};
}

// A left click at a canvas point through the tree's input (press in one frame, release in the next).
inline void click_at(engine::SceneTree& tree, engine::Gui& gui, engine::Vec2 canvas_point) {
  const engine::Point2 point = window_point(gui, canvas_point);
  tree.push_input(engine::InputEvent::make_motion(point, {}));
  tree.push_input(engine::InputEvent::make_mouse_button(engine::MouseButton::Left, true, point));
  tree.run_ticks(1);
  tree.push_input(engine::InputEvent::make_mouse_button(engine::MouseButton::Left, false, point));
  tree.run_ticks(1);
}

// A click at the centre of the control, as a player would press it.
inline void click_control(engine::SceneTree& tree, engine::Gui& gui, const engine::Control& control) {
  gui.layout();
  click_at(tree, gui, control.global_rect().center());
}

}  // namespace drift::testing

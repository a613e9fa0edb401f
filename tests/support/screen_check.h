// Screens as a player sees them: the labels and buttons a panel shows must lie
// on the canvas, be big enough for their text and keep clear of each other,
// and a control is pressed by a click at its centre that goes through the
// tree's input like a mouse's. Works on any control tree under a Gui (the
// Gui lays it out first); the problems come back as lines naming the nodes.
#pragma once

#include <string>
#include <vector>

#include "engine/core/node.h"
#include "engine/core/scene_tree.h"
#include "engine/ui/button.h"
#include "engine/ui/control.h"
#include "engine/ui/gui.h"
#include "engine/ui/label.h"

namespace drift::testing {

// The visible labels (with text) and buttons under a control, the control itself included.
inline void collect_visible_texts(engine::Control& control, std::vector<engine::Control*>& out) {
  if (!control.is_visible_in_tree())
    return;
  if (auto* label = dynamic_cast<engine::Label*>(&control); label && !label->text().empty())
    out.push_back(label);
  if (dynamic_cast<engine::Button*>(&control))
    out.push_back(&control);
  for (engine::Node* child : control.children()) {
    if (auto* c = dynamic_cast<engine::Control*>(child))
      collect_visible_texts(*c, out);
  }
}

inline std::string describe(const engine::Control& c) {
  const engine::Rect r = c.global_rect();
  return c.name() + " at (" + std::to_string(r.position.x) + ", " + std::to_string(r.position.y) +
         ") size (" + std::to_string(r.size.x) + " x " + std::to_string(r.size.y) + ")";
}

// What is wrong with the panel's screen: texts off the canvas, smaller than
// their text needs, or overlapping one another. Empty when it reads well.
inline std::vector<std::string> screen_problems(engine::Gui& gui, engine::Control& panel) {
  constexpr float kSlack = 0.5f;
  gui.layout();
  std::vector<engine::Control*> texts;
  collect_visible_texts(panel, texts);
  std::vector<std::string> problems;
  const engine::Vec2 canvas = gui.canvas_size();
  for (const engine::Control* c : texts) {
    const engine::Rect r = c->global_rect();
    if (r.position.x < -kSlack || r.position.y < -kSlack || r.end().x > canvas.x + kSlack ||
        r.end().y > canvas.y + kSlack)
      problems.push_back(describe(*c) + " leaves the screen");
    const engine::Vec2 need = c->minimum_size();
    if (need.x > r.size.x + kSlack || need.y > r.size.y + kSlack)
      problems.push_back(describe(*c) + " is smaller than its text needs (" + std::to_string(need.x) + " x " +
                         std::to_string(need.y) + ")");
  }
  for (std::size_t i = 0; i < texts.size(); ++i) {
    for (std::size_t j = i + 1; j < texts.size(); ++j) {
      const engine::Rect overlap = texts[i]->global_rect().intersection(texts[j]->global_rect());
      if (overlap.size.x > kSlack && overlap.size.y > kSlack)
        problems.push_back(describe(*texts[i]) + " overlaps " + describe(*texts[j]));
    }
  }
  return problems;
}

// A left click at the centre of the control, through the tree's input (press
// in one frame, release in the next), as the window's pump would deliver it.
inline void click_control(engine::SceneTree& tree, engine::Gui& gui, const engine::Control& control) {
  gui.layout();
  const engine::Vec2 at = gui.stretch().canvas_to_window(control.global_rect().center());
  const engine::Point2 point{at.x, at.y};
  tree.push_input(engine::InputEvent::make_motion(point, {}));
  tree.push_input(engine::InputEvent::make_mouse_button(engine::MouseButton::Left, true, point));
  tree.run_ticks(1);
  tree.push_input(engine::InputEvent::make_mouse_button(engine::MouseButton::Left, false, point));
  tree.run_ticks(1);
}

}  // namespace drift::testing

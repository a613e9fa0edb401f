// PointerRouter: the Gui's pointer bookkeeping. It decides which control gets
// each pointer event (canvas coordinates), remembers which control or the
// world owns each held pointer, keeps the mouse hover, and lets a scroll
// container take over a drag that began on one of its children. Used only
// by the Gui.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/input_event.h"
#include "engine/ui/geometry.h"

namespace engine {

class Control;
class Gui;
class ScrollContainer;

class PointerRouter {
 public:
  explicit PointerRouter(Gui& gui) : gui_(gui) {}

  // Routes one pointer event; true when the interface consumed it.
  bool route(const InputEvent& e);

 private:
  // A held pointer button and who owns it: the world, or a control (null once
  // it has gone; the rest of the press is then swallowed). The weak lifetimes
  // guard against controls freed meanwhile.
  struct Capture {
    int pointer = -1;
    MouseButton button = MouseButton::Left;
    bool world = false;
    Control* control = nullptr;
    std::weak_ptr<void> life;
    ScrollContainer* scroll = nullptr;  // may take the drag over
    std::weak_ptr<void> scroll_life;
    Vec2 press_at;
  };

  bool press(const InputEvent& e, MouseButton button);
  bool release(const InputEvent& e, MouseButton button);
  bool motion(const InputEvent& e);
  bool wheel(const InputEvent& e);
  // Offers an event to the control under the pointer and up its parents.
  // Returns the control that consumed it (used it, or a Stop control), or null.
  Control* offer(Control* hit, const InputEvent& e, bool& consumed);
  void maybe_start_scroll(Capture& cap, const InputEvent& e);
  bool deliverable(const Control* c, const std::weak_ptr<void>& life) const;
  Capture* find(int pointer);
  void set_hover(Control* c);

  Gui& gui_;
  std::vector<Capture> captures_;
  Control* hovered_ = nullptr;
  std::weak_ptr<void> hovered_life_;
};

}  // namespace engine

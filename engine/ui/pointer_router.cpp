#include "engine/ui/pointer_router.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_tree.h"
#include "engine/ui/control.h"
#include "engine/ui/gui.h"
#include "engine/ui/scroll_container.h"

namespace engine {

bool PointerRouter::route(const InputEvent& e) {
  switch (e.type) {
    case InputType::MouseButton:
      if (e.button == MouseButton::WheelUp || e.button == MouseButton::WheelDown)
        return wheel(e);
      return e.pressed ? press(e, e.button) : release(e, e.button);
    case InputType::Touch:
      return e.pressed ? press(e, MouseButton::Left) : release(e, MouseButton::Left);
    case InputType::MouseMotion:
    case InputType::Drag:
      return motion(e);
    default:
      return false;
  }
}

bool PointerRouter::deliverable(const Control* c, const std::weak_ptr<void>& life) const {
  return c && !life.expired() && c->tree() == &gui_.tree() && c->is_visible_in_tree() && c->can_process();
}

PointerRouter::Capture* PointerRouter::find(int pointer) {
  // A control owning the pointer comes before the world owning another of its buttons.
  Capture* world = nullptr;
  for (Capture& c : captures_) {
    if (c.pointer != pointer)
      continue;
    if (!c.world)
      return &c;
    if (!world)
      world = &c;
  }
  return world;
}

void PointerRouter::set_hover(Control* c) {
  Control* old = hovered_life_.expired() ? nullptr : hovered_;
  if (old == c)
    return;
  if (old)
    old->hovered_ = false;
  hovered_ = c;
  hovered_life_ = c ? c->lifetime() : std::weak_ptr<void>{};
  if (c)
    c->hovered_ = true;
}

Control* PointerRouter::offer(Control* hit, const InputEvent& e, bool& consumed) {
  consumed = false;
  for (Control* c = hit; c; c = c->parent_control()) {
    const bool takes = c->mouse_filter() != MouseFilter::Ignore && c->can_process();
    if (takes) {
      const std::weak_ptr<void> life = c->lifetime();
      const bool used = c->gui_input(e);
      // A handler may have freed the control; the event was its, and ends here.
      if (used || life.expired()) {
        consumed = true;
        return life.expired() ? nullptr : c;
      }
    }
    if (takes && c->mouse_filter() == MouseFilter::Stop) {
      consumed = true;
      return c;
    }
  }
  return nullptr;
}

bool PointerRouter::press(const InputEvent& e, MouseButton button) {
  // A click may land on a panel shown a moment ago: place it first.
  gui_.layout();
  const int pointer = pointer_of(e);
  // A press whose release we never saw is forgotten.
  captures_.erase(
      std::remove_if(captures_.begin(), captures_.end(),
                     [&](const Capture& c) { return c.pointer == pointer && c.button == button; }),
      captures_.end());
  Capture cap;
  cap.pointer = pointer;
  cap.button = button;
  cap.press_at = Vec2{e.position};
  bool consumed = false;
  Control* owner = offer(gui_.control_at(cap.press_at), e, consumed);
  if (owner) {
    cap.control = owner;
    cap.life = owner->lifetime();
    for (Control* p = owner->parent_control(); p; p = p->parent_control()) {
      if (auto* s = dynamic_cast<ScrollContainer*>(p)) {
        cap.scroll = s;
        cap.scroll_life = s->lifetime();
        break;
      }
    }
  }
  // Unconsumed presses belong to the world, and so will their motion and release.
  cap.world = !consumed;
  captures_.push_back(cap);
  return consumed;
}

bool PointerRouter::release(const InputEvent& e, MouseButton button) {
  const int pointer = pointer_of(e);
  auto it = std::find_if(captures_.begin(), captures_.end(),
                         [&](const Capture& c) { return c.pointer == pointer && c.button == button; });
  if (it == captures_.end())
    return false;
  const Capture cap = *it;
  captures_.erase(it);
  if (cap.world)
    return false;
  if (deliverable(cap.control, cap.life)) {
    cap.control->gui_input(e);
  } else if (cap.control && !cap.life.expired()) {
    cap.control->pointer_cancelled();
  }
  return true;
}

void PointerRouter::maybe_start_scroll(Capture& cap, const InputEvent& e) {
  ScrollContainer* scroll = cap.scroll;
  if (!scroll || !cap.control || cap.control == scroll || !deliverable(scroll, cap.scroll_life))
    return;
  if (!cap.control->allows_scroll_takeover())
    return;
  if (std::abs(e.position.y - cap.press_at.y) <= gui_.theme().scroll_deadzone || scroll->max_scroll() <= 0)
    return;
  // The press was a drag after all: the child lets go and the list follows the finger.
  cap.control->pointer_cancelled();
  cap.control = scroll;
  cap.life = cap.scroll_life;
  cap.scroll = nullptr;
  scroll->start_drag(cap.pointer, cap.press_at);
}

bool PointerRouter::motion(const InputEvent& e) {
  const int pointer = pointer_of(e);
  Capture* cap = find(pointer);
  const Vec2 at{e.position};
  if (!cap) {
    // Hover: the control under the pointer sees the motion; Stop controls keep it from the world.
    Control* hit = gui_.control_at(at);
    if (e.type == InputType::MouseMotion)
      set_hover(hit);
    bool consumed = false;
    offer(hit, e, consumed);
    return consumed;
  }
  if (cap->world) {
    if (e.type == InputType::MouseMotion)
      set_hover(nullptr);
    return false;
  }
  if (!deliverable(cap->control, cap->life)) {
    // The owner vanished mid-press: the rest of this press goes nowhere.
    if (cap->control && !cap->life.expired())
      cap->control->pointer_cancelled();
    cap->control = nullptr;
    cap->scroll = nullptr;
    if (e.type == InputType::MouseMotion)
      set_hover(nullptr);
    return true;
  }
  maybe_start_scroll(*cap, e);
  Control* owner = cap->control;
  if (e.type == InputType::MouseMotion) {
    set_hover(owner->has_point(at - owner->global_position()) ? owner : nullptr);
  }
  owner->gui_input(e);
  return true;
}

bool PointerRouter::wheel(const InputEvent& e) {
  // Wheel notches go up past Stop controls to the first one that scrolls.
  bool stopped = false;
  for (Control* c = gui_.control_at(Vec2{e.position}); c; c = c->parent_control()) {
    if (c->mouse_filter() == MouseFilter::Ignore || !c->can_process())
      continue;
    const std::weak_ptr<void> life = c->lifetime();
    if (c->gui_input(e) || life.expired())
      return true;
    stopped = stopped || c->mouse_filter() == MouseFilter::Stop;
  }
  return stopped;
}

}  // namespace engine

// Finger bookkeeping and the primary-pointer stand-in.
#include "engine/platform/touch_tracker.h"

#include <algorithm>
#include <cmath>

namespace engine {

// Follows each finger from press to lift and turns what it does into engine events. Finger calls
// scale normalised coordinates by the area, so that has to be set first, while mouse calls pass
// pixels straight on; both then meet in down_at, motion_to and up_at, which work on the shared
// list fingers_. The finger holding index 0 also produces left mouse events, and its presses alone
// feed the double-tap state.
TouchTracker::Finger* TouchTracker::find(std::int64_t finger_id) {
  auto same = [&](const Finger& f) { return f.id == finger_id; };
  auto it = std::find_if(fingers_.begin(), fingers_.end(), same);
  // Points into fingers_, so it must not be used after a push or an erase.
  return it == fingers_.end() ? nullptr : &*it;
}

int TouchTracker::index_of(std::int64_t finger_id) const {
  for (const Finger& f : fingers_) {
    if (f.id == finger_id)
      return f.index;
  }
  return -1;
}

// With 0 and 2 taken this gives 1. The loop ends by i = fingers_.size() at the latest, as n
// fingers cannot fill n + 1 indices.
int TouchTracker::lowest_free_index() const {
  for (int i = 0;; ++i) {
    auto taken = [&](const Finger& f) { return f.index == i; };
    if (std::none_of(fingers_.begin(), fingers_.end(), taken))
      return i;
  }
}

// Changes the tap state, so call it once per press; time runs from press to press, not from the
// lift.
bool TouchTracker::is_double_tap(Point2 at, std::uint32_t time_msec) {
  const bool near = std::hypot(at.x - last_tap_at_.x, at.y - last_tap_at_.y) <= kDoubleTapRadius;
  // Unsigned difference stays right across the 49-day wrap of SDL's tick counter.
  const bool soon = time_msec - last_tap_msec_ <= kDoubleTapMsec;
  // Presses on one spot at 1000, 1300, 1500 and 1700 ms give false, true, false, true.
  const bool dbl = tap_pending_ && near && soon;
  // A third tap starts a new pair instead of making a second double tap.
  tap_pending_ = !dbl;
  last_tap_msec_ = time_msec;
  last_tap_at_ = at;
  return dbl;
}

std::vector<InputEvent> TouchTracker::finger_down(std::int64_t finger_id, float nx, float ny,
                                                  std::uint32_t time_msec) {
  return down_at(finger_id, to_pixels(nx, ny), time_msec);
}

std::vector<InputEvent> TouchTracker::finger_motion(std::int64_t finger_id, float nx, float ny) {
  return motion_to(finger_id, to_pixels(nx, ny));
}

// The mouse competes for indices like a finger, so it is the primary pointer only if it gets index
// 0.
std::vector<InputEvent> TouchTracker::mouse_down(Point2 at, std::uint32_t time_msec) {
  return down_at(kMouseFinger, at, time_msec);
}

std::vector<InputEvent> TouchTracker::mouse_motion(Point2 at) {
  return motion_to(kMouseFinger, at);
}

std::vector<InputEvent> TouchTracker::mouse_up(Point2 at) {
  return up_at(kMouseFinger, at);
}

std::vector<InputEvent> TouchTracker::down_at(std::int64_t finger_id, Point2 at, std::uint32_t time_msec) {
  // A second press of a finger we think is down means its lift was lost: treat it as a move.
  if (find(finger_id))
    return motion_to(finger_id, at);
  // The index is chosen before the finger joins the list and stays fixed even when lower ones
  // become free.
  Finger f{finger_id, lowest_free_index(), at};
  fingers_.push_back(f);
  std::vector<InputEvent> out;
  InputEvent touch = InputEvent::make_touch(f.index, true, at);
  if (f.index == 0) {
    const bool dbl = is_double_tap(at, time_msec);
    touch.double_click = dbl;
    out.push_back(touch);
    out.push_back(InputEvent::make_mouse_button(MouseButton::Left, true, at, dbl));
  } else {
    out.push_back(touch);
  }
  return out;
}

std::vector<InputEvent> TouchTracker::motion_to(std::int64_t finger_id, Point2 at) {
  Finger* f = find(finger_id);
  if (!f)
    return {};  // a finger that went down before we were watching
  // Must come before last is overwritten: from (100, 50) to (110, 45) gives (10, -5).
  const Point2 rel{at.x - f->last.x, at.y - f->last.y};
  f->last = at;
  std::vector<InputEvent> out{InputEvent::make_drag(f->index, at, rel)};
  if (f->index == 0)
    out.push_back(InputEvent::make_motion(at, rel));
  return out;
}

// Only builds the events; removing the finger is left to the caller, which lets release_all loop
// over the list.
std::vector<InputEvent> TouchTracker::lift(const Finger& f, Point2 at) {
  std::vector<InputEvent> out{InputEvent::make_touch(f.index, false, at)};
  if (f.index == 0)
    out.push_back(InputEvent::make_mouse_button(MouseButton::Left, false, at));
  return out;
}

std::vector<InputEvent> TouchTracker::finger_up(std::int64_t finger_id, float nx, float ny) {
  return up_at(finger_id, to_pixels(nx, ny));
}

std::vector<InputEvent> TouchTracker::up_at(std::int64_t finger_id, Point2 at) {
  Finger* f = find(finger_id);
  if (!f)
    return {};
  // Build the events before the erase, since f points at the entry being removed.
  std::vector<InputEvent> out = lift(*f, at);
  fingers_.erase(fingers_.begin() + (f - fingers_.data()));
  return out;
}

std::vector<InputEvent> TouchTracker::release_all() {
  std::vector<InputEvent> out;
  for (const Finger& f : fingers_) {
    auto lifted = lift(f, f.last);
    out.insert(out.end(), lifted.begin(), lifted.end());
  }
  fingers_.clear();
  // Without this, the first tap after focus returns could pair with one from before.
  tap_pending_ = false;
  return out;
}

}  // namespace engine

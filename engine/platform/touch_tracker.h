// Fingers on a touch screen: gives each SDL finger id a small stable index
// (0, 1, 2… the lowest free one) and turns finger presses, moves and lifts
// into Touch and Drag events. Finger 0 also acts as the primary pointer — a
// left mouse press, motion and release — so picking and the select action
// work by touch; two quick taps of it count as a double click. Where a desktop
// stands in for a phone, the mouse's left button is one more finger.
// Plain values only: the window feeds it SDL's normalised coordinates.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/input_event.h"

namespace engine {

class TouchTracker {
 public:
  // Taps closer than this in time and distance make a double tap.
  static constexpr std::uint32_t kDoubleTapMsec = 500;
  static constexpr float kDoubleTapRadius = 32.0f;

  // The window size in pixels that normalised coordinates are scaled by.
  void set_area(Point2 size) { area_ = size; }
  // The size set last.
  Point2 area() const { return area_; }

  // A finger touched down at normalised (nx, ny); time_msec orders taps.
  std::vector<InputEvent> finger_down(std::int64_t finger_id, float nx, float ny, std::uint32_t time_msec);
  // A finger moved; relative motion is measured from its previous place.
  std::vector<InputEvent> finger_motion(std::int64_t finger_id, float nx, float ny);
  // A finger lifted; its index becomes free.
  std::vector<InputEvent> finger_up(std::int64_t finger_id, float nx, float ny);
  // The mouse as a finger, in window pixels: the left button touches down and
  // lifts it, and motion drags it while it is down (and is nothing otherwise).
  std::vector<InputEvent> mouse_down(Point2 at, std::uint32_t time_msec);
  std::vector<InputEvent> mouse_motion(Point2 at);
  std::vector<InputEvent> mouse_up(Point2 at);
  // The mouse's finger is down.
  bool mouse_is_down() const { return index_of(kMouseFinger) != -1; }

  // Lifts every finger where it last was (focus lost: the OS will not tell us).
  std::vector<InputEvent> release_all();

  // The index of a finger that is down, or -1.
  int index_of(std::int64_t finger_id) const;
  // How many fingers are down.
  int active_count() const { return static_cast<int>(fingers_.size()); }

 private:
  // No SDL finger id is this one.
  static constexpr std::int64_t kMouseFinger = INT64_MIN;

  struct Finger {
    std::int64_t id = 0;
    int index = 0;
    Point2 last;
  };

  Point2 to_pixels(float nx, float ny) const { return {nx * area_.x, ny * area_.y}; }
  Finger* find(std::int64_t finger_id);
  std::vector<InputEvent> down_at(std::int64_t finger_id, Point2 at, std::uint32_t time_msec);
  std::vector<InputEvent> motion_to(std::int64_t finger_id, Point2 at);
  std::vector<InputEvent> up_at(std::int64_t finger_id, Point2 at);
  int lowest_free_index() const;
  bool is_double_tap(Point2 at, std::uint32_t time_msec);
  std::vector<InputEvent> lift(const Finger& f, Point2 at);

  std::vector<Finger> fingers_;
  Point2 area_{1, 1};
  bool tap_pending_ = false;
  std::uint32_t last_tap_msec_ = 0;
  Point2 last_tap_at_;
};

}  // namespace engine

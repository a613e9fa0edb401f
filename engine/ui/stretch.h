// The 2D stretch of the interface: the game is laid out on a canvas of at
// least 1280 × 720 units, scaled uniformly to the window. In "expand" mode the
// aspect is kept and the shorter axis of the canvas grows, so nothing is cut
// and nothing is letterboxed. Pure arithmetic, no dependencies.
#pragma once

#include "engine/ui/geometry.h"

namespace engine {

struct Stretch {
  static constexpr Vec2 kBaseSize{1280, 720};

  float scale = 1;               // window pixels per canvas unit
  Vec2 canvas_size = kBaseSize;  // canvas units covering the whole window

  // The expand stretch of a window of the given pixel size. Sizes must be positive.
  static Stretch expand(Vec2 window_size, Vec2 base_size = kBaseSize);

  // Window pixels to canvas units and back.
  Vec2 window_to_canvas(Vec2 window_point) const { return window_point / scale; }
  Vec2 canvas_to_window(Vec2 canvas_point) const { return canvas_point * scale; }
};

}  // namespace engine

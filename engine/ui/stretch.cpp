#include "engine/ui/stretch.h"

#include <algorithm>
#include <cassert>

namespace engine {

Stretch Stretch::expand(Vec2 window_size, Vec2 base_size) {
  assert(window_size.x > 0 && window_size.y > 0 && base_size.x > 0 && base_size.y > 0 &&
         "Stretch::expand: sizes must be positive");
  Stretch s;
  // The axis that fits first sets the scale; the other axis gets more canvas.
  const float sx = window_size.x / base_size.x;
  const float sy = window_size.y / base_size.y;
  s.scale = std::min(sx, sy);
  // The fitting axis keeps the base length exactly; rounding goes to the other one.
  s.canvas_size =
      sx <= sy ? Vec2{base_size.x, window_size.y / s.scale} : Vec2{window_size.x / s.scale, base_size.y};
  return s;
}

}  // namespace engine

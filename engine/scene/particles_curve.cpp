/*
 * Keeps the points ordered by offset through construction and insertion, which is what lets
 * sampling find its segment by binary search.
 */
#include "engine/scene/particles_curve.h"

#include <algorithm>
#include <utility>

namespace engine {

Curve::Curve(std::vector<Point> points) : points_(std::move(points)) {
  // Stable, so points given with equal offsets keep their given order, the same rule add_point
  // follows.
  std::stable_sort(points_.begin(), points_.end(),
                   [](const Point& a, const Point& b) { return a.offset < b.offset; });
}

void Curve::add_point(double offset, double value) {
  auto at = std::upper_bound(points_.begin(), points_.end(), offset,
                             [](double o, const Point& p) { return o < p.offset; });
  points_.insert(at, Point{offset, value});
}

double Curve::sample(double t) const {
  if (points_.empty())
    return 1.0;
  if (t <= points_.front().offset)
    return points_.front().value;
  if (t >= points_.back().offset)
    return points_.back().value;
  // The early returns leave an ordinary t strictly between the end offsets, so hi has a
  // predecessor. With points (0, 1) and (0.5, 3), t = 0.25 gives f = 0.5 and the value 2.
  auto hi = std::upper_bound(points_.begin(), points_.end(), t,
                             [](double v, const Point& p) { return v < p.offset; });
  auto lo = hi - 1;
  const double span = hi->offset - lo->offset;
  const double f = span > 0 ? (t - lo->offset) / span : 1.0;
  return lo->value + (hi->value - lo->value) * f;
}

}  // namespace engine

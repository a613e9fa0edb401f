/*
 * Keeps offset and colour points in ascending offset order and blends between neighbours on
 * lookup. The constructor and set_offsets write the offsets as given and then sort, while
 * add_point inserts straight into place, because sample finds its pair by binary search and needs
 * that order. The list accessors copy out in point order, so colours read, changed and passed back
 * to set_colors land on the same points.
 */
#include "engine/scene/gradient.h"

#include <algorithm>
#include <cassert>

#include "engine/core/log.h"

namespace engine {

Gradient::Gradient(const std::vector<double>& offsets, const std::vector<LinearColor>& colors) {
  if (offsets.size() != colors.size()) {
    log_warning("scene", "Gradient: ", std::to_string(offsets.size()), " offsets for ",
                std::to_string(colors.size()), " colours, the extra ones are dropped");
  }
  const std::size_t n = std::min(offsets.size(), colors.size());
  points_.reserve(n);
  for (std::size_t i = 0; i < n; ++i)
    points_.push_back({offsets[i], colors[i]});
  sort_points();
}

void Gradient::sort_points() {
  // Stable, so points of equal offset keep their relative order, which decides the colour sample
  // gives at that offset.
  std::stable_sort(points_.begin(), points_.end(),
                   [](const Point& a, const Point& b) { return a.offset < b.offset; });
}

void Gradient::add_point(double offset, LinearColor color) {
  // After every point of the same offset, so authored order breaks ties.
  auto at = std::upper_bound(points_.begin(), points_.end(), offset,
                             [](double o, const Point& p) { return o < p.offset; });
  points_.insert(at, Point{offset, color});
}

void Gradient::remove_point(int index) {
  assert(index >= 0 && index < point_count() && "gradient point index out of range");
  points_.erase(points_.begin() + index);
}

std::vector<double> Gradient::offsets() const {
  std::vector<double> out;
  out.reserve(points_.size());
  for (const Point& p : points_)
    out.push_back(p.offset);
  return out;
}

std::vector<LinearColor> Gradient::colors() const {
  std::vector<LinearColor> out;
  out.reserve(points_.size());
  for (const Point& p : points_)
    out.push_back(p.color);
  return out;
}

void Gradient::set_colors(const std::vector<LinearColor>& colors) {
  if (colors.size() == points_.size()) {
    for (std::size_t i = 0; i < colors.size(); ++i)
      points_[i].color = colors[i];
    return;
  }
  log_warning("scene", "Gradient: ", std::to_string(colors.size()), " colours for ",
              std::to_string(points_.size()), " points, the offsets are spread evenly");
  points_.clear();
  const std::size_t n = colors.size();
  for (std::size_t i = 0; i < n; ++i) {
    // Three colours land at 0, 0.5 and 1; a single one is put at 0, as the division would be 0 /
    // 0.
    const double offset = n == 1 ? 0.0 : static_cast<double>(i) / static_cast<double>(n - 1);
    points_.push_back({offset, colors[i]});
  }
}

void Gradient::set_offsets(const std::vector<double>& offsets) {
  if (offsets.size() != points_.size()) {
    log_warning("scene", "Gradient: ", std::to_string(offsets.size()), " offsets for ",
                std::to_string(points_.size()), " points, nothing changed");
    return;
  }
  for (std::size_t i = 0; i < offsets.size(); ++i)
    points_[i].offset = offsets[i];
  // Offsets are paired with the points before sorting: giving {0.8, 0.2} to colours A, B puts B
  // first, so colors() then returns B, A.
  sort_points();
}

LinearColor Gradient::sample(double t) const {
  if (points_.empty())
    return LinearColor();
  if (t <= points_.front().offset)
    return points_.front().color;
  if (t >= points_.back().offset)
    return points_.back().color;
  // First point past t; the one before it is at or below t.
  auto hi = std::upper_bound(points_.begin(), points_.end(), t,
                             [](double v, const Point& p) { return v < p.offset; });
  // The end checks have already returned for t at or beyond either end, so hi is neither begin()
  // nor end() and hi - 1 exists.
  auto lo = hi - 1;
  const double span = hi->offset - lo->offset;
  // With points at 0, 0.5 and 1, t = 0.75 gives lo 0.5, hi 1 and f = 0.5.
  const float f = span > 0 ? static_cast<float>((t - lo->offset) / span) : 1.0f;
  return lo->color.lerp(hi->color, f);
}

}  // namespace engine

// Gradient: a colour ramp of points (offset in [0, 1], colour) kept in offset
// order and sampled by linear interpolation. Particle materials hold their
// ramps by name as Gradients, so game code can read a ramp's colour list,
// correct it and write it back. A plain value type; needs only LinearColor.
#pragma once

#include <string>
#include <vector>

#include "engine/scene/linear_color.h"

namespace engine {

class Gradient {
 public:
  struct Point {
    double offset = 0;
    LinearColor color;
    bool operator==(const Point&) const = default;
  };

  // An empty ramp: sample() gives opaque white.
  Gradient() = default;
  // Points from parallel lists; lists of different lengths print one line and
  // keep the points both lists describe.
  Gradient(const std::vector<double>& offsets, const std::vector<LinearColor>& colors);

  int point_count() const { return static_cast<int>(points_.size()); }
  bool empty() const { return points_.empty(); }
  const std::vector<Point>& points() const { return points_; }
  // Adds a point; among equal offsets the later one comes last.
  void add_point(double offset, LinearColor color);
  // Removes the point at index, which must exist.
  void remove_point(int index);

  std::vector<double> offsets() const;
  std::vector<LinearColor> colors() const;
  // Replaces the colours in point order. A list of another length prints one
  // line and gives that many points spread evenly over [0, 1].
  void set_colors(const std::vector<LinearColor>& colors);
  // Replaces the offsets (the points are sorted again); another length prints
  // one line and changes nothing.
  void set_offsets(const std::vector<double>& offsets);

  // The colour at t: the first colour before the first point, the last after
  // the last, linear in between (linear-light components, alpha too).
  LinearColor sample(double t) const;

  bool operator==(const Gradient&) const = default;

 private:
  void sort_points();

  std::vector<Point> points_;
};

}  // namespace engine

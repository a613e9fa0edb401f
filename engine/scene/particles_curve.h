// Curve: a real value over a particle's life, given as points (offset in
// [0, 1], value) in offset order and sampled linearly; the scale of a
// particle over its life is one. A plain value type.
#pragma once

#include <vector>

namespace engine {

class Curve {
 public:
  struct Point {
    double offset = 0;
    double value = 0;
    bool operator==(const Point&) const = default;
  };

  // No points: sample() gives 1, so an unset curve leaves what it scales alone.
  Curve() = default;
  explicit Curve(std::vector<Point> points);

  const std::vector<Point>& points() const { return points_; }
  // Adds a point; among equal offsets the later one comes last.
  void add_point(double offset, double value);
  // The first value before the first point, the last after the last, linear in between.
  double sample(double t) const;

  bool operator==(const Curve&) const = default;

 private:
  std::vector<Point> points_;
};

}  // namespace engine

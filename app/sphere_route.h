// The autoplayer's way-finding on the globe: a net of evenly spread points on
// the sphere, and the cheapest ways from every point to a goal, where ways
// through the room other pieces take cost more (pieces held fast in place
// dearly, loose ones that only get pushed aside less). A piece steered toward
// a point a little way along its route goes round placed continents instead
// of bouncing off them. Pure geometry; the autoplayer feeds it the pieces.
#pragma once

#include <optional>
#include <vector>

#include "engine/math/transform.h"

namespace drift::autoplay {

// A ball of room on the globe that a route should keep clear of, and how
// much dearer a way through it is than a free one (0 costs nothing extra).
struct Obstacle {
  engine::Vec3 centre{0.0};
  double radius = 0.0;
  double penalty = 0.0;
};

class SphereRoute {
 public:
  // A net of `points` points spread evenly over the unit sphere.
  explicit SphereRoute(int points = 4000);

  // The cheapest ways to `goal` over the sphere through `goal`'s radius.
  // Obstacles grow by `clearance` (the moving piece's own width); within
  // `free_range` of the goal nothing costs extra (the goal's place is free).
  void plan(engine::Vec3 goal, const std::vector<Obstacle>& obstacles, double clearance, double free_range);

  struct Waypoint {
    engine::Vec3 point{0.0};  // on the planned sphere
    double remaining = 0.0;   // the route's cost left from `from` (a free way costs its length)
  };
  // The point `ahead` along the route from `from`, at the goal's radius; none before a plan.
  std::optional<Waypoint> waypoint(engine::Vec3 from, double ahead) const;

  bool planned() const { return !cost_.empty(); }
  int point_count() const { return static_cast<int>(points_.size()); }

 private:
  int nearest(engine::Vec3 direction) const;

  std::vector<engine::Vec3> points_;          // unit directions
  std::vector<std::vector<int>> neighbours_;  // of each point
  std::vector<double> cost_;                  // to the goal, from each point
  double radius_ = 1.0;
};

}  // namespace drift::autoplay

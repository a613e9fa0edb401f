// The warm gap search between two convex hulls (hull_gap.h) on hulls made of
// plain points, for tests: one answer per pair of poses, in turn, the
// search's memory carried from each to the next as a touching pair carries
// it from tick to tick.
#pragma once

#include <utility>
#include <vector>

#include "engine/math/transform.h"

namespace engine {

struct GapProbe {
  enum class Kind { apart, beyond, meeting } kind = Kind::meeting;
  double distance = 0;  // between the hulls, when apart
  Vec3 normal{0.0};     // from b toward a
  Vec3 on_a{0.0};       // the closest points
  Vec3 on_b{0.0};
};

struct GapProbes {
  // The hulls' vertices as the hull computer keeps them (it moves points by up to about 1e-4).
  std::vector<Vec3> hull_a;
  std::vector<Vec3> hull_b;
  std::vector<GapProbe> found;  // by pose pair
};

GapProbes probe_hull_gaps(const std::vector<Vec3>& a, const std::vector<Vec3>& b,
                          const std::vector<std::pair<Transform, Transform>>& poses, double reach);

}  // namespace engine

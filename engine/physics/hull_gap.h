// The gap between the cores of two convex hulls (without their margins), by
// GJK in double precision, started from the simplex it ended on last time.
// Two pieces pressed side by side hold each touching hull pair still against
// the other from one tick to the next, so the simplex of last tick is nearly
// the answer: the search usually ends after one or two support queries,
// each a short climb along the hull's edges from the vertex it found last
// time, where a fresh search from a fixed axis (as Bullet's own detector
// makes) takes several rounds over every vertex. The answer is the same
// closest distance and direction (they are unique); where two faces lie
// flat against each other the closest points are not, and it keeps a pair
// near last tick's. Cores that meet or nearly meet are left to Bullet's
// penetration search, as are hulls without an edge list. Needs Bullet and
// bullet_compound.h.
#pragma once

#include <array>
#include <cstdint>

#include <LinearMath/btTransform.h>

#include "engine/physics/bullet_compound.h"

namespace engine {

// What the search keeps between calls: the vertex pairs of its last simplex.
struct GapMemory {
  int count = 0;
  std::array<std::int32_t, 4> a{};
  std::array<std::int32_t, 4> b{};
};

struct HullGap {
  enum class Kind {
    apart,    // the cores lie `distance` apart, closest at `on_a` and `on_b`
    beyond,   // farther apart than the reach asked for
    meeting,  // the cores meet or nearly do, or the search gave up: ask Bullet
  } kind = Kind::meeting;
  double distance = 0;
  btVector3 normal{0, 0, 0};  // world, unit, from b toward a
  btVector3 on_a{0, 0, 0};    // world points on the cores
  btVector3 on_b{0, 0, 0};
};

// True when the hull carries what the search walks (vertices and their edges).
bool gap_ready(const HullFaces& hull);

// The gap between hull `a` at `pose_a` and hull `b` at `pose_b`; `reach`
// bounds the core distance worth an answer (beyond it: Kind::beyond).
HullGap hull_gap(const HullFaces& a, const btTransform& pose_a, const HullFaces& b, const btTransform& pose_b,
                 double reach, GapMemory& memory);

}  // namespace engine

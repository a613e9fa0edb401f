// Start positions for a body: rigid motions of the sphere that carry the
// body from its place along the globe and turn it about its radial axis,
// found by seeded trial until the body's footprint (swept through the
// game's random twist, when it gets one) is clear of every cell taken.
// Needs engine/core (Random) and engine/math.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "engine/core/random.h"
#include "engine/math/transform.h"
#include "tools/levels/body_shapes.h"
#include "tools/levels/sphere_grid.h"

namespace drift::tools {

// The game twists a body at each load by 5 to 45 whole degrees either way
// unless its entry says "skip_random_rotation".
inline constexpr double kLoadTwistDegrees = 45.0;

struct DisplacementRange {
  double min_distance = 1.5;  // straight line from the place to the start, world units
  double max_distance = 3.0;
  double min_twist_degrees = 10.0;  // the position's own turn about its radial axis, either sense
  double max_twist_degrees = 40.0;
};

struct PositionRequest {
  DisplacementRange range;
  int count = 1;                         // positions wanted, 1 to 3
  bool random_twist = true;              // sweep the footprint through the load twist
  double min_separation = 1.0;           // between the origins of one body's positions
  std::vector<engine::Vec3> apart_from;  // origins of positions found before, kept as far off
  int attempts = 400;                    // per position
  // When not zero, starts lie within heading_spread (radians) of this
  // direction along the globe, seen from the body's place.
  engine::Vec3 heading_toward{0.0};
  double heading_spread = 1.3;
  // Further condition on a motion (the level-24 pins), or empty.
  std::function<bool(const engine::Basis& motion)> accept;
};

struct StartPosition {
  engine::Basis motion;         // the rotation about the globe's centre that makes it
  engine::Transform transform;  // motion applied to the body's place
  Footprint footprint;          // cells covered, swept when the body is twisted at load
};

// The rotation carrying the body's direction through an arc of the given
// length along the sphere toward the heading, then turning it by twist about
// its new radial axis. Heading and twist in radians.
engine::Basis displacement_motion(engine::Vec3 direction, double arc, double heading, double twist);

// Finds request.count positions clear of occupied; nothing when any of them
// cannot be found in the attempts allowed.
std::optional<std::vector<StartPosition>> find_positions(const BodyShape& body, const Occupancy& occupied,
                                                         const PositionRequest& request,
                                                         engine::Random& random);

}  // namespace drift::tools

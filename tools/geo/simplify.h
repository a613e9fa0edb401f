// Douglas–Peucker simplification of rings on the sphere: the distance of a
// dropped point is its angular distance to the great-circle arc that
// replaces it. Needs glm.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "tools/geo/spherical_polygon.h"

namespace drift::tools {

// Indices (ascending) of the ring points kept when every point is dropped
// that lies within tolerance (radians) of the arc between the points kept
// around it. Points equal to one of the pins (such as the ends of a cut)
// are always kept, and at least three points stay.
std::vector<std::size_t> simplify_ring_indices(const SphereRing& ring, double tolerance,
                                               const std::vector<glm::dvec3>& pins = {});

// The point strictly between ring indices first and last (walking forward,
// wrapping past the end) that lies farthest from their arc; nothing when
// they are neighbours.
std::optional<std::size_t> farthest_between(const SphereRing& ring, std::size_t first, std::size_t last);

}  // namespace drift::tools

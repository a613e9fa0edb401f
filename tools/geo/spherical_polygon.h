// Polygons on the unit sphere with geodesic edges: rings of unit vectors,
// outer rings anticlockwise seen from outside (land on the left), holes
// clockwise. Area, centroid moment, containment, and the conversion from the
// source's longitude/latitude rings. Every ring is taken to be smaller than a
// hemisphere, which all land on Earth is. Needs glm.
#pragma once

#include <vector>

#include <glm/vec3.hpp>

#include "tools/geo/lon_lat.h"

namespace drift::tools {

// An open ring: the last point joins back to the first and is not repeated.
using SphereRing = std::vector<glm::dvec3>;

struct SpherePolygon {
  SphereRing outer;
  std::vector<SphereRing> holes;
};

// Signed area in steradians of the region left of the ring (negative for a clockwise ring).
double ring_signed_area(const SphereRing& ring);

// Area in steradians: the outer ring's less its holes'.
double polygon_area(const SpherePolygon& polygon);

// The integral of the position vector over the area; its direction is the centroid.
glm::dvec3 polygon_moment(const SpherePolygon& polygon);

// True when p lies inside the ring (ring orientation does not matter).
bool ring_contains(const SphereRing& ring, const glm::dvec3& p);

// True when p lies in the polygon's land: inside the outer ring and in no hole.
bool polygon_contains(const SpherePolygon& polygon, const glm::dvec3& p);

// Unit vectors of a closed longitude/latitude ring, with repeated points dropped;
// the 180° meridian needs no care since the vectors on both sides meet.
SphereRing to_sphere_ring(const LonLatRing& ring);

// The polygon with its rings oriented as above. Rings of fewer than three
// points or with no area (such as the hairline loop some sources draw around
// a pole) are dropped; an empty outer ring means nothing was left.
SpherePolygon to_sphere_polygon(const LonLatPolygon& polygon);

}  // namespace drift::tools

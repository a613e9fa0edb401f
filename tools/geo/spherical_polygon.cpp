// Area, moment and containment of geodesic polygons; conversion from the
// source's rings. Needs glm.
#include "tools/geo/spherical_polygon.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <glm/geometric.hpp>

#include "tools/geo/sphere.h"

namespace drift::tools {

// Rings under a square kilometre are slivers or pole loops, not land.
static constexpr double kNoAreaSteradians = 1.0 / (kEarthRadiusKm * kEarthRadiusKm);

// The normalised mean of the ring's points: a fan centre that lies well within the ring's hemisphere.
static glm::dvec3 ring_mean(const SphereRing& ring) {
  glm::dvec3 sum{0.0};
  for (const glm::dvec3& p : ring) {
    sum += p;
  }
  return glm::normalize(sum);
}

double ring_signed_area(const SphereRing& ring) {
  if (ring.size() < 3) {
    return 0.0;
  }
  const glm::dvec3 centre = ring_mean(ring);
  double area = 0.0;
  for (std::size_t i = 0; i < ring.size(); ++i) {
    area += signed_triangle_area(centre, ring[i], ring[(i + 1) % ring.size()]);
  }
  return area;
}

double polygon_area(const SpherePolygon& polygon) {
  double area = std::abs(ring_signed_area(polygon.outer));
  for (const SphereRing& hole : polygon.holes) {
    area -= std::abs(ring_signed_area(hole));
  }
  return area;
}

// Half the sum over the edges of arc length times the edge's unit pole: the
// exact area integral of the position for a ring with geodesic edges.
static glm::dvec3 ring_moment(const SphereRing& ring) {
  glm::dvec3 moment{0.0};
  for (std::size_t i = 0; i < ring.size(); ++i) {
    const glm::dvec3& a = ring[i];
    const glm::dvec3& b = ring[(i + 1) % ring.size()];
    const glm::dvec3 pole = glm::cross(a, b);
    const double length = glm::length(pole);
    if (length > 0.0) {
      moment += (0.5 * std::atan2(length, glm::dot(a, b)) / length) * pole;
    }
  }
  return moment;
}

glm::dvec3 polygon_moment(const SpherePolygon& polygon) {
  // The holes run clockwise, so their moments subtract by themselves.
  glm::dvec3 moment = ring_moment(polygon.outer);
  for (const SphereRing& hole : polygon.holes) {
    moment += ring_moment(hole);
  }
  return moment;
}

bool ring_contains(const SphereRing& ring, const glm::dvec3& p) {
  if (ring.size() < 3) {
    return false;
  }
  // The turn of the ring about the axis through p and its antipode: a ring
  // that winds around that axis holds exactly one of the two, and the sense
  // of the winding against the ring's own orientation tells which.
  double turn = 0.0;
  for (std::size_t i = 0; i < ring.size(); ++i) {
    const glm::dvec3& a = ring[i];
    const glm::dvec3& b = ring[(i + 1) % ring.size()];
    turn += std::atan2(glm::dot(p, glm::cross(a, b)), glm::dot(a, b) - glm::dot(p, a) * glm::dot(p, b));
  }
  if (std::abs(turn) < std::numbers::pi) {
    return false;
  }
  return (turn > 0.0) == (ring_signed_area(ring) > 0.0);
}

bool polygon_contains(const SpherePolygon& polygon, const glm::dvec3& p) {
  if (!ring_contains(polygon.outer, p)) {
    return false;
  }
  return std::none_of(polygon.holes.begin(), polygon.holes.end(),
                      [&p](const SphereRing& hole) { return ring_contains(hole, p); });
}

SphereRing to_sphere_ring(const LonLatRing& ring) {
  SphereRing out;
  out.reserve(ring.size());
  for (const LonLat& point : ring) {
    const glm::dvec3 p = to_unit(point);
    // The same place can come twice, once at -180° and once at 180°.
    if (!out.empty() && angle_between(out.back(), p) < 1e-12) {
      continue;
    }
    out.push_back(p);
  }
  while (out.size() > 1 && angle_between(out.front(), out.back()) < 1e-12) {
    out.pop_back();
  }
  return out;
}

// The ring turned to run anticlockwise (positive) or clockwise, or empty when it has no area.
static SphereRing oriented(SphereRing ring, bool anticlockwise) {
  const double area = ring_signed_area(ring);
  if (ring.size() < 3 || std::abs(area) < kNoAreaSteradians) {
    return {};
  }
  if ((area > 0.0) != anticlockwise) {
    std::reverse(ring.begin(), ring.end());
  }
  return ring;
}

SpherePolygon to_sphere_polygon(const LonLatPolygon& polygon) {
  SpherePolygon out;
  out.outer = oriented(to_sphere_ring(polygon.outer), true);
  if (out.outer.empty()) {
    return out;
  }
  for (const LonLatRing& hole : polygon.holes) {
    SphereRing ring = oriented(to_sphere_ring(hole), false);
    if (!ring.empty()) {
      out.holes.push_back(std::move(ring));
    }
  }
  return out;
}

}  // namespace drift::tools

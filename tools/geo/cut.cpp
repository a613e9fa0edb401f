// Splitting a polygon along a chord. Needs glm and the engine's log.
#include "tools/geo/cut.h"

#include <algorithm>
#include <string>

#include "engine/core/log.h"
#include "tools/geo/sphere.h"

namespace drift::tools {

namespace {

// Where the cut meets a ring: the edge it crosses and how far along the cut.
struct Crossing {
  std::size_t edge = 0;
  double along = 0.0;
  glm::dvec3 point{0.0};
};

// Every crossing of the arc from → to with the ring's edges, nearest to `from` first.
std::vector<Crossing> crossings(const SphereRing& ring, const glm::dvec3& from, const glm::dvec3& to) {
  std::vector<Crossing> found;
  for (std::size_t i = 0; i < ring.size(); ++i) {
    const std::optional<glm::dvec3> point = intersect_arcs(from, to, ring[i], ring[(i + 1) % ring.size()]);
    if (point) {
      found.push_back({i, angle_between(from, *point), *point});
    }
  }
  std::sort(found.begin(), found.end(),
            [](const Crossing& a, const Crossing& b) { return a.along < b.along; });
  return found;
}

// Appends p unless it repeats the last point.
void push_distinct(SphereRing& ring, const glm::dvec3& p) {
  if (ring.empty() || angle_between(ring.back(), p) > 1e-12) {
    ring.push_back(p);
  }
}

// The ring from crossing `start` forward along the coast to crossing `end`; the chord closes it.
SphereRing side_ring(const SphereRing& ring, const Crossing& start, const Crossing& end) {
  SphereRing side;
  push_distinct(side, start.point);
  const std::size_t n = ring.size();
  for (std::size_t k = (start.edge + 1) % n;; k = (k + 1) % n) {
    push_distinct(side, ring[k]);
    if (k == end.edge) {
      break;
    }
  }
  push_distinct(side, end.point);
  if (angle_between(side.front(), side.back()) < 1e-12) {
    side.pop_back();
  }
  return side;
}

}  // namespace

std::optional<CutSides> cut_polygon(const SpherePolygon& polygon, const glm::dvec3& from,
                                    const glm::dvec3& to) {
  const std::vector<Crossing> found = crossings(polygon.outer, from, to);
  if (found.size() != 2 || found[0].edge == found[1].edge) {
    return std::nullopt;
  }
  for (const SphereRing& hole : polygon.holes) {
    if (!crossings(hole, from, to).empty()) {
      return std::nullopt;
    }
  }
  // The land runs on the left of the outer ring, so the stretch of coast
  // from the entry to the exit closes back along the chord against the cut's
  // direction: that side lies to the cut's right.
  CutSides sides;
  sides.chord = {found[0].point, found[1].point};
  sides.right.outer = side_ring(polygon.outer, found[0], found[1]);
  sides.left.outer = side_ring(polygon.outer, found[1], found[0]);
  for (const SphereRing& hole : polygon.holes) {
    SpherePolygon& owner = ring_contains(sides.left.outer, hole.front()) ? sides.left : sides.right;
    owner.holes.push_back(hole);
  }
  return sides;
}

std::optional<std::array<glm::dvec3, 2>> apply_cut(std::vector<SpherePolygon>& polygons, const CutLine& cut,
                                                   std::string_view name) {
  const glm::dvec3 from = to_unit(cut.from);
  const glm::dvec3 to = to_unit(cut.to);
  std::vector<std::size_t> crossed;
  for (std::size_t i = 0; i < polygons.size(); ++i) {
    if (!crossings(polygons[i].outer, from, to).empty()) {
      crossed.push_back(i);
    }
  }
  if (crossed.size() != 1) {
    engine::log_error("tools", "cut ", name, ": crosses ", std::to_string(crossed.size()),
                      " polygons instead of one");
    return std::nullopt;
  }
  const std::optional<CutSides> sides = cut_polygon(polygons[crossed[0]], from, to);
  if (!sides) {
    engine::log_error("tools", "cut ", name, ": does not cross the coast exactly twice from sea to sea");
    return std::nullopt;
  }
  polygons[crossed[0]] = sides->left;
  polygons.insert(polygons.begin() + static_cast<std::ptrdiff_t>(crossed[0]) + 1, sides->right);
  return sides->chord;
}

}  // namespace drift::tools

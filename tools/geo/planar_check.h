// Checks that a body's rings, drawn in a plane, still form valid polygons
// after simplification: no two edges cross or touch (except neighbours at
// their shared point) and every ring lies inside the same rings as before
// (a hole in its outer ring, an island in its lake). Needs glm and CGAL.
#pragma once

#include <utility>
#include <vector>

#include <glm/vec2.hpp>

namespace drift::tools {

// An open ring: the last point joins the first.
using PlanarRing = std::vector<glm::dvec2>;

struct PlanarProblems {
  // (ring, i) for each edge from point i to i + 1 that crosses or touches another edge.
  std::vector<std::pair<std::size_t, std::size_t>> crossing_edges;
  // Rings of fewer than three points.
  std::vector<std::size_t> degenerate;
  // (r, s) when ring r's first point lies inside ring s but did not before, or the other way round.
  std::vector<std::pair<std::size_t, std::size_t>> misplaced;

  bool any() const;
};

// What is wrong with the simplified rings; `original` holds the rings they
// were simplified from, at the same indices, whose points they keep a subset of.
PlanarProblems find_planar_problems(const std::vector<PlanarRing>& simplified,
                                    const std::vector<PlanarRing>& original);

// True when q lies inside the ring (even–odd rule).
bool planar_ring_contains(const PlanarRing& ring, const glm::dvec2& q);

}  // namespace drift::tools

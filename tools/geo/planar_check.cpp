// Edge crossings by a sweep over x, with CGAL's exact predicates deciding
// each candidate pair. Needs glm and CGAL.
#include "tools/geo/planar_check.h"

#include <algorithm>

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/intersections.h>

namespace drift::tools {

namespace {

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using Point = Kernel::Point_2;
using Segment = Kernel::Segment_2;

// One ring edge with its bounding box, for the sweep.
struct Edge {
  int ring = 0;
  std::size_t index = 0;  // the edge from point index to index + 1
  Point a;
  Point b;
  double min_x = 0.0;
  double max_x = 0.0;
  double min_y = 0.0;
  double max_y = 0.0;
};

// The CGAL point of a plane point.
Point to_point(const glm::dvec2& p) {
  return {p.x, p.y};
}

// True when two neighbouring edges a→b, b→c fold back over each other.
bool folds_back(const Point& a, const Point& b, const Point& c) {
  return CGAL::orientation(a, b, c) == CGAL::COLLINEAR && (a - b) * (c - b) > 0.0;
}

// Checks one pair of edges; neighbours in a ring may share their common point only.
bool edges_clash(const Edge& e, const Edge& f, const std::vector<PlanarRing>& rings) {
  if (e.ring == f.ring) {
    const std::size_t n = rings[static_cast<std::size_t>(e.ring)].size();
    if ((e.index + 1) % n == f.index) {
      return folds_back(e.a, e.b, f.b);
    }
    if ((f.index + 1) % n == e.index) {
      return folds_back(f.a, f.b, e.b);
    }
  }
  return CGAL::do_intersect(Segment(e.a, e.b), Segment(f.a, f.b));
}

}  // namespace

bool planar_ring_contains(const PlanarRing& ring, const glm::dvec2& q) {
  bool inside = false;
  for (std::size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
    const glm::dvec2& a = ring[i];
    const glm::dvec2& b = ring[j];
    if ((a.y > q.y) != (b.y > q.y) && q.x < (b.x - a.x) * (q.y - a.y) / (b.y - a.y) + a.x) {
      inside = !inside;
    }
  }
  return inside;
}

bool PlanarProblems::any() const {
  return !crossing_edges.empty() || !degenerate.empty() || !misplaced.empty();
}

PlanarProblems find_planar_problems(const std::vector<PlanarRing>& rings,
                                    const std::vector<PlanarRing>& original) {
  PlanarProblems problems;
  std::vector<Edge> edges;
  for (std::size_t r = 0; r < rings.size(); ++r) {
    const PlanarRing& points = rings[r];
    if (points.size() < 3) {
      problems.degenerate.push_back(r);
      continue;
    }
    for (std::size_t i = 0; i < points.size(); ++i) {
      const glm::dvec2& a = points[i];
      const glm::dvec2& b = points[(i + 1) % points.size()];
      edges.push_back({static_cast<int>(r), i, to_point(a), to_point(b), std::min(a.x, b.x),
                       std::max(a.x, b.x), std::min(a.y, b.y), std::max(a.y, b.y)});
    }
  }
  // Stable order by left end keeps the sweep, and so the answer, the same every run.
  std::stable_sort(edges.begin(), edges.end(),
                   [](const Edge& e, const Edge& f) { return e.min_x < f.min_x; });
  for (std::size_t i = 0; i < edges.size(); ++i) {
    const Edge& e = edges[i];
    for (std::size_t j = i + 1; j < edges.size() && edges[j].min_x <= e.max_x; ++j) {
      const Edge& f = edges[j];
      if (f.min_y > e.max_y || f.max_y < e.min_y || !edges_clash(e, f, rings)) {
        continue;
      }
      problems.crossing_edges.emplace_back(static_cast<std::size_t>(e.ring), e.index);
      problems.crossing_edges.emplace_back(static_cast<std::size_t>(f.ring), f.index);
    }
  }
  std::sort(problems.crossing_edges.begin(), problems.crossing_edges.end());
  problems.crossing_edges.erase(std::unique(problems.crossing_edges.begin(), problems.crossing_edges.end()),
                                problems.crossing_edges.end());
  // Every kept point was a point of the original ring, which lay wholly inside or outside each other ring.
  for (std::size_t r = 0; r < rings.size(); ++r) {
    if (rings[r].empty()) {
      continue;
    }
    for (std::size_t s = 0; s < rings.size(); ++s) {
      if (s == r || rings[s].size() < 3) {
        continue;
      }
      const glm::dvec2& probe = rings[r].front();
      if (planar_ring_contains(rings[s], probe) != planar_ring_contains(original[s], probe)) {
        problems.misplaced.emplace_back(r, s);
      }
    }
  }
  return problems;
}

}  // namespace drift::tools

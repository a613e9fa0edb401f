// Voronoi cells in the tangent plane and the land cut by them, in CGAL's
// exact kernel. Needs glm, CGAL and the engine's log.
#include "tools/broken/voronoi_cut.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>

#include <CGAL/Boolean_set_operations_2.h>
#include <CGAL/Exact_predicates_exact_constructions_kernel.h>
#include <CGAL/Polygon_2.h>
#include <CGAL/Polygon_set_2.h>
#include <CGAL/Polygon_with_holes_2.h>
#include <glm/geometric.hpp>
#include <glm/vec2.hpp>

#include "engine/core/log.h"
#include "tools/geo/sphere.h"

namespace drift::tools {

namespace {

using Kernel = CGAL::Exact_predicates_exact_constructions_kernel;
using FT = Kernel::FT;
using Point = Kernel::Point_2;
using Polygon = CGAL::Polygon_2<Kernel>;
using PolygonWithHoles = CGAL::Polygon_with_holes_2<Kernel>;
using PolygonSet = CGAL::Polygon_set_2<Kernel>;

// An edge closer than this (in plane units) to a bisector is tested exactly.
constexpr double kOnLineFilter = 1e-9;

// The bisector of sites i < j as a x + b y + d = 0 in the plane: positive on i's side.
struct Bisector {
  FT a, b, d;
  glm::dvec2 normal;  // (a, b) in doubles
  double offset = 0;  // d in doubles

  FT value(const Point& p) const { return a * p.x() + b * p.y() + d; }
  double approximate(const glm::dvec2& p) const { return normal.x * p.x + normal.y * p.y + offset; }
};

// A plane point as doubles, rounded from its exact value so equal points give equal doubles.
glm::dvec2 to_plane(const Point& p) {
  return {CGAL::to_double(CGAL::exact(p.x())), CGAL::to_double(CGAL::exact(p.y()))};
}

// The ring's corners projected into the plane, in order.
Polygon project_ring(const TangentPlane& plane, const SphereRing& ring) {
  Polygon polygon;
  for (const glm::dvec3& p : ring) {
    const glm::dvec2 q = plane.project(p);
    polygon.push_back(Point(q.x, q.y));
  }
  return polygon;
}

// A plane ring back on the unit sphere, with corners that round to the same point dropped.
SphereRing unproject_ring(const TangentPlane& plane, const Polygon& polygon) {
  SphereRing ring;
  for (auto v = polygon.vertices_begin(); v != polygon.vertices_end(); ++v) {
    const glm::dvec3 p = plane.unproject(to_plane(*v));
    if (ring.empty() || p != ring.back()) {
      ring.push_back(p);
    }
  }
  while (ring.size() > 1 && ring.front() == ring.back()) {
    ring.pop_back();
  }
  return ring;
}

SpherePolygon unproject_polygon(const TangentPlane& plane, const PolygonWithHoles& polygon) {
  SpherePolygon out;
  out.outer = unproject_ring(plane, polygon.outer_boundary());
  for (auto hole = polygon.holes_begin(); hole != polygon.holes_end(); ++hole) {
    out.holes.push_back(unproject_ring(plane, *hole));
  }
  return out;
}

// The convex polygon left of the half-plane value ≥ 0 (sign +1) or ≤ 0 (sign −1).
Polygon clip_convex(const Polygon& polygon, const Bisector& line, int sign) {
  Polygon out;
  const std::size_t n = polygon.size();
  for (std::size_t i = 0; i < n; ++i) {
    const Point& p = polygon[static_cast<int>(i)];
    const Point& q = polygon[static_cast<int>((i + 1) % n)];
    const FT fp = sign > 0 ? line.value(p) : -line.value(p);
    const FT fq = sign > 0 ? line.value(q) : -line.value(q);
    if (!CGAL::is_negative(fp)) {
      out.push_back(p);
    }
    if ((CGAL::is_positive(fp) && CGAL::is_negative(fq)) ||
        (CGAL::is_negative(fp) && CGAL::is_positive(fq))) {
      const FT t = fp / (fp - fq);
      out.push_back(Point(p.x() + t * (q.x() - p.x()), p.y() + t * (q.y() - p.y())));
    }
  }
  return out;
}

// An edge of a piece lying on the bisector of cells (lo, hi), as an interval along that line.
struct LineEdge {
  std::size_t piece = 0;
  bool low_side = false;  // the piece lies in cell lo
  double from = 0;
  double to = 0;
};

}  // namespace

struct VoronoiCut::Impl {
  TangentPlane plane{glm::dvec3(0.0, 0.0, 1.0)};
  struct Piece {
    int cell = 0;
    PolygonWithHoles shape;
    SpherePolygon sphere;
    double area = 0;
  };
  std::vector<Piece> pieces;
  std::map<std::pair<std::size_t, std::size_t>, double> touching;
  // Bisectors by site pair (lower first).
  std::map<std::pair<int, int>, Bisector> bisectors;

  void make_bisectors(const std::vector<glm::dvec3>& sites);
  Polygon cell(int site, const Polygon& box) const;
  void measure_touching();
};

void VoronoiCut::Impl::make_bisectors(const std::vector<glm::dvec3>& sites) {
  // With p ∝ centre + x·east + y·north, p·s is the linear function g(x, y) = A x + B y + D of the plane
  // point, and p lies on i's side of j where g_i − g_j ≥ 0. Taken in exact arithmetic the three
  // bisectors of any three sites meet in one point, so the cells tile the plane without gaps.
  const auto exact = [](const glm::dvec3& v) { return std::array<FT, 3>{FT(v.x), FT(v.y), FT(v.z)}; };
  const auto dot = [](const std::array<FT, 3>& a, const std::array<FT, 3>& b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
  };
  const std::array<FT, 3> centre = exact(plane.centre());
  const std::array<FT, 3> east = exact(east_at(plane.centre()));
  const std::array<FT, 3> north = exact(north_at(plane.centre()));
  struct Linear {
    FT a, b, d;
  };
  std::vector<Linear> g;
  for (const glm::dvec3& site : sites) {
    const std::array<FT, 3> s = exact(site);
    g.push_back({dot(east, s), dot(north, s), dot(centre, s)});
  }
  const int count = static_cast<int>(sites.size());
  for (int i = 0; i < count; ++i) {
    for (int j = i + 1; j < count; ++j) {
      const Linear& gi = g[static_cast<std::size_t>(i)];
      const Linear& gj = g[static_cast<std::size_t>(j)];
      Bisector line;
      line.a = gi.a - gj.a;
      line.b = gi.b - gj.b;
      line.d = gi.d - gj.d;
      line.normal = {CGAL::to_double(line.a), CGAL::to_double(line.b)};
      line.offset = CGAL::to_double(line.d);
      bisectors.emplace(std::make_pair(i, j), line);
    }
  }
}

Polygon VoronoiCut::Impl::cell(int site, const Polygon& box) const {
  Polygon cell = box;
  for (const auto& [pair, line] : bisectors) {
    if (pair.first == site || pair.second == site) {
      cell = clip_convex(cell, line, pair.first == site ? 1 : -1);
      if (cell.size() < 3) {
        return Polygon();
      }
    }
  }
  return cell;
}

void VoronoiCut::Impl::measure_touching() {
  // Edges on each bisector, found by testing every piece edge against its cell's bisectors.
  std::map<std::pair<int, int>, std::vector<LineEdge>> on_line;
  for (std::size_t index = 0; index < pieces.size(); ++index) {
    const Piece& piece = pieces[index];
    std::vector<const Polygon*> rings = {&piece.shape.outer_boundary()};
    for (auto hole = piece.shape.holes_begin(); hole != piece.shape.holes_end(); ++hole) {
      rings.push_back(&*hole);
    }
    for (const Polygon* ring : rings) {
      for (auto edge = ring->edges_begin(); edge != ring->edges_end(); ++edge) {
        const glm::dvec2 p = to_plane(edge->source());
        const glm::dvec2 q = to_plane(edge->target());
        for (const auto& [pair, line] : bisectors) {
          if (pair.first != piece.cell && pair.second != piece.cell) {
            continue;
          }
          const double scale = glm::length(line.normal);
          if (std::abs(line.approximate(p)) > kOnLineFilter * scale ||
              std::abs(line.approximate(q)) > kOnLineFilter * scale ||
              !CGAL::is_zero(line.value(edge->source())) || !CGAL::is_zero(line.value(edge->target()))) {
            continue;
          }
          // Position along the line: the plane point's component along the line's direction.
          const glm::dvec2 along = glm::dvec2(-line.normal.y, line.normal.x) / scale;
          const double tp = glm::dot(p, along);
          const double tq = glm::dot(q, along);
          on_line[pair].push_back({index, pair.first == piece.cell, std::min(tp, tq), std::max(tp, tq)});
          break;
        }
      }
    }
  }
  for (const auto& [pair, edges] : on_line) {
    const Bisector& line = bisectors.at(pair);
    const double scale = glm::length(line.normal);
    const glm::dvec2 along = glm::dvec2(-line.normal.y, line.normal.x) / scale;
    const glm::dvec2 foot = -line.offset * line.normal / (scale * scale);
    for (const LineEdge& low : edges) {
      if (!low.low_side) {
        continue;
      }
      for (const LineEdge& high : edges) {
        if (high.low_side) {
          continue;
        }
        const double from = std::max(low.from, high.from);
        const double to = std::min(low.to, high.to);
        if (to <= from) {
          continue;
        }
        const double arc =
            angle_between(plane.unproject(foot + from * along), plane.unproject(foot + to * along));
        touching[{std::min(low.piece, high.piece), std::max(low.piece, high.piece)}] += arc;
      }
    }
  }
}

std::optional<VoronoiCut> VoronoiCut::make(const SpherePolygon& land, const TangentPlane& plane,
                                           const std::vector<glm::dvec3>& sites, std::string_view name) {
  std::vector<const SphereRing*> rings = {&land.outer};
  for (const SphereRing& hole : land.holes) {
    rings.push_back(&hole);
  }
  for (const SphereRing* ring : rings) {
    for (const glm::dvec3& p : *ring) {
      if (!plane.covers(p)) {
        engine::log_error("tools", "land ", name, ": reaches too far from its centroid to cut");
        return std::nullopt;
      }
    }
  }
  Polygon outer = project_ring(plane, land.outer);
  if (outer.size() < 3 || !outer.is_simple()) {
    engine::log_error("tools", "land ", name, ": its coast is not a simple polygon in its tangent plane");
    return std::nullopt;
  }
  if (outer.is_clockwise_oriented()) {
    outer.reverse_orientation();
  }
  PolygonWithHoles shape(outer);
  for (const SphereRing& ring : land.holes) {
    Polygon hole = project_ring(plane, ring);
    if (hole.size() < 3 || !hole.is_simple()) {
      engine::log_error("tools", "land ", name, ": a lake is not a simple polygon in its tangent plane");
      return std::nullopt;
    }
    if (hole.is_counterclockwise_oriented()) {
      hole.reverse_orientation();
    }
    shape.add_hole(hole);
  }

  auto impl = std::make_unique<Impl>();
  impl->plane = plane;
  impl->make_bisectors(sites);

  // A box around the land, with room to spare, bounds the outer cells.
  const CGAL::Bbox_2 bounds = outer.bbox();
  const double margin = 0.1 * std::max(bounds.xmax() - bounds.xmin(), bounds.ymax() - bounds.ymin()) + 1e-3;
  Polygon box;
  box.push_back(Point(bounds.xmin() - margin, bounds.ymin() - margin));
  box.push_back(Point(bounds.xmax() + margin, bounds.ymin() - margin));
  box.push_back(Point(bounds.xmax() + margin, bounds.ymax() + margin));
  box.push_back(Point(bounds.xmin() - margin, bounds.ymax() + margin));

  // The land's arrangement is made (and, in a checked build, validated) once and copied for each cell.
  const PolygonSet land_set(shape);
  for (int site = 0; site < static_cast<int>(sites.size()); ++site) {
    const Polygon cell = impl->cell(site, box);
    if (cell.size() < 3) {
      continue;
    }
    PolygonSet in_cell = land_set;
    in_cell.intersection(cell);
    std::vector<PolygonWithHoles> parts;
    in_cell.polygons_with_holes(std::back_inserter(parts));
    for (PolygonWithHoles& part : parts) {
      Impl::Piece piece;
      piece.cell = site;
      piece.sphere = unproject_polygon(plane, part);
      piece.area = polygon_area(piece.sphere);
      piece.shape = std::move(part);
      impl->pieces.push_back(std::move(piece));
    }
  }
  impl->measure_touching();
  return VoronoiCut(std::move(impl));
}

VoronoiCut::VoronoiCut(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
VoronoiCut::VoronoiCut(VoronoiCut&&) noexcept = default;
VoronoiCut& VoronoiCut::operator=(VoronoiCut&&) noexcept = default;
VoronoiCut::~VoronoiCut() = default;

std::size_t VoronoiCut::piece_count() const {
  return impl_->pieces.size();
}

int VoronoiCut::piece_cell(std::size_t piece) const {
  return impl_->pieces.at(piece).cell;
}

const SpherePolygon& VoronoiCut::piece_polygon(std::size_t piece) const {
  return impl_->pieces.at(piece).sphere;
}

double VoronoiCut::piece_area(std::size_t piece) const {
  return impl_->pieces.at(piece).area;
}

const std::map<std::pair<std::size_t, std::size_t>, double>& VoronoiCut::touching() const {
  return impl_->touching;
}

std::vector<SpherePolygon> VoronoiCut::join(const std::vector<std::size_t>& pieces) const {
  PolygonSet set;
  for (std::size_t piece : pieces) {
    set.join(impl_->pieces.at(piece).shape);
  }
  std::vector<PolygonWithHoles> parts;
  set.polygons_with_holes(std::back_inserter(parts));
  std::vector<SpherePolygon> out;
  for (const PolygonWithHoles& part : parts) {
    out.push_back(unproject_polygon(impl_->plane, part));
  }
  return out;
}

}  // namespace drift::tools

// The broken-version tests' land and partition checks.
#include "tests/tools_broken/test_land.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "tools/broken/partition.h"
#include "tools/geo/planar_check.h"
#include "tools/geo/sphere.h"
#include "tools/geo/spherical_polygon.h"
#include "tools/geo/tangent_plane.h"

namespace drift::tools {

LonLatRing lon_lat_ring(std::vector<LonLat> corners) {
  // front() needs at least one corner, so an empty list breaks this. The list is taken by value,
  // so the caller's own corners stay open.
  corners.push_back(corners.front());
  return corners;
}

Body make_body(std::string name, const std::vector<LonLatPolygon>& polygons) {
  Body body;
  body.name = std::move(name);
  // Polygon order is kept as given, though expect_valid_partition finds the mainland by area and
  // does not rely on it coming first.
  body.continent = true;
  for (const LonLatPolygon& polygon : polygons) {
    body.polygons.push_back(to_sphere_polygon(polygon));
  }
  return body;
}

Body comb_continent() {
  LonLatPolygon comb;
  // The outline runs counter-clockwise in longitude and latitude, and the hole below clockwise.
  // Teeth stand at lon 0 to 6, 12 to 18 and 24 to 30, with gaps of 6° between them that reach down
  // to the bar at lat 6.
  comb.outer = lon_lat_ring({{0, 0},
                             {30, 0},
                             {30, 24},
                             {24, 24},
                             {24, 6},
                             {18, 6},
                             {18, 24},
                             {12, 24},
                             {12, 6},
                             {6, 6},
                             {6, 24},
                             {0, 24}});
  comb.holes.push_back(lon_lat_ring({{8, 2}, {8, 4}, {10, 4}, {10, 2}}));
  LonLatPolygon near_island;
  // Three degrees of sea part this island from the eastern tooth, whose edge is at lon 30.
  near_island.outer = lon_lat_ring({{33, 10}, {34, 10}, {34, 11}, {33, 11}});
  LonLatPolygon far_island;
  far_island.outer = lon_lat_ring({{14, -5}, {16, -5}, {16, -4}, {14, -4}});
  return make_body("comb", {comb, near_island, far_island});
}

namespace {

// The polygon in the plane, for fast containment.
struct PlanarPolygon {
  PlanarRing outer;
  std::vector<PlanarRing> holes;

  // A point in a hole is outside the polygon, so a lake counts as sea in the grid check below.
  bool contains(const glm::dvec2& q) const {
    return planar_ring_contains(outer, q) &&
           std::none_of(holes.begin(), holes.end(),
                        [&](const PlanarRing& h) { return planar_ring_contains(h, q); });
  }
};

// Land and fragments must go through the same plane, or their planar points could not be compared.
PlanarPolygon project(const TangentPlane& plane, const SpherePolygon& polygon) {
  PlanarPolygon out;
  for (const glm::dvec3& p : polygon.outer) {
    out.outer.push_back(plane.project(p));
  }
  for (const SphereRing& hole : polygon.holes) {
    out.holes.emplace_back();
    for (const glm::dvec3& p : hole) {
      out.holes.back().push_back(plane.project(p));
    }
  }
  return out;
}

}  // namespace

void expect_valid_partition(const Body& continent, const std::vector<Body>& fragments,
                            const std::string& context) {
  // The ASSERT below ends this function alone and the caller runs on; the trace puts the context
  // into the failures reported from here.
  SCOPED_TRACE(context);
  ASSERT_FALSE(fragments.empty());
  const double whole = body_area_km2(continent);
  const double minimum = minimum_fragment_area_km2(whole);
  double sum = 0.0;
  for (std::size_t f = 0; f < fragments.size(); ++f) {
    const Body& fragment = fragments[f];
    char expected_name[32];
    // Names count from one while f counts from zero: f = 0 must be Sphere001 and f = 11 Sphere012.
    std::snprintf(expected_name, sizeof expected_name, "Sphere%03zu", f + 1);
    EXPECT_EQ(fragment.name, expected_name);
    const double area = body_area_km2(fragment);
    sum += area;
    // A lone fragment is the continent itself, so the minimum is not asked of it.
    if (fragments.size() > 1) {
      EXPECT_GE(area, minimum) << fragment.name;
    }
    // Latitudes of the centroids may fall or stay equal along the list, so a tie passes.
    if (f > 0) {
      EXPECT_GE(to_lon_lat(body_centroid(fragments[f - 1])).lat, to_lon_lat(body_centroid(fragment)).lat)
          << fragment.name << " is not south of the one before";
    }
  }
  EXPECT_NEAR(sum, whole, 1e-3 * whole) << "the fragments do not add up to the continent";

  // The mainland is the largest polygon; every other one is an island that must stay whole.
  std::size_t main = 0;
  // Strictly greater, so the first of several equally large polygons is taken as the mainland.
  for (std::size_t i = 1; i < continent.polygons.size(); ++i) {
    if (polygon_area(continent.polygons[i]) > polygon_area(continent.polygons[main])) {
      main = i;
    }
  }
  std::vector<int> island_uses(continent.polygons.size(), 0);
  for (const Body& fragment : fragments) {
    int cut_polygons = 0;
    for (const SpherePolygon& polygon : fragment.polygons) {
      bool whole_island = false;
      for (std::size_t i = 0; i < continent.polygons.size(); ++i) {
        // Outer rings are compared point for point. An island whose points were moved, reordered
        // or cut would count as a piece of mainland instead and fail both checks below.
        if (i != main && polygon.outer == continent.polygons[i].outer) {
          ++island_uses[i];
          whole_island = true;
        }
      }
      cut_polygons += whole_island ? 0 : 1;
    }
    EXPECT_EQ(cut_polygons, 1) << fragment.name << " is not one connected piece of the mainland";
  }
  for (std::size_t i = 0; i < continent.polygons.size(); ++i) {
    if (i != main) {
      EXPECT_EQ(island_uses[i], 1) << "island " << i << " is not in exactly one fragment";
    }
  }

  // No point in two fragments, and every point of the land in one.
  const TangentPlane plane(body_centroid(continent));
  std::vector<PlanarPolygon> land;
  // The bounds start inside out, so the first projected point sets both of them.
  glm::dvec2 low(1e9);
  glm::dvec2 high(-1e9);
  for (const SpherePolygon& polygon : continent.polygons) {
    land.push_back(project(plane, polygon));
    for (const glm::dvec2& q : land.back().outer) {
      low = glm::min(low, q);
      high = glm::max(high, q);
    }
  }
  std::vector<std::vector<PlanarPolygon>> pieces;
  for (const Body& fragment : fragments) {
    pieces.emplace_back();
    for (const SpherePolygon& polygon : fragment.polygons) {
      pieces.back().push_back(project(plane, polygon));
    }
  }
  constexpr int kGrid = 48;
  int overlaps = 0;
  int uncovered = 0;
  int at_sea = 0;
  for (int i = 0; i < kGrid; ++i) {
    for (int j = 0; j < kGrid; ++j) {
      // Offsets that keep the grid off the straight edges the fixtures draw.
      const glm::dvec2 q = low + (high - low) * glm::dvec2((i + 0.4142) / kGrid, (j + 0.2718) / kGrid);
      const bool on_land =
          std::any_of(land.begin(), land.end(), [&](const PlanarPolygon& p) { return p.contains(q); });
      int holders = 0;
      // Holders are fragments, not polygons: a fragment with a mainland piece and islands adds at
      // most one, so two holders mean a real overlap.
      for (const std::vector<PlanarPolygon>& fragment : pieces) {
        holders += std::any_of(fragment.begin(), fragment.end(),
                               [&](const PlanarPolygon& p) { return p.contains(q); });
      }
      overlaps += holders > 1;
      uncovered += on_land && holders == 0;
      at_sea += !on_land && holders > 0;
    }
  }
  EXPECT_EQ(overlaps, 0) << "points in two fragments";
  EXPECT_EQ(uncovered, 0) << "land points in no fragment";
  EXPECT_EQ(at_sea, 0) << "sea points in a fragment";
}

}  // namespace drift::tools

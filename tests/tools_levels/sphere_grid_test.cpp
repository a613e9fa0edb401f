// Footprints on the grid where the latitude/longitude grid is awkward (the
// date line, the poles), and the margin that keeps bodies apart.
#include <gtest/gtest.h>

#include <numbers>

#include "level_fixtures.h"
#include "tools/levels/body_shapes.h"
#include "tools/levels/sphere_grid.h"

namespace drift::tools {
namespace {

using test::Box;
using test::geo;

// The triangles of a slab over the box.
std::vector<Triangle> patch(const Box& box) {
  auto body = test::make_patch_body("patch", box);
  return world_triangles(*body);
}

TEST(SphereGrid, FootprintAreaMatchesTheBoxWhereverItLies) {
  struct Case {
    const char* where;
    Box box;
    double area;  // square degrees, cos-weighted
  };
  const double cap = 360.0 * (1.0 - std::sin(80.0 * std::numbers::pi / 180.0)) * 180.0 / std::numbers::pi;
  const std::vector<Case> cases = {
      {"equator", {-5, 5, 10, 20}, 100.0},
      // Across the date line: one block of 10° of longitude, not a band round the globe.
      {"date line", {-5, 5, 175, 185}, 100.0},
      // A cap round the North Pole, in one piece per 2.5° of longitude.
      {"pole", {80, 90, -180, 180}, cap},
  };
  for (const Case& c : cases) {
    const Footprint cells = footprint_of(patch(c.box));
    EXPECT_NEAR(footprint_area(cells), c.area, 0.08 * c.area) << c.where;
  }
}

TEST(SphereGrid, DateLineFootprintLiesOnBothSides) {
  const Footprint cells = footprint_of(patch({-5, 5, 175, 185}));
  bool east = false, west = false;
  for (std::uint32_t cell : cells) {
    const double lon = -180.0 + (SphereGrid::column_of(cell) + 0.5) * SphereGrid::kCellDegrees;
    east |= lon > 175.0;
    west |= lon < -175.0;
    EXPECT_TRUE(lon > 174.0 || lon < -174.0) << lon;
  }
  EXPECT_TRUE(east && west);
}

TEST(SphereGrid, MarginKeepsNeighboursApart) {
  // Two boxes with a 2° strait between them; cells are half a degree, so
  // the margin counts to within a cell.
  const Footprint left = footprint_of(patch({0, 10, 0, 10}));
  const Footprint right = footprint_of(patch({0, 10, 12, 22}));
  struct Case {
    double margin;
    bool overlaps;
  };
  for (const Case c : {Case{0.0, false}, Case{0.5, false}, Case{2.5, true}}) {
    Occupancy taken;
    taken.add(left, c.margin);
    EXPECT_EQ(taken.overlap(right) > 0, c.overlaps) << c.margin;
  }
  // Near the pole the same margin spans far more longitude.
  const Footprint polar_a = footprint_of(patch({84, 86, 0, 20}));
  const Footprint polar_b = footprint_of(patch({84, 86, 30, 50}));
  Occupancy taken;
  taken.add(polar_a, 1.5);
  EXPECT_GT(taken.overlap(polar_b), 0);
}

TEST(SphereGrid, TurnedFootprintFollowsTheMotion) {
  const std::vector<Triangle> triangles = patch({0, 10, 0, 10});
  const engine::Basis quarter = engine::Basis::from_axis_angle(engine::Vec3(0, 1, 0), std::numbers::pi / 2);
  const Footprint moved = footprint_of(triangles, quarter);
  const Footprint expected = footprint_of(patch({0, 10, 90, 100}));
  Occupancy there;
  there.add(expected, 0.0);
  // Corner cells may differ by rounding; the bulk must match.
  EXPECT_GT(there.overlap(moved), 0.97 * static_cast<double>(expected.size()));
  EXPECT_NEAR(static_cast<double>(moved.size()), static_cast<double>(expected.size()),
              0.03 * expected.size());
}

TEST(SphereGrid, ShapeTellsAStripFromASquare) {
  const FootprintShape strip = footprint_shape(footprint_of(patch({-20, 20, 0, 4})));
  EXPECT_NEAR(strip.length_degrees, 40.0, 3.0);
  EXPECT_NEAR(strip.width_degrees, 4.0, 1.0);
  const FootprintShape square = footprint_shape(footprint_of(patch({-10, 10, 30, 50})));
  EXPECT_NEAR(square.width_degrees / square.length_degrees, 1.0, 0.05);
  EXPECT_NEAR(glm::dot(square.centre, glm::normalize(geo(0, 40))), 1.0, 1e-4);
}

}  // namespace
}  // namespace drift::tools

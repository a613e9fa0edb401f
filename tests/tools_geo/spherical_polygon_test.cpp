// Areas, centroids and containment of geodesic polygons, including a ring
// around the South Pole that crosses the 180° meridian as the source draws
// Antarctica, and the orientation the source's winding is turned into.
#include <cmath>
#include <numbers>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "tools/geo/sphere.h"
#include "tools/geo/spherical_polygon.h"

namespace drift::tools {
namespace {

constexpr double kPi = std::numbers::pi;

TEST(SphericalPolygon, OctantHasAnEighthOfTheSphereAndItsCentreOnTheDiagonal) {
  // Written clockwise, as the source writes outer rings; the conversion turns it round.
  const SpherePolygon octant = to_sphere_polygon({{{0, 0}, {0, 90}, {90, 0}, {0, 0}}, {}});
  ASSERT_EQ(octant.outer.size(), 3u);
  EXPECT_GT(ring_signed_area(octant.outer), 0.0);
  EXPECT_NEAR(polygon_area(octant), kPi / 2.0, 1e-12);
  const glm::dvec3 centre = glm::normalize(polygon_moment(octant));
  EXPECT_NEAR(glm::dot(centre, glm::normalize(glm::dvec3(1.0, 1.0, 1.0))), 1.0, 1e-12);
  // The exact moment of an octant: π/4 along each axis.
  EXPECT_NEAR(polygon_moment(octant).x, kPi / 4.0, 1e-12);
  EXPECT_TRUE(polygon_contains(octant, to_unit({30, 30})));
  EXPECT_FALSE(polygon_contains(octant, to_unit({-30, 30})));
  EXPECT_FALSE(polygon_contains(octant, to_unit({-150, -30})));  // the antipode of a point inside
}

TEST(SphericalPolygon, HolesSubtractAreaAndMoment) {
  const SpherePolygon square = to_sphere_polygon(
      {{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}, {{{4, 4}, {6, 4}, {6, 6}, {4, 6}, {4, 4}}}});
  const SpherePolygon solid = to_sphere_polygon({{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}, {}});
  const SpherePolygon plug = to_sphere_polygon({{{4, 4}, {6, 4}, {6, 6}, {4, 6}, {4, 4}}, {}});
  ASSERT_EQ(square.holes.size(), 1u);
  EXPECT_LT(ring_signed_area(square.holes[0]), 0.0);
  EXPECT_NEAR(polygon_area(square), polygon_area(solid) - polygon_area(plug), 1e-14);
  const glm::dvec3 difference = polygon_moment(solid) - polygon_moment(plug);
  EXPECT_NEAR(glm::distance(polygon_moment(square), difference), 0.0, 1e-14);
  EXPECT_FALSE(polygon_contains(square, to_unit({5, 5})));
  EXPECT_TRUE(polygon_contains(square, to_unit({2, 5})));
}

TEST(SphericalPolygon, RingAroundThePoleAcrossTheDateLine) {
  // Latitude 60° S drawn from 180° W eastwards to 180° E, with a hairline loop
  // at the pole like the one some sources close Antarctica with.
  LonLatRing coast;
  for (int lon = -180; lon <= 180; ++lon) {
    coast.push_back({static_cast<double>(lon), -60.0});
  }
  LonLatRing pole_loop;
  for (int lon = 180; lon >= -180; lon -= 10) {
    pole_loop.push_back({static_cast<double>(lon), -89.999});
  }
  const SpherePolygon cap = to_sphere_polygon({coast, {pole_loop}});
  EXPECT_EQ(cap.outer.size(), 360u);  // -180° and 180° are one point
  EXPECT_TRUE(cap.holes.empty());
  // A cap down to 60° S covers 2π(1 − sin 60°); the short geodesic edges bulge poleward a little.
  const double cap_area = 2.0 * kPi * (1.0 - std::sin(kPi / 3.0));
  EXPECT_NEAR(polygon_area(cap), cap_area, cap_area * 1e-3);
  EXPECT_LT(polygon_area(cap), cap_area);
  const LonLat centre = to_lon_lat(polygon_moment(cap));
  EXPECT_NEAR(centre.lat, -90.0, 1e-6);
  EXPECT_TRUE(polygon_contains(cap, glm::dvec3(0.0, -1.0, 0.0)));
  EXPECT_FALSE(polygon_contains(cap, glm::dvec3(0.0, 1.0, 0.0)));
}

TEST(GeoFrame, GeographicFrame) {
  EXPECT_NEAR(glm::distance(to_unit({0, 0}), glm::dvec3(0, 0, 1)), 0.0, 1e-15);
  EXPECT_NEAR(glm::distance(to_unit({90, 0}), glm::dvec3(1, 0, 0)), 0.0, 1e-15);
  EXPECT_NEAR(glm::distance(to_unit({0, 90}), glm::dvec3(0, 1, 0)), 0.0, 1e-15);
  const LonLat back = to_lon_lat(to_unit({-170.25, 66.5}));
  EXPECT_NEAR(back.lon, -170.25, 1e-12);
  EXPECT_NEAR(back.lat, 66.5, 1e-12);
  EXPECT_DOUBLE_EQ(wrap_degrees(190.0), -170.0);
  EXPECT_DOUBLE_EQ(wrap_degrees(-180.0), 180.0);
}

}  // namespace
}  // namespace drift::tools

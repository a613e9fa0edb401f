// The land mask against the exact containment test on the sphere: small
// shapes that stress the fill (the 180° meridian, holes, caps round either
// pole, a ring that runs down to the pole and back as Natural Earth's
// Antarctica does), then the real land, sampled and by area.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "tests/tools_textures/built_textures.h"
#include "tools/geo/geography.h"
#include "tools/geo/sphere.h"
#include "tools/geo/topojson.h"

namespace drift::tools {
namespace {

// The points from a to b in steps of about `step` degrees, a included, b not.
void walk(LonLatRing& ring, LonLat a, LonLat b, double step = 1.0) {
  const int n = std::max(
      1, static_cast<int>(std::ceil(std::max(std::abs(b.lon - a.lon), std::abs(b.lat - a.lat)) / step)));
  for (int i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / n;
    ring.push_back({a.lon + t * (b.lon - a.lon), a.lat + t * (b.lat - a.lat)});
  }
}

// A closed ring through the corners, densified along each side.
LonLatRing box(double west, double south, double east, double north) {
  LonLatRing ring;
  walk(ring, {west, south}, {east, south});
  walk(ring, {east, south}, {east, north});
  walk(ring, {east, north}, {west, north});
  walk(ring, {west, north}, {west, south});
  ring.push_back(ring.front());
  return ring;
}

// A ring along one parallel all the way round.
LonLatRing parallel(double lat) {
  LonLatRing ring;
  walk(ring, {-180.0, lat}, {180.0, lat}, 2.0);
  ring.push_back(ring.front());
  return ring;
}

int mismatches(const SpherePolygon& polygon, int width, int height, int* land = nullptr) {
  const LandMask mask = rasterise_land({polygon}, width, height);
  int wrong = 0;
  int inside = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const bool expected = polygon_contains(polygon, to_unit(pixel_lon_lat(x, y, width, height)));
      wrong += mask.at(x, y) != expected;
      inside += expected;
    }
  }
  if (land)
    *land = inside;
  return wrong;
}

TEST(LandRaster, ShapesMatchTheContainmentTestPixelForPixel) {
  struct Case {
    std::string name;
    LonLatPolygon polygon;
  };
  // Round along 76° S, down a meridian to the pole and up another `gap` degrees east of it.
  const auto down_to_the_pole = [](double west, double gap) {
    LonLatRing ring;
    walk(ring, {west + gap, -76.0}, {west + 360.0, -76.0}, 2.0);
    ring.push_back({west + 360.0, -76.0});
    ring.push_back({west + 360.0, -90.0});
    ring.push_back({west + gap, -90.0});
    ring.push_back({west + gap, -76.0});
    return ring;
  };
  // A box whose edge runs down to the pole and straight back: a line, not land.
  LonLatRing spike;
  walk(spike, {-170.0, -70.0}, {-170.0, -76.0});
  walk(spike, {-170.0, -76.0}, {-160.0, -76.0});
  spike.push_back({-160.0, -76.0});
  spike.push_back({-160.0, -90.0});
  walk(spike, {-160.0, -76.0}, {-150.0, -76.0});
  walk(spike, {-150.0, -76.0}, {-150.0, -70.0});
  walk(spike, {-150.0, -70.0}, {-170.0, -70.0});
  spike.push_back(spike.front());
  const std::vector<Case> cases = {
      {"box", {box(10, 20, 30, 40), {}}},
      {"box across the 180th meridian", {box(170, -10, 190, 10), {}}},
      {"box with a hole", {box(40, -20, 60, 0), {box(44, -16, 56, -4)}}},
      {"cap round the South Pole", {parallel(-70.0), {}}},
      {"cap round the North Pole", {parallel(80.0), {}}},
      {"ring down to the South Pole and back", {down_to_the_pole(-180.0, 0.0), {}}},
      {"ring down to the South Pole and back a hair apart", {down_to_the_pole(-180.0, 0.001), {}}},
      {"sliver reaching past 80 degrees", {box(-50, 60, -20, 84), {}}},
      {"box with a hairline to the pole", {spike, {}}},
  };
  for (const Case& c : cases) {
    const SpherePolygon polygon = to_sphere_polygon(c.polygon);
    ASSERT_FALSE(polygon.outer.empty()) << c.name;
    int land = 0;
    // Two-degree pixels: their centres lie a degree off every edge above.
    EXPECT_EQ(mismatches(polygon, 180, 90, &land), 0) << c.name;
    EXPECT_GT(land, 0) << c.name;
  }
}

// The real land's polygons with their longitude/latitude bounds, for a quick first look.
struct BoundedPolygon {
  SpherePolygon polygon;
  double west, east, south, north;
  bool any_longitude;
};

std::vector<BoundedPolygon> real_polygons() {
  std::vector<BoundedPolygon> out;
  const auto land = read_topojson_file(default_land_source(), "land");
  EXPECT_TRUE(land.has_value());
  for (const LonLatPolygon& source : land.value_or(std::vector<LonLatPolygon>{})) {
    BoundedPolygon b{to_sphere_polygon(source), 180, -180, 90, -90, false};
    if (b.polygon.outer.empty())
      continue;
    for (const glm::dvec3& p : b.polygon.outer) {
      const LonLat ll = to_lon_lat(p);
      b.west = std::min(b.west, ll.lon);
      b.east = std::max(b.east, ll.lon);
      b.south = std::min(b.south, ll.lat);
      b.north = std::max(b.north, ll.lat);
    }
    // Rings over the 180th meridian or round a pole: test every longitude.
    b.any_longitude = b.east - b.west > 180.0 || b.south < -80.0 || b.north > 80.0;
    if (b.south < -80.0)
      b.south = -90.0;
    out.push_back(std::move(b));
  }
  return out;
}

TEST(LandRaster, RealLandAgreesWithTheSphereAtSampledPixels) {
  const LandMask& mask = real_land_mask();
  const std::vector<BoundedPolygon> polygons = real_polygons();
  std::uint64_t state = 12345;
  int wrong = 0;
  int land = 0;
  constexpr int kSamples = 1500;
  for (int i = 0; i < kSamples; ++i) {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    const int x = static_cast<int>((state >> 33) % static_cast<std::uint64_t>(mask.width));
    const int y = static_cast<int>((state >> 13) % static_cast<std::uint64_t>(mask.height));
    const LonLat place = pixel_lon_lat(x, y, mask.width, mask.height);
    const glm::dvec3 p = to_unit(place);
    bool expected = false;
    for (const BoundedPolygon& b : polygons) {
      if (place.lat < b.south || place.lat > b.north ||
          (!b.any_longitude && (place.lon < b.west || place.lon > b.east)))
        continue;
      if (polygon_contains(b.polygon, p)) {
        expected = true;
        break;
      }
    }
    wrong += mask.at(x, y) != expected;
    land += expected;
  }
  EXPECT_EQ(wrong, 0);
  // About a third of the picture is land (Antarctica stretched along the bottom rows).
  EXPECT_GT(land, kSamples / 5);
  EXPECT_LT(land, kSamples / 2);
}

TEST(LandRaster, RealLandCoversTheAreaOfItsPolygons) {
  const LandMask& mask = real_land_mask();
  double raster = 0.0;
  for (int y = 0; y < mask.height; ++y) {
    const double lat = pixel_lon_lat(0, y, mask.width, mask.height).lat * std::numbers::pi / 180.0;
    const double cell =
        std::cos(lat) * (2.0 * std::numbers::pi / mask.width) * (std::numbers::pi / mask.height);
    for (int x = 0; x < mask.width; ++x)
      raster += mask.at(x, y) ? cell : 0.0;
  }
  double exact = 0.0;
  for (const BoundedPolygon& b : real_polygons())
    exact += polygon_area(b.polygon);
  // Land is about 29% of the sphere.
  EXPECT_NEAR(exact / (4.0 * std::numbers::pi), 0.29, 0.02);
  EXPECT_NEAR(raster / exact, 1.0, 0.003);
}

}  // namespace
}  // namespace drift::tools

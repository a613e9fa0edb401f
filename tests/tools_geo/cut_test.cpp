// Cutting land across an isthmus: both sides are kept, they share the
// chord, no area is lost, and lines that do not cross cleanly from sea to
// sea leave the land alone. Checked on a small dumbbell and on the real
// Suez and Panama cuts.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/print.h"
#include "tools/geo/body_regions.h"
#include "tools/geo/cut.h"
#include "tools/geo/geography.h"
#include "tools/geo/sphere.h"
#include "tools/geo/topojson.h"

namespace drift::tools {
namespace {

// Two 10° squares joined by a neck from 4° to 6° N between 10° and 14° E, with the given lakes.
SpherePolygon dumbbell(std::vector<LonLatRing> holes = {}) {
  return to_sphere_polygon({{{0, 0},
                             {10, 0},
                             {10, 4},
                             {14, 4},
                             {14, 0},
                             {24, 0},
                             {24, 10},
                             {14, 10},
                             {14, 6},
                             {10, 6},
                             {10, 10},
                             {0, 10},
                             {0, 0}},
                            std::move(holes)});
}

bool has_point(const SphereRing& ring, const glm::dvec3& p) {
  return std::find(ring.begin(), ring.end(), p) != ring.end();
}

TEST(IsthmusCut, AcrossTheNeckKeepsBothSidesAndAllTheArea) {
  const SpherePolygon land = dumbbell();
  const auto sides = cut_polygon(land, to_unit({12, 8}), to_unit({12, 2}));
  ASSERT_TRUE(sides.has_value());
  // Walking south, east is on the left.
  EXPECT_TRUE(polygon_contains(sides->left, to_unit({20, 5})));
  EXPECT_FALSE(polygon_contains(sides->left, to_unit({5, 5})));
  EXPECT_TRUE(polygon_contains(sides->right, to_unit({5, 5})));
  EXPECT_FALSE(polygon_contains(sides->right, to_unit({20, 5})));
  EXPECT_NEAR(polygon_area(sides->left) + polygon_area(sides->right), polygon_area(land),
              polygon_area(land) * 1e-12);
  EXPECT_NEAR(polygon_area(sides->left), polygon_area(sides->right), polygon_area(land) * 1e-9);
  for (const glm::dvec3& end : sides->chord) {
    EXPECT_NEAR(to_lon_lat(end).lon, 12.0, 1e-9);
    EXPECT_TRUE(has_point(sides->left.outer, end));
    EXPECT_TRUE(has_point(sides->right.outer, end));
  }
}

TEST(IsthmusCut, HolesGoWithTheirSide) {
  const SpherePolygon land = dumbbell({{{2, 2}, {4, 2}, {4, 4}, {2, 4}, {2, 2}}});
  const auto sides = cut_polygon(land, to_unit({12, 8}), to_unit({12, 2}));
  ASSERT_TRUE(sides.has_value());
  EXPECT_TRUE(sides->left.holes.empty());
  ASSERT_EQ(sides->right.holes.size(), 1u);
  EXPECT_NEAR(polygon_area(sides->left) + polygon_area(sides->right), polygon_area(land),
              polygon_area(land) * 1e-12);
}

struct BadCut {
  const char* what;
  LonLat from;
  LonLat to;
};

TEST(IsthmusCut, LinesThatDoNotCrossFromSeaToSeaAreRefused) {
  const SpherePolygon with_lake = dumbbell({{{4, 3}, {6, 3}, {6, 7}, {4, 7}, {4, 3}}});
  const BadCut cases[] = {
      {"ends on land", {12, 8}, {12, 5}},
      {"misses the land", {30, 8}, {30, 2}},
      {"crosses the coast four times", {-2, 8}, {26, 8}},
      {"runs through a lake", {5, 12}, {5, -2}},
  };
  for (const BadCut& bad : cases) {
    EXPECT_FALSE(cut_polygon(with_lake, to_unit(bad.from), to_unit(bad.to)).has_value()) << bad.what;
  }
}

TEST(IsthmusCut, ApplyReplacesTheCrossedPolygonInPlaceOrSaysWhyNot) {
  const SpherePolygon island = to_sphere_polygon({{{100, 0}, {101, 0}, {101, 1}, {100, 1}, {100, 0}}, {}});
  std::vector<SpherePolygon> land{island, dumbbell(), island};
  const auto ends = apply_cut(land, {{12, 8}, {12, 2}}, "neck");
  ASSERT_TRUE(ends.has_value());
  ASSERT_EQ(land.size(), 4u);
  EXPECT_TRUE(polygon_contains(land[1], to_unit({20, 5})));
  EXPECT_TRUE(polygon_contains(land[2], to_unit({5, 5})));
  EXPECT_TRUE(has_point(land[1].outer, (*ends)[0]));

  engine::PrintCapture capture;
  EXPECT_FALSE(apply_cut(land, {{50, 8}, {50, 2}}, "open sea").has_value());
  EXPECT_EQ(land.size(), 4u);
  ASSERT_EQ(capture.lines().size(), 1u);
  EXPECT_EQ(capture.lines()[0], "[tools] error: cut open sea: crosses 0 polygons instead of one");
}

// The source land as sphere polygons.
std::vector<SpherePolygon> source_land() {
  std::vector<SpherePolygon> land;
  const std::optional<std::vector<LonLatPolygon>> source = read_topojson_file(default_land_source(), "land");
  EXPECT_TRUE(source.has_value());
  for (const LonLatPolygon& polygon : source.value_or(std::vector<LonLatPolygon>{})) {
    SpherePolygon piece = to_sphere_polygon(polygon);
    if (!piece.outer.empty()) {
      land.push_back(std::move(piece));
    }
  }
  return land;
}

TEST(IsthmusCut, SuezAndPanamaPartTheContinentsWithoutLosingLand) {
  std::vector<SpherePolygon> land = source_land();
  double total = 0.0;
  for (const SpherePolygon& piece : land) {
    total += polygon_area(piece);
  }
  for (const NamedCut& cut : isthmus_cuts()) {
    const std::size_t before = land.size();
    ASSERT_TRUE(apply_cut(land, cut.line, cut.name).has_value()) << cut.name;
    EXPECT_EQ(land.size(), before + 1);
  }
  double after = 0.0;
  for (const SpherePolygon& piece : land) {
    after += polygon_area(piece);
  }
  EXPECT_NEAR(after, total, total * 1e-12);

  // Each side lands where it belongs: Asia east of Suez, Africa west of it,
  // South America south-east of Panama, North America north-west.
  const auto side_at = [&land](LonLat place) {
    const auto found = std::find_if(land.begin(), land.end(), [&](const SpherePolygon& piece) {
      return polygon_contains(piece, to_unit(place));
    });
    return found == land.end() ? LonLat{999, 999} : to_lon_lat(polygon_moment(*found));
  };
  EXPECT_NEAR(side_at({20, 5}).lat, 7.0, 2.0);       // Africa from Chad
  EXPECT_NEAR(side_at({90, 50}).lon, 80.0, 10.0);    // Eurasia from Mongolia
  EXPECT_GT(side_at({34, 30}).lat, 40.0);            // Sinai goes with Asia
  EXPECT_NEAR(side_at({-60, -10}).lat, -14.0, 2.0);  // South America from Brazil
  EXPECT_GT(side_at({-100, 40}).lat, 40.0);          // North America
  EXPECT_GT(side_at({-79.5, 9.0}).lat, 40.0);        // Panama goes with North America
  EXPECT_LT(side_at({-75.0, 5.0}).lat, 0.0);         // Colombia with South America
}

}  // namespace
}  // namespace drift::tools

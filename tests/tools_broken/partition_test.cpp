// Cutting land by Voronoi cells and partitioning a made-up continent: pieces
// cut off from their cell, the boundary they share, joining, fragment
// counts, merging of small fragments, seeds and bad requests.
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "engine/core/print.h"
#include "tests/tools_broken/test_land.h"
#include "tools/broken/partition.h"
#include "tools/broken/voronoi_cut.h"
#include "tools/geo/sphere.h"
#include "tools/geo/tangent_plane.h"

namespace drift::tools {
namespace {

// A U: a bar along the equator with two arms reaching north to 20°.
SpherePolygon u_shape() {
  LonLatPolygon u;
  u.outer = lon_lat_ring({{0, 0}, {20, 0}, {20, 20}, {14, 20}, {14, 6}, {6, 6}, {6, 20}, {0, 20}});
  return to_sphere_polygon(u);
}

TEST(VoronoiCut, ACellAcrossBothArmsGivesTwoPiecesEachTouchingTheBar) {
  const SpherePolygon land = u_shape();
  const TangentPlane plane(glm::normalize(polygon_moment(land)));
  // The bisector runs near 10° north, so the northern cell holds both arm tips apart.
  const std::vector<glm::dvec3> sites = {to_unit({10, 1}), to_unit({10, 19})};
  const std::optional<VoronoiCut> cut = VoronoiCut::make(land, plane, sites, "u");
  ASSERT_TRUE(cut);
  ASSERT_EQ(cut->piece_count(), 3u);
  EXPECT_EQ(cut->piece_cell(0), 0);
  EXPECT_EQ(cut->piece_cell(1), 1);
  EXPECT_EQ(cut->piece_cell(2), 1);

  // Each arm tip shares the arm's width (6° of longitude near 10° north) with the bar; the tips share
  // nothing.
  const double arm_width = glm::radians(6.0) * std::cos(glm::radians(10.0));
  const auto& touching = cut->touching();
  ASSERT_EQ(touching.size(), 2u);
  EXPECT_NEAR(touching.at({0, 1}), arm_width, 0.03 * arm_width);
  EXPECT_NEAR(touching.at({0, 2}), arm_width, 0.03 * arm_width);

  double pieces_area = 0.0;
  for (std::size_t p = 0; p < cut->piece_count(); ++p) {
    pieces_area += cut->piece_area(p);
  }
  EXPECT_NEAR(pieces_area, polygon_area(land), 1e-9 * polygon_area(land));
  // Joined with the bar the pieces make the U again; the two tips alone stay apart.
  const std::vector<SpherePolygon> all = cut->join({0, 1, 2});
  ASSERT_EQ(all.size(), 1u);
  EXPECT_NEAR(polygon_area(all.front()), polygon_area(land), 1e-9 * polygon_area(land));
  EXPECT_EQ(cut->join({1, 2}).size(), 2u);
}

TEST(VoronoiCut, LakesStayHolesOfThePieceAroundThem) {
  LonLatPolygon ring_land;
  ring_land.outer = lon_lat_ring({{0, 0}, {20, 0}, {20, 20}, {0, 20}});
  ring_land.holes.push_back(lon_lat_ring({{4, 4}, {4, 8}, {8, 8}, {8, 4}}));
  const SpherePolygon land = to_sphere_polygon(ring_land);
  const TangentPlane plane(glm::normalize(polygon_moment(land)));
  const std::optional<VoronoiCut> cut =
      VoronoiCut::make(land, plane, {to_unit({5, 5}), to_unit({17, 17})}, "lake");
  ASSERT_TRUE(cut);
  ASSERT_EQ(cut->piece_count(), 2u);
  EXPECT_EQ(cut->piece_polygon(0).holes.size(), 1u);
  EXPECT_TRUE(cut->piece_polygon(1).holes.empty());
  EXPECT_NEAR(cut->piece_area(0) + cut->piece_area(1), polygon_area(land), 1e-9 * polygon_area(land));
}

TEST(Partition, TheCombBreaksIntoTheFragmentsAskedFor) {
  const Body comb = comb_continent();
  // One layout each: the cells cross the teeth, and the pieces they cut off must find their
  // fragments at once, with no second layout to fall back on.
  PartitionOptions one_layout;
  one_layout.attempts = 1;
  for (const int count : {1, 2, 4, 6, 9}) {
    for (const std::uint64_t seed : {1u, 77u, 2024u}) {
      const std::string context = std::to_string(count) + " fragments, seed " + std::to_string(seed);
      const std::optional<std::vector<Body>> fragments = partition_continent(comb, count, seed, one_layout);
      ASSERT_TRUE(fragments) << context;
      EXPECT_EQ(fragments->size(), static_cast<std::size_t>(count)) << context;
      expect_valid_partition(comb, *fragments, context);
    }
  }
}

TEST(Partition, MoreFragmentsThanTheMinimumAllowsMergeTheSmallOnes) {
  const Body comb = comb_continent();
  const std::optional<std::vector<Body>> fragments = partition_continent(comb, 40, 5);
  ASSERT_TRUE(fragments);
  // The minimum (4 % of the comb) leaves room for at most 25.
  EXPECT_LE(fragments->size(), 25u);
  EXPECT_GT(fragments->size(), 10u);
  expect_valid_partition(comb, *fragments, "40 asked");
}

TEST(Partition, TheSeedAloneDecidesTheFragments) {
  const Body comb = comb_continent();
  const auto first = partition_continent(comb, 5, 42);
  const auto again = partition_continent(comb, 5, 42);
  const auto other = partition_continent(comb, 5, 43);
  ASSERT_TRUE(first && again && other);
  ASSERT_EQ(first->size(), again->size());
  bool same_as_other = first->size() == other->size();
  for (std::size_t f = 0; f < first->size(); ++f) {
    ASSERT_EQ((*first)[f].polygons.size(), (*again)[f].polygons.size());
    for (std::size_t p = 0; p < (*first)[f].polygons.size(); ++p) {
      EXPECT_EQ((*first)[f].polygons[p].outer, (*again)[f].polygons[p].outer);
    }
    same_as_other = same_as_other && (*first)[f].polygons.front().outer == (*other)[f].polygons.front().outer;
  }
  EXPECT_FALSE(same_as_other) << "seeds 42 and 43 cut the comb alike";
}

TEST(Partition, BadRequestsPrintOneLineNamingTheContinent) {
  LonLatPolygon wide;
  wide.outer = lon_lat_ring({{-88, 0}, {88, 0}, {88, 10}, {-88, 10}});
  const struct {
    Body body;
    int fragments;
  } cases[] = {
      {comb_continent(), 0},
      {comb_continent(), -3},
      {make_body("nothing", {}), 2},
      {make_body("wide", {wide}), 2},
  };
  for (const auto& c : cases) {
    engine::PrintCapture capture;
    EXPECT_FALSE(partition_continent(c.body, c.fragments, 1)) << c.body.name << " " << c.fragments;
    ASSERT_EQ(capture.lines().size(), 1u) << c.body.name << " " << c.fragments;
    EXPECT_NE(capture.lines().front().find(c.body.name), std::string::npos) << capture.lines().front();
  }
}

}  // namespace
}  // namespace drift::tools

// The 22 bodies made from the real source: names and order, the land areas
// they stand for, the 180° meridian, the shared cuts, which islands join and
// which are left out, and simplification that keeps every body a valid set
// of polygons without losing its shape.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "tests/support/real_geography.h"
#include "tools/geo/body_regions.h"
#include "tools/geo/planar_check.h"
#include "tools/geo/sphere.h"
#include "tools/geo/tangent_plane.h"
#include "tools/geo/topojson.h"

namespace drift::tools {
namespace {

TEST(GeoBodies, AllTwentyTwoInTheWorldsOrder) {
  const Geography& geography = real_geography();
  ASSERT_EQ(geography.bodies.size(), 22u);
  ASSERT_EQ(geography.meshes.size(), 22u);
  for (std::size_t i = 0; i < 22; ++i) {
    const bool continent = i < kContinentNames.size();
    const std::string_view name = continent ? kContinentNames[i] : kIslandNames[i - kContinentNames.size()];
    EXPECT_EQ(geography.bodies[i].name, name);
    EXPECT_EQ(geography.meshes[i].name, name);
    EXPECT_EQ(geography.bodies[i].continent, continent) << name;
    EXPECT_FALSE(geography.bodies[i].polygons.empty()) << name;
  }
}

struct PublishedArea {
  const char* name;
  double area_km2;
  double share;  // allowed relative difference, never above a tenth
};

TEST(GeoBodies, AreasMatchThePublishedLandAreas) {
  // Published areas of the land each body stands for: islands with the
  // companions their regions give them; Africa without Madagascar; North
  // America without Greenland, the Arctic islands and the Caribbean; Eurasia
  // without the islands that are bodies of their own; Antarctica without its
  // ice shelves. Where the bodies lie is checked against the Earth image
  // (tests/tools_textures).
  const PublishedArea cases[] = {
      {"africa", 29.8e6, 0.03},          {"south_america", 17.8e6, 0.03},  {"north_america", 21.0e6, 0.06},
      {"australia", 7.69e6, 0.02},       {"antartica", 12.2e6, 0.04},      {"euroasia", 50.7e6, 0.04},
      {"cuba", 0.105e6, 0.05},           {"greenland", 2.166e6, 0.03},     {"nunavut", 0.507e6, 0.06},
      {"banks_victoria", 0.287e6, 0.04}, {"north_islands", 0.419e6, 0.10}, {"madagascar", 0.587e6, 0.03},
      {"new_zealand", 0.268e6, 0.04},    {"indonesia_1", 0.473e6, 0.07},   {"indonesia_2", 0.133e6, 0.05},
      {"indonesia_3", 0.743e6, 0.04},    {"sulawesi", 0.181e6, 0.05},      {"philipines", 0.300e6, 0.10},
      {"new_guinea", 0.786e6, 0.04},     {"japan", 0.364e6, 0.05},         {"uk_ireland", 0.294e6, 0.04},
      {"iceland", 0.103e6, 0.06},
  };
  const Geography& geography = real_geography();
  ASSERT_EQ(std::size(cases), geography.bodies.size());
  for (const PublishedArea& expected : cases) {
    const Body& body = geography.bodies[body_index(expected.name)];
    EXPECT_NEAR(body_area_km2(body), expected.area_km2, expected.area_km2 * expected.share) << expected.name;
  }
}

TEST(GeoBodies, EuroasiaRunsOnAcrossTheDateLine) {
  const Body& euroasia = real_geography().bodies[body_index("euroasia")];
  // The mainland ring itself reaches both sides: Chukotka is not a separate piece.
  const auto spans_date_line = [](const SpherePolygon& polygon) {
    bool west = false;
    bool east = false;
    for (const glm::dvec3& p : polygon.outer) {
      west = west || to_lon_lat(p).lon < -170.0;
      east = east || to_lon_lat(p).lon > 170.0;
    }
    return west && east;
  };
  EXPECT_TRUE(std::any_of(euroasia.polygons.begin(), euroasia.polygons.end(), spans_date_line));
  const SlabMesh& mesh = real_geography().meshes[body_index("euroasia")];
  // Past the meridian the texture runs on beyond u = 1 instead of jumping back across the image.
  EXPECT_GT(std::max_element(mesh.uvs.begin(), mesh.uvs.end(),
                             [](const glm::vec2& a, const glm::vec2& b) { return a.x < b.x; })
                ->x,
            1.0f);
}

// Points of the two bodies' rings that are the very same.
std::vector<glm::dvec3> shared_points(const Body& a, const Body& b) {
  std::vector<glm::dvec3> shared;
  for (const SpherePolygon& pa : a.polygons) {
    for (const SpherePolygon& pb : b.polygons) {
      for (const glm::dvec3& p : pa.outer) {
        if (std::find(pb.outer.begin(), pb.outer.end(), p) != pb.outer.end()) {
          shared.push_back(p);
        }
      }
    }
  }
  return shared;
}

TEST(GeoBodies, CutSidesStillMeetAtTheirIsthmus) {
  const Geography& geography = real_geography();
  struct Pair {
    const char* a;
    const char* b;
    LonLat isthmus;
  };
  for (const Pair& pair :
       {Pair{"africa", "euroasia", {32.4, 30.6}}, Pair{"north_america", "south_america", {-77.6, 8.0}}}) {
    const std::vector<glm::dvec3> shared =
        shared_points(geography.bodies[body_index(pair.a)], geography.bodies[body_index(pair.b)]);
    ASSERT_EQ(shared.size(), 2u) << pair.a << " and " << pair.b;
    for (const glm::dvec3& p : shared) {
      EXPECT_LT(glm::degrees(angle_between(p, to_unit(pair.isthmus))), 1.2) << pair.a;
    }
  }
}

struct Place {
  const char* what;
  LonLat where;
  const char* body;  // empty: left out
};

TEST(GeoBodies, NearbyIslandsJoinAndFarOnesAreLeftOut) {
  const Place places[] = {
      {"Tasmania", {146.6, -42.0}, "australia"},
      {"Sri Lanka", {80.7, 7.8}, "euroasia"},
      {"Sicily", {14.2, 37.5}, "euroasia"},
      {"Sardinia", {9.0, 40.0}, "euroasia"},
      {"Corsica", {9.1, 42.2}, "euroasia"},
      {"Wrangel Island", {-179.5, 71.3}, "euroasia"},
      {"Newfoundland", {-56.0, 48.5}, "north_america"},
      {"Tierra del Fuego", {-69.0, -54.0}, "south_america"},
      {"Hokkaido", {142.8, 43.4}, "japan"},
      {"Ireland", {-8.0, 53.0}, "uk_ireland"},
      {"North Island", {175.5, -38.5}, "new_zealand"},
      {"Ellesmere Island", {-80.0, 80.0}, "north_islands"},
      {"Victoria Island", {-110.0, 71.0}, "banks_victoria"},
      {"Baffin Island", {-72.0, 68.0}, "nunavut"},
      {"Mindanao", {125.0, 7.5}, "philipines"},
      {"Hispaniola", {-71.5, 19.0}, ""},
      {"Svalbard", {16.0, 78.6}, ""},
      {"Hawaii", {-155.5, 19.6}, ""},
      {"Falkland Islands", {-59.0, -51.8}, ""},
      {"Sakhalin", {142.8, 50.5}, "euroasia"},
  };
  const Geography& geography = real_geography();
  for (const Place& place : places) {
    std::string owner;
    for (const Body& body : geography.bodies) {
      for (const SpherePolygon& polygon : body.polygons) {
        if (polygon_contains(polygon, to_unit(place.where))) {
          owner = body.name;
        }
      }
    }
    EXPECT_EQ(owner, place.body) << place.what;
  }
}

PlanarRing draw(const TangentPlane& plane, const SphereRing& ring) {
  PlanarRing points;
  for (const glm::dvec3& p : ring) {
    points.push_back(plane.project(p));
  }
  return points;
}

TEST(GeoBodies, SimplifiedCoastsStayValidAndKeepTheirArea) {
  const std::optional<std::vector<LonLatPolygon>> land = read_topojson_file(default_land_source(), "land");
  ASSERT_TRUE(land.has_value());
  const std::optional<std::vector<Body>> whole = assign_bodies(*land, {});
  ASSERT_TRUE(whole.has_value());
  const Geography& geography = real_geography();
  for (std::size_t b = 0; b < geography.bodies.size(); ++b) {
    const Body& body = geography.bodies[b];
    // Fjord coasts such as the Arctic islands' lose a few per cent, smooth ones almost nothing.
    EXPECT_NEAR(body_area_km2(body), body_area_km2((*whole)[b]), body_area_km2((*whole)[b]) * 0.04)
        << body.name;
    EXPECT_LT(body_vertex_count(body), body_vertex_count((*whole)[b]) / 2) << body.name;
    const TangentPlane plane(body_centroid(body));
    std::vector<PlanarRing> drawn;
    for (const SpherePolygon& polygon : body.polygons) {
      drawn.push_back(draw(plane, polygon.outer));
      for (const SphereRing& hole : polygon.holes) {
        drawn.push_back(draw(plane, hole));
      }
    }
    const PlanarProblems problems = find_planar_problems(drawn, drawn);
    EXPECT_TRUE(problems.crossing_edges.empty()) << body.name;
    EXPECT_TRUE(problems.degenerate.empty()) << body.name;
  }
}

}  // namespace
}  // namespace drift::tools

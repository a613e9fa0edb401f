// The 22 bodies made from the real source: names and order, areas and
// centroids where the Earth has them, the 180° meridian, the shared cuts,
// which islands join and which are left out, and simplification that keeps
// every body a valid set of polygons without losing its shape.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "tests/tools_geo/real_geography.h"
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

struct Expected {
  const char* name;
  double area_km2;
  double area_share;  // allowed relative difference
  double lat;
  double lon;
  double degrees;  // allowed centroid difference
};

TEST(GeoBodies, AreasAndCentroidsMatchTheEarth) {
  // Published land areas (islands with the companions the regions give them)
  // and centres of the larger land masses.
  const Expected cases[] = {
      {"africa", 30.0e6, 0.05, 7.0, 18.0, 3.0},
      {"australia", 7.69e6, 0.02, -25.6, 134.35, 1.0},
      {"greenland", 2.13e6, 0.04, 72.5, -41.5, 2.0},
      {"iceland", 0.1e6, 0.06, 65.0, -18.6, 0.5},
      {"euroasia", 52.0e6, 0.06, 50.0, 80.0, 6.0},
      {"north_america", 21.0e6, 0.06, 48.2, -100.0, 3.0},
      {"south_america", 17.8e6, 0.04, -14.0, -58.0, 4.0},
      {"madagascar", 0.587e6, 0.03, -19.4, 46.7, 0.5},
      {"cuba", 0.105e6, 0.05, 21.6, -79.0, 0.5},
      {"new_zealand", 0.268e6, 0.04, -41.6, 173.0, 1.0},
      {"japan", 0.364e6, 0.05, 37.5, 138.0, 1.5},
      {"uk_ireland", 0.293e6, 0.04, 53.8, -4.0, 1.0},
      {"new_guinea", 0.786e6, 0.04, -5.4, 141.0, 1.0},
      {"indonesia_3", 0.743e6, 0.04, 0.9, 114.2, 0.5},
      {"indonesia_2", 0.133e6, 0.05, -7.3, 110.0, 0.5},
      {"nunavut", 0.528e6, 0.04, 68.4, -73.3, 1.0},
      {"banks_victoria", 0.287e6, 0.04, 71.5, -112.6, 1.5},
  };
  const Geography& geography = real_geography();
  for (const Expected& expected : cases) {
    const Body& body = geography.bodies[body_index(expected.name)];
    EXPECT_NEAR(body_area_km2(body), expected.area_km2, expected.area_km2 * expected.area_share)
        << expected.name;
    const LonLat centre = to_lon_lat(body_centroid(body));
    EXPECT_NEAR(centre.lat, expected.lat, expected.degrees) << expected.name;
    EXPECT_NEAR(wrap_degrees(centre.lon - expected.lon), 0.0, expected.degrees) << expected.name;
  }
  const Body& antartica = geography.bodies[body_index("antartica")];
  EXPECT_NEAR(body_area_km2(antartica), 12.2e6, 12.2e6 * 0.04);  // without the ice shelves
  EXPECT_LT(to_lon_lat(body_centroid(antartica)).lat, -80.0);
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

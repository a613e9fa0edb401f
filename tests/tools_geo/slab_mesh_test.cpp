// The slab meshes: closed and consistently wound, top at radius 10.25 and
// bottom at 10 around the globe's centre, bending with the sphere, normals
// facing out, uvs that follow the Earth image without jumping at the 180°
// meridian or wrapping round a pole. Checked on every real body and on
// small bodies across the date line and around a pole.
#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <utility>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "engine/core/print.h"
#include "tests/support/real_geography.h"
#include "tools/geo/slab_mesh.h"
#include "tools/geo/sphere.h"

namespace drift::tools {
namespace {

using Welded = std::array<float, 3>;

glm::dvec3 world_position(const SlabMesh& mesh, std::uint32_t v) {
  return glm::dvec3(mesh.positions[v]) + mesh.origin;
}

// Every edge, with corners welded by position, is used once in each direction:
// the surface is closed and all its triangles wind the same way.
void expect_closed(const SlabMesh& mesh) {
  std::map<Welded, int> ids;
  const auto id = [&](std::uint32_t v) {
    const glm::vec3& p = mesh.positions[v];
    return ids.emplace(Welded{p.x, p.y, p.z}, static_cast<int>(ids.size())).first->second;
  };
  std::map<std::pair<int, int>, int> directed;
  int degenerate = 0;
  for (std::size_t t = 0; t < mesh.indices.size(); t += 3) {
    const std::array<int, 3> c = {id(mesh.indices[t]), id(mesh.indices[t + 1]), id(mesh.indices[t + 2])};
    if (c[0] == c[1] || c[1] == c[2] || c[2] == c[0]) {
      ++degenerate;
    }
    for (int k = 0; k < 3; ++k) {
      ++directed[{c[k], c[(k + 1) % 3]}];
    }
  }
  EXPECT_EQ(degenerate, 0);
  int open = 0;
  for (const auto& [edge, count] : directed) {
    const auto reverse = directed.find({edge.second, edge.first});
    if (count != 1 || reverse == directed.end() || reverse->second != 1) {
      ++open;
    }
  }
  EXPECT_EQ(open, 0) << "edges not shared by exactly two triangles";
}

// Radii, normals and the bend of the top surface.
void expect_slab_shape(const SlabMesh& mesh, const SlabOptions& options) {
  int top = 0;
  for (std::uint32_t v = 0; v < mesh.positions.size(); ++v) {
    const glm::dvec3 p = world_position(mesh, v);
    const double radius = glm::length(p);
    const double outward = glm::dot(glm::dvec3(mesh.normals[v]), p / radius);
    EXPECT_NEAR(glm::length(glm::dvec3(mesh.normals[v])), 1.0, 1e-5);
    if (outward > 0.999) {
      ++top;
      EXPECT_NEAR(radius, options.top_radius, 1e-4) << "vertex " << v;
    } else if (outward < -0.999) {
      EXPECT_NEAR(radius, options.bottom_radius, 1e-4) << "vertex " << v;
    } else {
      EXPECT_NEAR(outward, 0.0, 0.05) << "wall normals run along the surface";
      EXPECT_TRUE(std::abs(radius - options.top_radius) < 1e-4 ||
                  std::abs(radius - options.bottom_radius) < 1e-4);
    }
  }
  EXPECT_GT(top, 0);
  double worst_sag = 0.0;
  int backwards = 0;
  for (std::size_t t = 0; t < mesh.indices.size(); t += 3) {
    const std::uint32_t a = mesh.indices[t];
    const std::uint32_t b = mesh.indices[t + 1];
    const std::uint32_t c = mesh.indices[t + 2];
    const glm::dvec3 pa = world_position(mesh, a);
    const glm::dvec3 pb = world_position(mesh, b);
    const glm::dvec3 pc = world_position(mesh, c);
    const glm::dvec3 face_normal = glm::cross(pb - pa, pc - pa);
    const glm::dvec3 stored = glm::dvec3(mesh.normals[a] + mesh.normals[b] + mesh.normals[c]);
    if (glm::dot(face_normal, stored) <= 0.0) {
      ++backwards;
    }
    const bool top_face = glm::dot(glm::dvec3(mesh.normals[a]), glm::normalize(pa)) > 0.999 &&
                          glm::dot(glm::dvec3(mesh.normals[b]), glm::normalize(pb)) > 0.999 &&
                          glm::dot(glm::dvec3(mesh.normals[c]), glm::normalize(pc)) > 0.999;
    if (top_face) {
      worst_sag = std::max(worst_sag, options.top_radius - glm::length((pa + pb + pc) / 3.0));
    }
  }
  EXPECT_EQ(backwards, 0) << "triangles wound against their normals";
  // Triangles no wider than a few degrees sag under a hundredth of a unit.
  EXPECT_LT(worst_sag, 0.02);
}

// u and v are the image coordinates of each corner's place (u up to whole
// turns), and no triangle spans more than half the image.
void expect_earth_uvs(const SlabMesh& mesh) {
  for (std::uint32_t v = 0; v < mesh.positions.size(); ++v) {
    const LonLat place = to_lon_lat(world_position(mesh, v));
    const glm::dvec2 expected = earth_uv(place.lon, place.lat);
    EXPECT_NEAR(mesh.uvs[v].y, expected.y, 1e-5);
    if (std::abs(place.lat) < 89.99) {
      const double turns = mesh.uvs[v].x - expected.x;
      EXPECT_NEAR(turns, std::round(turns), 1e-5) << "vertex " << v;
    }
  }
  int jumps = 0;
  for (std::size_t t = 0; t < mesh.indices.size(); t += 3) {
    const float u0 = mesh.uvs[mesh.indices[t]].x;
    const float u1 = mesh.uvs[mesh.indices[t + 1]].x;
    const float u2 = mesh.uvs[mesh.indices[t + 2]].x;
    if (std::max({u0, u1, u2}) - std::min({u0, u1, u2}) > 0.5f) {
      ++jumps;
    }
  }
  EXPECT_EQ(jumps, 0);
}

// The walls come last, apart from the top and bottom, each corner in an earthen rock
// colour that is lighter at the top edge than at the waterline below it.
void expect_walls_last_in_rock(const SlabMesh& mesh, const SlabOptions& options) {
  ASSERT_LE(mesh.first_wall_vertex, mesh.positions.size());
  ASSERT_LE(mesh.first_wall_index, mesh.indices.size());
  ASSERT_EQ(mesh.wall_colors.size(), mesh.positions.size() - mesh.first_wall_vertex);
  EXPECT_LT(mesh.first_wall_vertex, mesh.positions.size()) << "no walls";
  for (std::uint32_t v = 0; v < mesh.positions.size(); ++v) {
    const glm::dvec3 p = world_position(mesh, v);
    const bool across = std::abs(glm::dot(glm::dvec3(mesh.normals[v]), glm::normalize(p))) < 0.05;
    ASSERT_EQ(across, v >= mesh.first_wall_vertex) << "vertex " << v;
  }
  for (std::size_t i = 0; i < mesh.indices.size(); ++i) {
    ASSERT_EQ(mesh.indices[i] >= mesh.first_wall_vertex, i >= mesh.first_wall_index) << "index " << i;
  }
  std::map<Welded, glm::vec4> tops;
  for (std::size_t w = 0; w < mesh.wall_colors.size(); ++w) {
    const glm::vec4& c = mesh.wall_colors[w];
    ASSERT_TRUE(c.r >= c.g && c.g >= c.b && c.b > 0.0f && c.r < 0.5f && c.a == 1.0f)
        << "wall vertex " << w << " is no earthen colour";
    const std::uint32_t v = static_cast<std::uint32_t>(mesh.first_wall_vertex + w);
    const glm::dvec3 p = world_position(mesh, v);
    if (std::abs(glm::length(p) - options.top_radius) < 1e-4) {
      const glm::vec3 below = glm::vec3(options.bottom_radius / options.top_radius * p - mesh.origin);
      tops[Welded{below.x, below.y, below.z}] = c;
    }
  }
  int compared = 0;
  for (std::size_t w = 0; w < mesh.wall_colors.size(); ++w) {
    const glm::vec3& p = mesh.positions[mesh.first_wall_vertex + w];
    if (const auto top = tops.find(Welded{p.x, p.y, p.z}); top != tops.end()) {
      EXPECT_GT(top->second.r, mesh.wall_colors[w].r);
      ++compared;
    }
  }
  EXPECT_GT(compared, 0);
}

TEST(SlabMesh, EveryBodyIsAClosedCurvedSlab) {
  const Geography& geography = real_geography();
  const SlabOptions options;
  for (std::size_t b = 0; b < geography.meshes.size(); ++b) {
    const SlabMesh& mesh = geography.meshes[b];
    SCOPED_TRACE(mesh.name);
    ASSERT_EQ(mesh.normals.size(), mesh.positions.size());
    ASSERT_EQ(mesh.uvs.size(), mesh.positions.size());
    ASSERT_EQ(mesh.indices.size() % 3, 0u);
    EXPECT_TRUE(std::all_of(mesh.indices.begin(), mesh.indices.end(),
                            [&](std::uint32_t i) { return i < mesh.positions.size(); }));
    // The origin is the body's centroid on the globe's surface.
    EXPECT_NEAR(glm::length(mesh.origin), options.bottom_radius, 1e-9);
    EXPECT_NEAR(glm::distance(glm::normalize(mesh.origin), body_centroid(geography.bodies[b])), 0.0, 1e-9);
    // Meshes stay light: a few thousand triangles for a continent, fewer for an island.
    EXPECT_LT(mesh.indices.size() / 3, geography.bodies[b].continent ? 6000u : 2000u);
    expect_closed(mesh);
    expect_slab_shape(mesh, options);
    expect_earth_uvs(mesh);
    expect_walls_last_in_rock(mesh, options);
  }
}

TEST(SlabMesh, AntarticaHasThePoleAsAVertex) {
  const SlabMesh& mesh = real_geography().meshes[body_index("antartica")];
  const auto at_pole = std::count_if(mesh.positions.begin(), mesh.positions.end(), [&](const glm::vec3& p) {
    return to_lon_lat(glm::dvec3(p) + mesh.origin).lat < -89.9999;
  });
  // One top and one bottom copy for each triangle round the pole, each with its own u.
  EXPECT_GE(at_pole, 6);
}

// A body from longitude/latitude rings, as the pipeline would make it.
Body small_body(const char* name, const LonLatPolygon& polygon) {
  return Body{name, false, {to_sphere_polygon(polygon)}};
}

TEST(SlabMesh, LakeAcrossTheDateLine) {
  // 20° square centred on the 180° meridian with a lake in the middle.
  const Body body = small_body("date_line", {{{170, -10}, {-170, -10}, {-170, 10}, {170, 10}, {170, -10}},
                                             {{{178, -2}, {-178, -2}, {-178, 2}, {178, 2}, {178, -2}}}});
  const SlabOptions options;
  const std::optional<SlabMesh> mesh = build_slab_mesh(body, options);
  ASSERT_TRUE(mesh.has_value());
  expect_closed(*mesh);
  expect_slab_shape(*mesh, options);
  expect_earth_uvs(*mesh);
  // Nothing stands over the lake, and walls ring it.
  int over_lake = 0;
  int lake_wall = 0;
  for (std::uint32_t v = 0; v < mesh->positions.size(); ++v) {
    const glm::dvec3 p = world_position(*mesh, v);
    const LonLat place = to_lon_lat(p);
    if (std::abs(wrap_degrees(place.lon - 180.0)) < 1.9 && std::abs(place.lat) < 1.9) {
      ++over_lake;
    }
    if (std::abs(wrap_degrees(place.lon - 180.0)) < 2.01 && std::abs(place.lat) < 2.01 &&
        std::abs(glm::dot(glm::dvec3(mesh->normals[v]), glm::normalize(p))) < 0.05) {
      ++lake_wall;
    }
  }
  EXPECT_EQ(over_lake, 0);
  EXPECT_GE(lake_wall, 16);  // four corners at two heights on at least two walls each
}

TEST(SlabMesh, CapAroundTheNorthPole) {
  LonLatRing coast;
  for (int lon = -180; lon <= 180; lon += 5) {
    coast.push_back({static_cast<double>(lon), 75.0});
  }
  const SlabOptions options;
  const std::optional<SlabMesh> mesh = build_slab_mesh(small_body("cap", {coast, {}}), options);
  ASSERT_TRUE(mesh.has_value());
  expect_closed(*mesh);
  expect_slab_shape(*mesh, options);
  expect_earth_uvs(*mesh);
}

// Round a gentle bend the two walls at a corner share one normal, so the cliff shades
// as one; at a sharp cape each keeps its own and the edge shows.
TEST(SlabMesh, WallsShadeSmoothlyRoundBendsAndKeepTheirEdgesAtCapes) {
  LonLatRing circle;
  for (int k = 0; k <= 36; ++k) {
    const double a = 10.0 * k * 3.14159265358979323846 / 180.0;
    circle.push_back({8.0 * std::cos(a), 8.0 * std::sin(a)});
  }
  const LonLatRing square = {{-6, -6}, {6, -6}, {6, 6}, {-6, 6}, {-6, -6}};
  struct Case {
    const char* name;
    LonLatRing coast;
    int edged_corners;
  };
  const Case cases[] = {{"round", circle, 0}, {"square", square, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<SlabMesh> mesh = build_slab_mesh(small_body(c.name, {c.coast, {}}));
    ASSERT_TRUE(mesh.has_value());
    std::map<Welded, std::vector<glm::vec3>> normals_at;
    for (std::size_t v = mesh->first_wall_vertex; v < mesh->positions.size(); ++v) {
      const glm::vec3& p = mesh->positions[v];
      normals_at[Welded{p.x, p.y, p.z}].push_back(mesh->normals[v]);
    }
    int edged = 0;
    for (const auto& [place, normals] : normals_at) {
      ASSERT_EQ(normals.size(), 2u) << "two walls meet at each corner";
      EXPECT_NEAR(glm::dot(glm::dvec3(normals[0]),
                           glm::normalize(glm::dvec3(place[0], place[1], place[2]) + mesh->origin)),
                  0.0, 1e-5)
          << "wall normals lie across the radius";
      edged += glm::dot(normals[0], normals[1]) < 0.9999f ? 1 : 0;
    }
    // Each corner is counted at the top and at the waterline.
    EXPECT_EQ(edged, 2 * c.edged_corners);
  }
}

TEST(SlabMesh, EmptyBodyIsNamed) {
  engine::PrintCapture capture;
  EXPECT_FALSE(build_slab_mesh(Body{"nowhere", false, {}}).has_value());
  ASSERT_EQ(capture.lines().size(), 1u);
  EXPECT_EQ(capture.lines()[0], "[tools] error: body nowhere: no land to triangulate");
}

}  // namespace
}  // namespace drift::tools

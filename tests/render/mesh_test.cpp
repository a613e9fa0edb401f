// Mesh data and the sphere builder: refused surfaces, bounds, and the UV
// sphere's geography (radius, outward normals and winding, Earth-image uvs).
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "engine/core/print.h"
#include "engine/scene/mesh.h"
#include "engine/scene/primitive_meshes.h"

namespace engine {
namespace {

// Checks the rules geometry must meet before a mesh keeps it, and the numbers behind the generated
// sphere. A bare three-vertex surface, with no normals, uvs, colours or indices, is the valid base
// that the refusal cases spoil in one way at a time and that the bounds case adds as a second
// surface. The sphere cases derive the expected normals and uvs from the vertex positions, so the
// arrays are checked against one another and not against a stored table.
MeshSurface triangle() {
  MeshSurface s;
  s.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  return s;
}

TEST(ArrayMesh, RefusesSurfacesItCannotDraw) {
  struct Case {
    const char* what;
    void (*spoil)(MeshSurface&);
  };
  const Case cases[] = {
      {"short normals",
       [](MeshSurface& s) {
         // An optional array must be empty or match the positions: 1 normal for 3 vertices is
         // refused, as are 4 uvs and 2 colours below.
         s.normals = {{0, 0, 1}};
       }},
      {"long uvs", [](MeshSurface& s) { s.uvs.assign(4, glm::vec2(0)); }},
      {"short colours", [](MeshSurface& s) { s.colors.assign(2, glm::vec4(1)); }},
      {"index past the end",
       [](MeshSurface& s) {
         // Three vertices make 0 to 2 the valid indices, so 3 is the first past the end.
         s.indices = {0, 1, 3};
       }},
      {"triangles not in threes",
       [](MeshSurface& s) {
         // Each index is in range; only the count of 4, not a multiple of 3, is wrong.
         s.indices = {0, 1, 2, 0};
       }},
  };
  for (const Case& c : cases) {
    ArrayMesh mesh;
    mesh.set_name("africa");
    MeshSurface s = triangle();
    c.spoil(s);
    PrintCapture out;
    // A refusal gives -1 instead of an index and must leave the surface count and version as they
    // were.
    EXPECT_EQ(mesh.add_surface(std::move(s)), -1) << c.what;
    EXPECT_EQ(mesh.surface_count(), 0) << c.what;
    EXPECT_EQ(mesh.version(), 0u) << c.what;
    ASSERT_EQ(out.lines().size(), 1u) << c.what;
    EXPECT_NE(out.lines()[0].find("africa"), std::string::npos) << c.what;
  }
}

TEST(ArrayMesh, PointsNeedNoThreesAndBoundsCoverAllSurfaces) {
  ArrayMesh mesh;
  MeshSurface stars;
  stars.primitive = PrimitiveType::Points;
  stars.positions = {{-55, 0, 0}, {0, 55, 0}, {0, 0, 55}, {0, -3, 0}};
  EXPECT_EQ(mesh.add_surface(stars), 0);
  EXPECT_EQ(mesh.add_surface(triangle()), 1);
  // The first star sets x to -55 and the triangle's second vertex sets it to 1; the stars alone
  // would end at x = 0, so the maximum proves both surfaces count.
  EXPECT_EQ(mesh.aabb().min, glm::vec3(-55, -3, 0));
  EXPECT_EQ(mesh.aabb().max, glm::vec3(1, 55, 55));
  EXPECT_EQ(mesh.version(), 2u);

  PrintCapture out;
  EXPECT_EQ(mesh.surface_get_material(5), nullptr);
  EXPECT_EQ(out.lines().size(), 1u);
}

TEST(ArrayMesh, DuplicateCopiesGeometryAndSharesMaterials) {
  auto mesh = make_quad(2, 1);
  auto material = std::make_shared<StandardMaterial3D>();
  mesh->surface_set_material(0, material);
  auto copy = mesh->duplicate();
  EXPECT_NE(copy->id(), mesh->id());
  ASSERT_EQ(copy->surface_count(), 1);
  EXPECT_EQ(copy->surface(0).positions, mesh->surface(0).positions);
  EXPECT_EQ(copy->surface_get_material(0), material);
  // A material change on the copy leaves the original alone.
  copy->surface_set_material(0, std::make_shared<StandardMaterial3D>());
  EXPECT_EQ(mesh->surface_get_material(0), material);
}

TEST(UvSphere, GeographyOfEveryVertex) {
  constexpr double r = 10;
  constexpr int segments = 36, rings = 18;
  auto mesh = make_uv_sphere(r, segments, rings);
  ASSERT_EQ(mesh->surface_count(), 1);
  const MeshSurface& s = mesh->surface(0);
  // The seam column is stored twice, for u = 0 and u = 1, and the rows include both poles: 37 * 19
  // = 703 vertices.
  ASSERT_EQ(s.positions.size(), static_cast<std::size_t>((segments + 1) * (rings + 1)));
  for (std::size_t i = 0; i < s.positions.size(); ++i) {
    const glm::dvec3 p(s.positions[i]);
    ASSERT_NEAR(glm::length(p), r, 1e-4);
    ASSERT_NEAR(glm::length(glm::dvec3(s.normals[i]) - p / r), 0.0, 1e-5);
    const double lat = std::asin(p.y / r) * 180 / std::numbers::pi;
    ASSERT_NEAR(s.uvs[i].y, (90 - lat) / 180, 1e-5);
    // At the poles x and z are almost zero, so atan2 gives no usable longitude and u is left
    // unchecked there.
    if (std::abs(lat) < 89.9) {
      // Longitude from the position; on the seam ±180° are the same place, u tells which column.
      double lon = std::atan2(p.x, p.z) * 180 / std::numbers::pi;
      if (std::abs(std::abs(lon) - 180) < 1e-3)
        lon = s.uvs[i].x > 0.5f ? 180 : -180;
      // Longitude 0 (+z) gives u = 0.5, and 90 (+x) gives 0.75.
      ASSERT_NEAR(s.uvs[i].x, (lon + 180) / 360, 1e-5) << i;
    }
  }
}

TEST(UvSphere, ZeroZeroLiesOnPlusZAndNorthIsUp) {
  // Even counts put a vertex exactly at the centre of the image, u = 4/8 and v = 2/4; found guards
  // against the loop matching nothing.
  auto mesh = make_uv_sphere(10, 8, 4);
  const MeshSurface& s = mesh->surface(0);
  bool found = false;
  for (std::size_t i = 0; i < s.uvs.size(); ++i) {
    if (std::abs(s.uvs[i].x - 0.5f) < 1e-6f && std::abs(s.uvs[i].y - 0.5f) < 1e-6f) {
      EXPECT_NEAR(glm::length(s.positions[i] - glm::vec3(0, 0, 10)), 0.0f, 1e-4f);
      found = true;
    }
  }
  EXPECT_TRUE(found);
  EXPECT_NEAR(s.positions.front().y, 10.0f, 1e-5f);  // v = 0 row: the North Pole
  EXPECT_NEAR(s.positions.back().y, -10.0f, 1e-5f);
}

TEST(UvSphere, TrianglesFaceOutwardWithNoneDegenerate) {
  constexpr int segments = 24, rings = 12;
  auto mesh = make_uv_sphere(10, segments, rings);
  const MeshSurface& s = mesh->surface(0);
  // Two per quad, one per quad in the two pole bands.
  ASSERT_EQ(s.indices.size(), static_cast<std::size_t>(3 * 2 * segments * (rings - 1)));
  for (std::size_t t = 0; t < s.indices.size(); t += 3) {
    const glm::dvec3 a(s.positions[s.indices[t]]), b(s.positions[s.indices[t + 1]]),
        c(s.positions[s.indices[t + 2]]);
    // The cross product follows the winding, and a + b + c points from the sphere's centre towards
    // the triangle, so a positive dot product means it faces outward. A collapsed triangle would
    // have a cross product of length near zero.
    const glm::dvec3 n = glm::cross(b - a, c - a);
    ASSERT_GT(glm::length(n), 1e-6) << "triangle " << t / 3;
    ASSERT_GT(glm::dot(n, a + b + c), 0.0) << "triangle " << t / 3 << " faces inward";
  }
}

TEST(UvSphere, BadArgumentsGiveAnEmptyMesh) {
  // Each row breaks one limit: too few segments, too few rings, a zero radius, a negative radius.
  for (auto [radius, segments, rings] : {std::tuple{10.0, 2, 8}, {10.0, 8, 1}, {0.0, 8, 8}, {-1.0, 8, 8}}) {
    PrintCapture out;
    auto mesh = make_uv_sphere(radius, segments, rings);
    EXPECT_EQ(mesh->surface_count(), 0);
    EXPECT_EQ(out.lines().size(), 1u);
  }
}

}  // namespace
}  // namespace engine

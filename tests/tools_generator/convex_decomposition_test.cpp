// Slab patches on fixture slabs: proper convex pieces that cover the slab,
// rest on the globe, keep out of the sea and do not overlap; the globe found
// in any frame; HACD for a mesh that is no slab.
#include <cmath>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "engine/core/print.h"
#include "tests/tools_generator/slab_fixture.h"
#include "tools/generator/convex_decomposition.h"
#include "tools/generator/decomposition_figures.h"
#include "tools/geo/slab_node.h"
#include "tools/geo/sphere.h"

namespace drift::tools {
namespace {

using engine::Vec3;

// True when some hull holds p.
bool in_some_hull(const std::vector<ConvexSolid>& solids, const Vec3& p) {
  for (const ConvexSolid& s : solids) {
    if (s.contains(p, 1e-7)) {
      return true;
    }
  }
  return false;
}

std::vector<ConvexSolid> solids_of(const std::vector<HullPoints>& hulls) {
  std::vector<ConvexSolid> out;
  for (const HullPoints& h : hulls) {
    out.emplace_back(h);
  }
  return out;
}

TEST(SlabPatches, CoverABoxSlabWithConvexPiecesThatRestOnTheGlobe) {
  // 14° by 10° of land: wider than one patch both ways.
  const SlabMesh slab = box_slab("box", 20.0, 30.0, 34.0, 40.0);
  const auto mesh = make_slab_array_mesh(slab);
  const std::vector<HullPoints> hulls = decompose_convex(*mesh);
  ASSERT_GT(hulls.size(), 4u);
  const std::vector<ConvexSolid> solids = solids_of(hulls);
  const Vec3 centre = -slab.origin;  // the globe's centre in the mesh's frame

  double hull_volume = 0.0;
  for (std::size_t i = 0; i < hulls.size(); ++i) {
    ASSERT_FALSE(solids[i].empty()) << "hull " << i << " spans no volume";
    hull_volume += solids[i].volume();
    double lowest = 1e300;
    double highest = 0.0;
    for (const Vec3& p : hulls[i]) {
      lowest = std::min(lowest, glm::length(p - centre));
      highest = std::max(highest, glm::length(p - centre));
    }
    // Down to the globe, below it only where the mesh's own bottom chords sag, and up to the top.
    EXPECT_LE(lowest, 10.0 + 1e-9) << "hull " << i;
    EXPECT_GT(lowest, 9.99) << "hull " << i;
    EXPECT_NEAR(highest, 10.25, 1e-4) << "hull " << i;
  }

  // Points of the slab, on a grid of directions and depths through it, lie in some hull.
  const MeshSolid solid(*mesh);
  int inside = 0;
  int missed = 0;
  for (double lon = 20.05; lon < 34.0; lon += 0.37) {
    for (double lat = 30.05; lat < 40.0; lat += 0.29) {
      const Vec3 d = to_unit({lon, lat});
      for (double r : {10.002, 10.06, 10.125, 10.19, 10.245}) {
        const Vec3 p = r * d - slab.origin;
        if (solid.contains(p)) {
          ++inside;
          missed += in_some_hull(solids, p) ? 0 : 1;
        }
      }
    }
  }
  EXPECT_GT(inside, 5000);
  EXPECT_EQ(missed, 0);

  // What spills is the lens under each patch's flat bottom; the pieces do not overlap, so their
  // volumes add up to the volume they cover together.
  const DecompositionFigures figures = measure_decomposition(*mesh, hulls, 4000);
  EXPECT_GT(figures.covered_share, 0.999);
  EXPECT_LT(figures.spill_share, 0.05);
  const double together = (figures.covered_share + figures.spill_share) * figures.mesh_volume;
  EXPECT_NEAR(hull_volume / together, 1.0, 0.01);
}

TEST(SlabPatches, FollowAnInnerCornerAndKeepSeparateIslandsApart) {
  const SlabMesh l = l_slab("l_shape");
  const auto l_mesh = make_slab_array_mesh(l);
  const std::vector<HullPoints> l_hulls = decompose_convex(*l_mesh);
  // One hull of the whole L would spill over its missing square, more than half the L again.
  const DecompositionFigures l_figures = measure_decomposition(*l_mesh, l_hulls, 4000);
  EXPECT_GT(l_figures.covered_share, 0.999);
  EXPECT_LT(l_figures.spill_share, 0.07);
  const Vec3 corner_sea = 10.12 * to_unit({8.0, 8.0}) - l.origin;
  EXPECT_FALSE(in_some_hull(solids_of(l_hulls), corner_sea));

  // Two islands a strait of 0.4° apart, well inside one patch.
  Body body;
  body.name = "pair";
  for (double lon0 : {0.0, 1.4}) {
    body.polygons.push_back(to_sphere_polygon(
        LonLatPolygon{{{lon0, 0.0}, {lon0 + 1.0, 0.0}, {lon0 + 1.0, 1.0}, {lon0, 1.0}, {lon0, 0.0}}, {}}));
  }
  const std::optional<SlabMesh> pair = build_slab_mesh(body);
  ASSERT_TRUE(pair.has_value());
  const auto pair_mesh = make_slab_array_mesh(*pair);
  const std::vector<HullPoints> pair_hulls = decompose_convex(*pair_mesh);
  EXPECT_EQ(pair_hulls.size(), 2u);
  const Vec3 strait = 10.12 * to_unit({1.2, 0.5}) - pair->origin;
  EXPECT_FALSE(in_some_hull(solids_of(pair_hulls), strait));
  EXPECT_TRUE(in_some_hull(solids_of(pair_hulls), 10.12 * to_unit({0.5, 0.5}) - pair->origin));
}

TEST(GlobeFrame, IsFoundInAMeshTurnedAndMovedAnyWay) {
  const SlabMesh slab = box_slab("box", -70.0, -20.0, -60.0, -12.0);
  // The same slab in a frame turned about a slanted axis and moved: positions and normals alike.
  const engine::Basis turn = engine::Basis::from_axis_angle(Vec3(0.3, -1.0, 0.5), 2.1);
  const Vec3 shift(4.0, -7.5, 12.0);
  SlabMesh moved = slab;
  for (std::size_t i = 0; i < moved.positions.size(); ++i) {
    moved.positions[i] = glm::vec3(turn * Vec3(slab.positions[i]) + shift);
    moved.normals[i] = glm::vec3(turn * Vec3(slab.normals[i]));
  }
  const auto mesh = make_slab_array_mesh(moved);
  const std::optional<GlobeFrame> globe = find_globe_frame(*mesh);
  ASSERT_TRUE(globe.has_value());
  EXPECT_NEAR(glm::length(globe->centre - (turn * -slab.origin + shift)), 0.0, 1e-4);

  const std::vector<HullPoints> hulls = decompose_convex(*mesh);
  const DecompositionFigures figures = measure_decomposition(*mesh, hulls, 3000);
  EXPECT_GT(figures.covered_share, 0.999);
  EXPECT_LT(figures.spill_share, 0.05);
}

// A unit cube, wound outwards, with flat normals.
std::shared_ptr<engine::ArrayMesh> cube_mesh() {
  engine::MeshSurface surface;
  const std::array<std::array<int, 4>, 6> faces = {
      {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}}};
  for (const auto& face : faces) {
    const auto corner = [](int i) { return glm::vec3(i & 1, (i >> 1) & 1, (i >> 2) & 1); };
    const glm::vec3 n =
        glm::normalize(glm::cross(corner(face[1]) - corner(face[0]), corner(face[2]) - corner(face[0])));
    for (int k : {0, 1, 2, 0, 2, 3}) {
      surface.positions.push_back(corner(face[static_cast<std::size_t>(k)]));
      surface.normals.push_back(n);
    }
  }
  auto mesh = std::make_shared<engine::ArrayMesh>();
  mesh->set_name("cube");
  mesh->add_surface(std::move(surface));
  return mesh;
}

TEST(DecomposeConvex, TakesHacdForAMeshThatIsNoSlabAndSaysSo) {
  const auto mesh = cube_mesh();
  engine::PrintCapture capture;
  const std::vector<HullPoints> hulls = decompose_convex(*mesh);
  EXPECT_TRUE(
      capture.contains("[tools] warning: decompose_convex: mesh cube is no slab on the globe; using HACD"));
  ASSERT_FALSE(hulls.empty());
  const DecompositionFigures figures = measure_decomposition(*mesh, hulls, 3000);
  EXPECT_GT(figures.covered_share, 0.98);
  EXPECT_LT(figures.spill_share, 0.02);

  EXPECT_TRUE(decompose_convex(engine::ArrayMesh()).empty());
}

}  // namespace
}  // namespace drift::tools

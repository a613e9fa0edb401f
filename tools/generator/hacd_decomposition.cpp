// HACD from Bullet's extras on a welded copy of the mesh: HACD joins
// triangles along shared vertices, and a slab's walls have vertices of their
// own. Needs libHACD (its headers are not warning-clean; see CMakeLists.txt).
#include <HACD/hacdHACD.h>

#include "tools/generator/convex_decomposition.h"
#include "tools/generator/mesh_geometry.h"

namespace drift::tools {

std::vector<HullPoints> decompose_hacd(const engine::ArrayMesh& mesh, const HacdOptions& options) {
  const MeshGeometry geometry = mesh_geometry(mesh);
  const std::vector<std::uint32_t> welded = weld_positions(geometry.positions);
  std::vector<long> compact(geometry.positions.size(), -1);
  std::vector<HACD::Vec3<HACD::Real>> points;
  for (std::size_t i = 0; i < welded.size(); ++i) {
    // Equality marks the first position at its place. With position 3 equal to 1, welded is 0, 1,
    // 2, 1 and compact becomes 0, 1, 2, -1; triangle corners go through welded first, so the -1 is
    // not read.
    if (welded[i] == i) {
      compact[i] = static_cast<long>(points.size());
      const engine::Vec3& p = geometry.positions[i];
      points.emplace_back(p.x, p.y, p.z);
    }
  }
  std::vector<HACD::Vec3<long>> triangles;
  for (const auto& t : geometry.triangles) {
    const long a = compact[welded[t[0]]];
    const long b = compact[welded[t[1]]];
    const long c = compact[welded[t[2]]];
    // Welding can fold two corners of a tiny triangle into one; such a triangle has no area left
    // and is dropped.
    if (a != b && b != c && a != c) {
      triangles.emplace_back(a, b, c);
    }
  }
  if (triangles.empty()) {
    return {};
  }
  HACD::HACD hacd;
  // HACD keeps these pointers rather than copies, so points and triangles must stay alive and
  // unresized until Compute is done.
  hacd.SetPoints(points.data());
  hacd.SetNPoints(points.size());
  hacd.SetTriangles(triangles.data());
  hacd.SetNTriangles(triangles.size());
  hacd.SetCompacityWeight(0.1);
  hacd.SetVolumeWeight(0.0);
  hacd.SetNClusters(static_cast<std::size_t>(options.min_clusters));
  hacd.SetNVerticesPerCH(static_cast<std::size_t>(options.max_hull_vertices));
  hacd.SetConcavity(options.concavity);
  hacd.SetAddExtraDistPoints(false);
  hacd.SetAddNeighboursDistPoints(false);
  hacd.SetAddFacesPoints(false);
  hacd.Compute();

  std::vector<HullPoints> hulls;
  for (std::size_t c = 0; c < hacd.GetNClusters(); ++c) {
    // GetCH fills arrays owned by the caller, so both are sized from the counts first, though only
    // the points are kept. An empty or failed cluster is skipped, so there can be fewer hulls than
    // clusters.
    std::vector<HACD::Vec3<HACD::Real>> hull_points(hacd.GetNPointsCH(c));
    std::vector<HACD::Vec3<long>> hull_triangles(hacd.GetNTrianglesCH(c));
    if (hull_points.empty() || !hacd.GetCH(c, hull_points.data(), hull_triangles.data())) {
      continue;
    }
    HullPoints hull;
    for (const auto& p : hull_points) {
      hull.emplace_back(p.X(), p.Y(), p.Z());
    }
    hulls.push_back(std::move(hull));
  }
  return hulls;
}

}  // namespace drift::tools

// Choosing the decomposition, and finding the globe under a slab. Needs engine/scene.
#include "tools/generator/convex_decomposition.h"

#include <cmath>
#include <map>
#include <tuple>

#include <glm/geometric.hpp>

#include "engine/core/log.h"
#include "tools/generator/mesh_geometry.h"

namespace drift::tools {

namespace {

// Candidates within this distance of each other name the same centre: float meshes agree
// to a few millionths, while candidates from the top surface spread by 20 times the arc.
constexpr double kCentreCell = 1e-4;

using CellKey = std::tuple<long long, long long, long long>;

CellKey cell_of(const engine::Vec3& p) {
  return {std::llround(p.x / kCentreCell), std::llround(p.y / kCentreCell), std::llround(p.z / kCentreCell)};
}

}  // namespace

std::optional<GlobeFrame> find_globe_frame(const engine::ArrayMesh& mesh, double globe_radius) {
  const MeshGeometry geometry = mesh_geometry(mesh);
  if (geometry.normals.empty() || geometry.triangles.empty()) {
    return std::nullopt;
  }
  // A bottom vertex lies on the globe with its normal pointing at the centre, so every
  // bottom vertex names the same point; the most named point is the centre.
  std::vector<engine::Vec3> candidates;
  std::map<CellKey, int> counts;
  for (std::size_t i = 0; i < geometry.positions.size(); ++i) {
    const double length = glm::length(geometry.normals[i]);
    if (length < 0.5) {
      continue;
    }
    candidates.push_back(geometry.positions[i] + globe_radius * geometry.normals[i] / length);
    ++counts[cell_of(candidates.back())];
  }
  int best_count = 0;
  CellKey best{};
  for (const auto& [key, count] : counts) {
    int around = 0;
    for (long long dx = -1; dx <= 1; ++dx) {
      for (long long dy = -1; dy <= 1; ++dy) {
        for (long long dz = -1; dz <= 1; ++dz) {
          const auto found =
              counts.find({std::get<0>(key) + dx, std::get<1>(key) + dy, std::get<2>(key) + dz});
          around += found == counts.end() ? 0 : found->second;
        }
      }
    }
    if (around > best_count) {
      best_count = around;
      best = key;
    }
  }
  const engine::Vec3 cell_centre =
      kCentreCell * engine::Vec3(std::get<0>(best), std::get<1>(best), std::get<2>(best));
  engine::Vec3 sum(0.0);
  int agreeing = 0;
  for (const engine::Vec3& c : candidates) {
    if (glm::length(c - cell_centre) <= 2.0 * kCentreCell) {
      sum += c;
      ++agreeing;
    }
  }
  // A slab has as many bottom vertices as top ones; walls have four per coast edge.
  if (agreeing < 3 || agreeing * 20 < static_cast<int>(candidates.size())) {
    return std::nullopt;
  }
  return GlobeFrame{sum / static_cast<double>(agreeing), globe_radius};
}

std::vector<HullPoints> decompose_convex(const engine::ArrayMesh& mesh) {
  if (mesh_geometry(mesh).triangles.empty()) {
    return {};
  }
  if (const std::optional<GlobeFrame> globe = find_globe_frame(mesh)) {
    if (std::optional<std::vector<HullPoints>> patches = decompose_slab_patches(mesh, *globe)) {
      return std::move(*patches);
    }
  } else {
    engine::log_warning("tools", "decompose_convex: mesh ", mesh.name(),
                        " is no slab on the globe; using HACD");
  }
  return decompose_hacd(mesh);
}

}  // namespace drift::tools

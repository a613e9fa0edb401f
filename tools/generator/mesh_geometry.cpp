// Mesh surfaces to double triangle lists. Needs engine/scene.
#include "tools/generator/mesh_geometry.h"

#include <cmath>
#include <map>
#include <tuple>

namespace drift::tools {

MeshGeometry mesh_geometry(const engine::ArrayMesh& mesh) {
  MeshGeometry out;
  bool all_normals = true;
  for (int s = 0; s < mesh.surface_count(); ++s) {
    const engine::MeshSurface& surface = mesh.surface(s);
    if (surface.primitive != engine::PrimitiveType::Triangles) {
      continue;
    }
    // Indices count from the start of their own surface; after 100 earlier positions, index 5
    // becomes 105.
    const auto base = static_cast<std::uint32_t>(out.positions.size());
    for (const glm::vec3& p : surface.positions) {
      out.positions.emplace_back(p);
    }
    all_normals = all_normals && surface.normals.size() == surface.positions.size();
    for (const glm::vec3& n : surface.normals) {
      out.normals.emplace_back(n);
    }
    // Without indices the positions are taken three at a time. Leftover corners are ignored: 8
    // give triangles 0 to 2 and 3 to 5.
    const std::size_t corners = surface.indices.empty() ? surface.positions.size() : surface.indices.size();
    for (std::size_t i = 0; i + 2 < corners; i += 3) {
      std::array<std::uint32_t, 3> t{};
      for (std::size_t k = 0; k < 3; ++k) {
        t[k] = base + (surface.indices.empty() ? static_cast<std::uint32_t>(i + k) : surface.indices[i + k]);
      }
      out.triangles.push_back(t);
    }
  }
  // A surface without matching normals would shift the pairing for those after it, so all are
  // dropped, and find_globe_frame then returns nothing.
  if (!all_normals) {
    out.normals.clear();
  }
  return out;
}

std::vector<std::uint32_t> weld_positions(const std::vector<engine::Vec3>& positions) {
  constexpr double kGrid = 1e-6;
  std::map<std::tuple<long long, long long, long long>, std::uint32_t> first;
  std::vector<std::uint32_t> out(positions.size());
  for (std::size_t i = 0; i < positions.size(); ++i) {
    const engine::Vec3& p = positions[i];
    const auto key =
        std::make_tuple(std::llround(p.x / kGrid), std::llround(p.y / kGrid), std::llround(p.z / kGrid));
    // emplace leaves an existing entry alone, so positions A, B, A give 0, 1, 0. The index stored
    // for a place maps to itself, which decompose_hacd relies on to pick one position per place.
    out[i] = first.emplace(key, static_cast<std::uint32_t>(i)).first->second;
  }
  return out;
}

std::vector<engine::Vec3> mesh_points(const engine::ArrayMesh& mesh) {
  std::vector<engine::Vec3> out;
  for (int s = 0; s < mesh.surface_count(); ++s) {
    // Surfaces are not filtered by primitive here, so indices into this list can differ from those
    // in MeshGeometry.
    for (const glm::vec3& p : mesh.surface(s).positions) {
      out.emplace_back(p);
    }
  }
  return out;
}

}  // namespace drift::tools

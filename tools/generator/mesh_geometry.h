// A mesh's triangles as plain doubles, every triangle surface in one list,
// for the decompositions and their measures. Needs engine/scene.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/math/basis.h"
#include "engine/scene/mesh.h"

namespace drift::tools {

struct MeshGeometry {
  std::vector<engine::Vec3> positions;
  std::vector<engine::Vec3> normals;  // one per position, or empty when a surface has none
  std::vector<std::array<std::uint32_t, 3>> triangles;
};

// The triangle surfaces of the mesh (point surfaces are left out).
MeshGeometry mesh_geometry(const engine::ArrayMesh& mesh);

// Per position, the index of the first position at the same place (within 1e-6), so
// triangles that share a corner but not a vertex can be joined.
std::vector<std::uint32_t> weld_positions(const std::vector<engine::Vec3>& positions);

// Every position of every surface, triangles and points alike.
std::vector<engine::Vec3> mesh_points(const engine::ArrayMesh& mesh);

}  // namespace drift::tools

// Slab meshes to engine nodes. Needs engine/scene.
#include "tools/geo/slab_node.h"

#include <cassert>
#include <utility>

namespace drift::tools {

namespace {

// Vertices [begin, end) of a slab's array, as a surface's own array.
template <typename T>
std::vector<T> part(const std::vector<T>& all, std::size_t begin, std::size_t end) {
  return {all.begin() + static_cast<std::ptrdiff_t>(begin), all.begin() + static_cast<std::ptrdiff_t>(end)};
}

}  // namespace

std::shared_ptr<engine::ArrayMesh> make_slab_array_mesh(const SlabMesh& slab) {
  const std::size_t walls_from = slab.first_wall_vertex;
  const std::size_t wall_indices_from = slab.first_wall_index;
  // The code below splits the arrays at these two offsets, and wall_colors is copied whole, so it
  // must hold exactly one colour for each vertex from walls_from on.
  assert(walls_from <= slab.positions.size() && wall_indices_from <= slab.indices.size() &&
         slab.wall_colors.size() == slab.positions.size() - walls_from && "a slab's walls come last");
  auto mesh = std::make_shared<engine::ArrayMesh>();
  mesh->set_name(slab.name);

  engine::MeshSurface land;
  land.positions = part(slab.positions, 0, walls_from);
  land.normals = part(slab.normals, 0, walls_from);
  land.uvs = part(slab.uvs, 0, walls_from);
  land.indices = part(slab.indices, 0, wall_indices_from);
  land.name = slab.name;
  // Land goes in before the walls so that the order matches kSlabLandSurface and kSlabWallSurface,
  // the indices set_slab_materials uses.
  mesh->add_surface(std::move(land));

  engine::MeshSurface walls;
  walls.positions = part(slab.positions, walls_from, slab.positions.size());
  walls.normals = part(slab.normals, walls_from, slab.normals.size());
  walls.colors = slab.wall_colors;
  walls.indices.reserve(slab.indices.size() - wall_indices_from);
  for (std::size_t i = wall_indices_from; i < slab.indices.size(); ++i) {
    // Wall indices count from the start of the slab's shared arrays, but this surface has its own,
    // so they shift down: with walls_from at 100, index 103 becomes 3. A wall triangle must not
    // use a land vertex, whose index would wrap round below zero.
    walls.indices.push_back(slab.indices[i] - static_cast<std::uint32_t>(walls_from));
  }
  walls.name = slab.name + "_walls";
  mesh->add_surface(std::move(walls));
  return mesh;
}

std::unique_ptr<engine::MeshInstance3D> make_slab_node(const SlabMesh& slab) {
  auto node = std::make_unique<engine::MeshInstance3D>(slab.name);
  node->set_mesh(make_slab_array_mesh(slab));
  // The vertices are relative to the slab's origin, so the node's position is what puts them in
  // place in the world.
  node->set_position(slab.origin);
  return node;
}

void set_slab_materials(engine::ArrayMesh& mesh, const SlabMaterials& materials) {
  if (materials.land) {
    mesh.surface_set_material(kSlabLandSurface, materials.land);
  }
  if (materials.rock) {
    mesh.surface_set_material(kSlabWallSurface, materials.rock);
  }
}

}  // namespace drift::tools

// A slab mesh as an engine mesh node, ready to save in a scene: named after
// its body, placed at the mesh origin, with two triangle surfaces: the land
// (the top in the Earth image, and the bottom) first, then the coastal walls
// in their rock colours. The scene stages give each its material. Needs
// engine/scene.
#pragma once

#include <memory>

#include "engine/scene/material.h"
#include "engine/scene/mesh_instance_3d.h"
#include "tools/geo/slab_mesh.h"

namespace drift::tools {

// The surfaces of a slab's engine mesh.
inline constexpr int kSlabLandSurface = 0;
inline constexpr int kSlabWallSurface = 1;

// What a slab is drawn with: the land image on its top, rock on its walls.
struct SlabMaterials {
  std::shared_ptr<engine::Material> land;
  std::shared_ptr<engine::Material> rock;
};

// The engine mesh of the slab: the land surface with its positions, normals, uvs and
// indices, then the wall surface with positions, normals and colours (no uvs: the rock
// is no image).
std::shared_ptr<engine::ArrayMesh> make_slab_array_mesh(const SlabMesh& slab);

// A MeshInstance3D named after the body, at the slab's origin, showing its mesh.
std::unique_ptr<engine::MeshInstance3D> make_slab_node(const SlabMesh& slab);

// Puts the land and the rock material on a slab mesh's surfaces; a material left
// empty leaves its surface as it was.
void set_slab_materials(engine::ArrayMesh& mesh, const SlabMaterials& materials);

}  // namespace drift::tools

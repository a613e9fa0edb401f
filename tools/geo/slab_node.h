// A slab mesh as an engine mesh node, ready to save in a scene: named after
// its body, placed at the mesh origin, one triangle surface. Needs
// engine/scene.
#pragma once

#include <memory>

#include "engine/scene/mesh_instance_3d.h"
#include "tools/geo/slab_mesh.h"

namespace drift::tools {

// The engine mesh of the slab: one surface with its positions, normals, uvs and indices.
std::shared_ptr<engine::ArrayMesh> make_slab_array_mesh(const SlabMesh& slab);

// A MeshInstance3D named after the body, at the slab's origin, showing its mesh.
std::unique_ptr<engine::MeshInstance3D> make_slab_node(const SlabMesh& slab);

}  // namespace drift::tools

// Slab meshes to engine nodes. Needs engine/scene.
#include "tools/geo/slab_node.h"

#include <utility>

namespace drift::tools {

std::shared_ptr<engine::ArrayMesh> make_slab_array_mesh(const SlabMesh& slab) {
  auto mesh = std::make_shared<engine::ArrayMesh>();
  mesh->set_name(slab.name);
  engine::MeshSurface surface;
  surface.positions = slab.positions;
  surface.normals = slab.normals;
  surface.uvs = slab.uvs;
  surface.indices = slab.indices;
  surface.name = slab.name;
  mesh->add_surface(std::move(surface));
  return mesh;
}

std::unique_ptr<engine::MeshInstance3D> make_slab_node(const SlabMesh& slab) {
  auto node = std::make_unique<engine::MeshInstance3D>(slab.name);
  node->set_mesh(make_slab_array_mesh(slab));
  node->set_position(slab.origin);
  return node;
}

}  // namespace drift::tools

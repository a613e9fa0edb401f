// Ghost meshes and marker scenes. Needs engine/scene.
#include "tools/world/marker_scene.h"

#include <utility>

#include "engine/scene/mesh_instance_3d.h"
#include "tools/world/world_materials.h"
#include "universe/ghost_mesh.h"

namespace drift::tools {

std::unique_ptr<engine::Node3D> make_marker_scene(const BodyGeometry& geometry,
                                                  const std::shared_ptr<engine::Material>& material) {
  auto root = std::make_unique<engine::Node3D>(geometry.name + "_marker_scene");
  auto* ghost = root->make_child<engine::MeshInstance3D>(geometry.name + "_marker");
  // The world gives the ghost its recorded pose; here it lies where the body does.
  ghost->set_transform(geometry.frame);
  ghost->set_mesh(
      drift::make_ghost_mesh(*geometry.mesh, geometry.frame.xform_inv(engine::Vec3(0.0)), material));
  return root;
}

}  // namespace drift::tools

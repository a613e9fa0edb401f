// Ghost meshes and marker scenes. Needs engine/scene.
#include "tools/world/marker_scene.h"

#include <cmath>
#include <utility>

#include <glm/geometric.hpp>

#include "engine/scene/mesh_instance_3d.h"
#include "tools/world/world_materials.h"

namespace drift::tools {

namespace {

// A wall faces out to sea, across the radius; tops and bottoms face along it.
bool is_wall(const glm::vec3& normal, const glm::dvec3& radial) {
  return std::abs(glm::dot(glm::dvec3(normal), radial)) < 0.5;
}

}  // namespace

std::shared_ptr<engine::ArrayMesh> make_ghost_mesh(const engine::ArrayMesh& slab, engine::Vec3 globe_centre,
                                                   const std::shared_ptr<engine::Material>& material) {
  auto ghost = std::make_shared<engine::ArrayMesh>();
  ghost->set_name(slab.name() + "_marker");
  for (int s = 0; s < slab.surface_count(); ++s) {
    engine::MeshSurface surface = slab.surface(s);
    surface.colors.assign(surface.positions.size(), glm::vec4(0.0f));
    for (std::size_t i = 0; i < surface.positions.size(); ++i) {
      const glm::dvec3 radial = glm::normalize(glm::dvec3(surface.positions[i]) - globe_centre);
      // The walls are the coast; the top keeps one colour, since a small island's top
      // has no vertex off the coast to fade a rim into.
      const bool rim = !surface.normals.empty() && is_wall(surface.normals[i], radial);
      const engine::LinearColor c = rim ? kGhostRimColor : kGhostColor;
      surface.colors[i] = glm::vec4(c.r, c.g, c.b, c.a);
      surface.positions[i] = glm::vec3(glm::dvec3(surface.positions[i]) + kGhostLift * radial);
    }
    surface.material = material;
    surface.name = ghost->name();
    ghost->add_surface(std::move(surface));
  }
  return ghost;
}

std::unique_ptr<engine::Node3D> make_marker_scene(const BodyGeometry& geometry,
                                                  const std::shared_ptr<engine::Material>& material) {
  auto root = std::make_unique<engine::Node3D>(geometry.name + "_marker_scene");
  auto* ghost = root->make_child<engine::MeshInstance3D>(geometry.name + "_marker");
  // The world gives the ghost its recorded pose; here it lies where the body does.
  ghost->set_transform(geometry.frame);
  ghost->set_mesh(make_ghost_mesh(*geometry.mesh, geometry.frame.xform_inv(engine::Vec3(0.0)), material));
  return root;
}

}  // namespace drift::tools

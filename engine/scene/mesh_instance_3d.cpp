/*
 * Pairs a shared mesh with a per-node list of override materials, one slot per surface as counted
 * when the mesh is set. An empty slot means no override, and get_active_material then falls back
 * to the mesh's own material.
 */
#include "engine/scene/mesh_instance_3d.h"

#include <utility>

#include "engine/core/log.h"

namespace engine {

MeshInstance3D::MeshInstance3D(std::string name) : Node3D(std::move(name)) {}

void MeshInstance3D::set_mesh(std::shared_ptr<ArrayMesh> mesh) {
  mesh_ = std::move(mesh);
  // Going from 3 surfaces to 2 drops the last override, new slots start null, and a null mesh
  // drops them all.
  overrides_.resize(mesh_ ? static_cast<std::size_t>(mesh_->surface_count()) : 0);
}

void MeshInstance3D::set_surface_override_material(int surface, std::shared_ptr<Material> material) {
  if (surface < 0 || surface >= get_surface_override_material_count()) {
    log_warning("scene", "MeshInstance3D ", path(), ": no surface ", std::to_string(surface), " to override");
    return;
  }
  overrides_[static_cast<std::size_t>(surface)] = std::move(material);
}

std::shared_ptr<Material> MeshInstance3D::get_surface_override_material(int surface) const {
  if (surface < 0 || surface >= get_surface_override_material_count())
    return nullptr;
  return overrides_[static_cast<std::size_t>(surface)];
}

std::shared_ptr<Material> MeshInstance3D::get_active_material(int surface) const {
  if (auto m = get_surface_override_material(surface))
    return m;
  // The index is checked against the mesh itself, because ArrayMesh::surface only asserts its
  // range.
  if (!mesh_ || surface < 0 || surface >= mesh_->surface_count())
    return nullptr;
  return mesh_->surface(surface).material;
}

}  // namespace engine

// MeshInstance3D: a Node3D that shows an ArrayMesh. Each surface may carry
// an override material that wins over the mesh's own, so one shared mesh can
// be drawn differently per node (ghost markers use this). Data only; the
// renderer finds these nodes by walking the tree.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/mesh.h"
#include "engine/scene/node_3d.h"

namespace engine {

class MeshInstance3D : public Node3D {
 public:
  explicit MeshInstance3D(std::string name = "MeshInstance3D");

  // The mesh shown, or null.
  const std::shared_ptr<ArrayMesh>& mesh() const { return mesh_; }
  // Overrides already set stay on the surfaces that still exist.
  void set_mesh(std::shared_ptr<ArrayMesh> mesh);

  // One slot per surface of the mesh.
  int get_surface_override_material_count() const { return static_cast<int>(overrides_.size()); }
  // Sets (or with nullptr clears) the override of a surface; a surface that
  // does not exist prints a line and nothing changes.
  void set_surface_override_material(int surface, std::shared_ptr<Material> material);
  // The override of a surface, or nullptr.
  std::shared_ptr<Material> get_surface_override_material(int surface) const;
  // What the surface is drawn with: its override, else the mesh's material, else nullptr.
  std::shared_ptr<Material> get_active_material(int surface) const;

 private:
  std::shared_ptr<ArrayMesh> mesh_;
  std::vector<std::shared_ptr<Material>> overrides_;
};

}  // namespace engine

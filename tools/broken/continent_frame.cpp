// The continents' shared frame and mass. Needs glm and the geography stage.
#include "tools/broken/continent_frame.h"

#include <cmath>

#include <glm/geometric.hpp>

#include "tools/geo/slab_node.h"
#include "tools/geo/sphere.h"

namespace drift::tools {

engine::Transform continent_frame(const SlabMesh& whole) {
  const glm::dvec3 up = glm::normalize(whole.origin);
  const glm::dvec3 north = north_at(up);
  return engine::Transform(engine::Basis(glm::cross(up, north), up, north), whole.origin);
}

double continent_mass(double area_km2) {
  return std::round(100.0 * (1.0 + 5.0 * area_km2 / kMassReferenceAreaKm2)) / 100.0;
}

std::unique_ptr<engine::MeshInstance3D> make_slab_node_in_frame(const SlabMesh& slab,
                                                                const engine::Transform& frame) {
  // The frame is a rotation, so its transpose takes world directions into it.
  const engine::Basis to_frame = frame.basis.transposed();
  SlabMesh local = slab;
  local.origin = to_frame * (slab.origin - frame.origin);
  for (glm::vec3& position : local.positions) {
    position = glm::vec3(to_frame * glm::dvec3(position));
  }
  for (glm::vec3& normal : local.normals) {
    normal = glm::vec3(glm::normalize(to_frame * glm::dvec3(normal)));
  }
  return make_slab_node(local);
}

}  // namespace drift::tools

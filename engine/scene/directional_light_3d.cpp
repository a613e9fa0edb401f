/*
 * Limits the light's energy to finite, non-negative values and derives its world direction from
 * the node's global transform.
 */
#include "engine/scene/directional_light_3d.h"

#include <cmath>
#include <utility>

#include "engine/core/log.h"

namespace engine {

DirectionalLight3D::DirectionalLight3D(std::string name) : Node3D(std::move(name)) {}

void DirectionalLight3D::set_light_energy(double energy) {
  if (!std::isfinite(energy) || energy < 0) {
    log_warning("scene", "DirectionalLight3D ", path(), ": light energy ", std::to_string(energy),
                " refused, using 0");
    energy = 0;
  }
  energy_ = energy;
}

Vec3 DirectionalLight3D::direction() const {
  const Vec3 z = global_transform().basis.z();
  const double len = glm::length(z);
  // A zero-length axis cannot be normalised, so a fixed unit vector stands in for it.
  return len > 0 ? -z / len : Vec3(0, 0, -1);
}

}  // namespace engine

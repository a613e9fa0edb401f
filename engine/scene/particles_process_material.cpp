/*
 * Brings setter input into the form emission works with: a direction of unit length, a spread
 * within range and pairs ordered low to high. Ramps sit in a vector that is searched linearly by
 * name and keeps the order in which names were first set.
 */
#include "engine/scene/particles_process_material.h"

#include <algorithm>

#include "engine/core/log.h"

namespace engine {

void ParticleProcessMaterial::set_direction(Vec3 direction) {
  // This is the squared length, so vectors shorter than 1e-12 count as zero; normalising one would
  // divide by almost nothing.
  if (glm::dot(direction, direction) < 1e-24) {
    log_warning("scene", "ParticleProcessMaterial: a zero direction is ignored");
    return;
  }
  direction_ = glm::normalize(direction);
}

void ParticleProcessMaterial::set_spread(double degrees) {
  spread_degrees_ = std::clamp(degrees, 0.0, 180.0);
}

void ParticleProcessMaterial::set_initial_velocity(double min_speed, double max_speed) {
  velocity_min_ = std::min(min_speed, max_speed);
  velocity_max_ = std::max(min_speed, max_speed);
}

void ParticleProcessMaterial::set_scale_range(double min_scale, double max_scale) {
  scale_min_ = std::min(min_scale, max_scale);
  scale_max_ = std::max(min_scale, max_scale);
}

const Gradient* ParticleProcessMaterial::find(std::string_view name) const {
  for (const auto& [n, g] : gradients_) {
    if (n == name)
      return &g;
  }
  return nullptr;
}

bool ParticleProcessMaterial::has_gradient(std::string_view name) const {
  return find(name) != nullptr;
}

Gradient ParticleProcessMaterial::gradient(std::string_view name) const {
  if (const Gradient* g = find(name))
    return *g;
  log_warning("scene", "ParticleProcessMaterial: no gradient \"", std::string(name), "\"");
  return Gradient();
}

// A replaced ramp keeps its place in the vector, so the ramp that color_ramp() falls back on stays
// the same.
void ParticleProcessMaterial::set_gradient(std::string_view name, Gradient gradient) {
  for (auto& [n, g] : gradients_) {
    if (n == name) {
      g = std::move(gradient);
      return;
    }
  }
  gradients_.emplace_back(std::string(name), std::move(gradient));
}

std::vector<std::string> ParticleProcessMaterial::gradient_names() const {
  std::vector<std::string> out;
  out.reserve(gradients_.size());
  for (const auto& entry : gradients_)
    out.push_back(entry.first);
  return out;
}

// The pointer leads into gradients_, so adding a ramp under a new name may reallocate the vector
// and leave it dangling; fetch it again after such a change.
const Gradient* ParticleProcessMaterial::color_ramp() const {
  if (const Gradient* g = find(kColorRampName))
    return g;
  return gradients_.empty() ? nullptr : &gradients_.front().second;
}

}  // namespace engine

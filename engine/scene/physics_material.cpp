/*
 * Checks new surface values and emits the signal only when the stored value really changes,
 * sparing listeners needless updates.
 */
#include "engine/scene/physics_material.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"

namespace engine {

void PhysicsMaterial::set_friction(double friction) {
  // NaN compares false with everything, so the sign test alone would let it through.
  if (!std::isfinite(friction) || friction < 0) {
    log_warning("scene", "PhysicsMaterial ", name_, ": friction ", std::to_string(friction),
                " ignored (must be >= 0)");
    return;
  }
  if (friction == friction_)
    return;
  friction_ = friction;
  changed.emit();
}

void PhysicsMaterial::set_bounce(double bounce) {
  if (!std::isfinite(bounce)) {
    log_warning("scene", "PhysicsMaterial ", name_, ": bounce is not a number, ignored");
    return;
  }
  if (bounce < 0 || bounce > 1) {
    log_warning("scene", "PhysicsMaterial ", name_, ": bounce ", std::to_string(bounce),
                " clamped to [0, 1]");
    bounce = std::clamp(bounce, 0.0, 1.0);
  }
  // Compared after clamping: setting 3 on a material already at 1 logs a line but emits nothing.
  if (bounce == bounce_)
    return;
  bounce_ = bounce;
  changed.emit();
}

}  // namespace engine

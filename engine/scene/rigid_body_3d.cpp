/*
 * Holds a body's mode, mass, damping and velocities, and keeps them in step with the physics
 * server. Settings are stored here, then announced through params_changed(), and physics_params()
 * reports them. Velocities have two homes: the server while there is one, the fields here
 * otherwise. The two registration hooks carry them across, and static mode reads as zero and
 * refuses changes.
 */
#include "engine/scene/rigid_body_3d.h"

#include <cmath>
#include <utility>

#include "engine/core/log.h"
#include "engine/scene/physics_server.h"

namespace engine {

RigidBody3D::RigidBody3D(std::string name) : PhysicsBody3D(std::move(name)) {}

void RigidBody3D::set_mode(Mode mode) {
  if (mode == mode_)
    return;
  // Stored before params_changed(), because physics_params() derives its dynamic flag from the
  // mode.
  mode_ = mode;
  // Either way the body starts the new mode at rest.
  linear_velocity_ = Vec3(0.0);
  angular_velocity_ = Vec3(0.0);
  params_changed();
}

void RigidBody3D::set_mass(double mass) {
  // Written as a negated test so that NaN, which fails every comparison, is refused too;
  // isfinite() then stops infinity.
  if (!(mass > 0) || !std::isfinite(mass)) {
    log_warning("scene", "RigidBody3D ", name(), ": mass ", std::to_string(mass), " ignored (must be > 0)");
    return;
  }
  if (mass == mass_)
    return;
  mass_ = mass;
  params_changed();
}

void RigidBody3D::set_linear_damp(double damp) {
  // Unlike mass, zero is accepted here: it means the motion is not damped.
  if (!(damp >= 0) || !std::isfinite(damp)) {
    log_warning("scene", "RigidBody3D ", name(), ": linear damp ", std::to_string(damp),
                " ignored (must be >= 0)");
    return;
  }
  linear_damp_ = damp;
  params_changed();
}

void RigidBody3D::set_angular_damp(double damp) {
  if (!(damp >= 0) || !std::isfinite(damp)) {
    log_warning("scene", "RigidBody3D ", name(), ": angular damp ", std::to_string(damp),
                " ignored (must be >= 0)");
    return;
  }
  angular_damp_ = damp;
  params_changed();
}

void RigidBody3D::apply_central_impulse(Vec3 impulse) {
  // Without a server the impulse is dropped, not stored for later; the handle has meaning only to
  // a server.
  if (is_static() || !server())
    return;
  server()->body_apply_central_impulse(handle(), impulse);
}

void RigidBody3D::apply_torque(Vec3 torque) {
  if (is_static() || !server())
    return;
  server()->body_apply_torque(handle(), torque);
}

void RigidBody3D::apply_torque_impulse(Vec3 impulse) {
  if (is_static() || !server())
    return;
  server()->body_apply_torque_impulse(handle(), impulse);
}

Vec3 RigidBody3D::linear_velocity() const {
  if (is_static())
    return Vec3(0.0);
  // While there is a server the field may be out of date, since set_linear_velocity() then writes
  // to the server alone.
  return server() ? server()->body_linear_velocity(handle()) : linear_velocity_;
}

void RigidBody3D::set_linear_velocity(Vec3 velocity) {
  if (is_static())
    return;
  if (server()) {
    server()->body_set_linear_velocity(handle(), velocity);
  } else {
    linear_velocity_ = velocity;
  }
}

Vec3 RigidBody3D::angular_velocity() const {
  if (is_static())
    return Vec3(0.0);
  return server() ? server()->body_angular_velocity(handle()) : angular_velocity_;
}

void RigidBody3D::set_angular_velocity(Vec3 velocity) {
  if (is_static())
    return;
  if (server()) {
    server()->body_set_angular_velocity(handle(), velocity);
  } else {
    angular_velocity_ = velocity;
  }
}

void RigidBody3D::set_max_contacts_reported(int count) {
  if (count < 0) {
    log_warning("scene", "RigidBody3D ", name(), ": max contacts reported ", std::to_string(count),
                " taken as 0");
    count = 0;
  }
  // Zero switches reporting off even with the monitor on, as reports_contacts() needs both.
  max_contacts_reported_ = count;
}

PhysicsBodyParams RigidBody3D::physics_params() const {
  // The base class fills in the shared values first; only the fields set below are this class's
  // own.
  PhysicsBodyParams p = PhysicsBody3D::physics_params();
  p.dynamic = !is_static();
  p.mass = mass_;
  p.linear_damp = linear_damp_;
  p.angular_damp = angular_damp_;
  return p;
}

void RigidBody3D::on_physics_registered() {
  if (is_static())
    return;
  // Hands over velocities set or kept while outside, which the server has not seen.
  server()->body_set_linear_velocity(handle(), linear_velocity_);
  server()->body_set_angular_velocity(handle(), angular_velocity_);
}

void RigidBody3D::on_physics_unregistering() {
  // Keep the motion so a body that leaves and comes back carries on as it was.
  if (is_static())
    return;
  // Read while the handle still names a simulated body; on_physics_registered() gives these values
  // back on return.
  linear_velocity_ = server()->body_linear_velocity(handle());
  angular_velocity_ = server()->body_angular_velocity(handle());
}

}  // namespace engine

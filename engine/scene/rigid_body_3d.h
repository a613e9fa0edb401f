// RigidBody3D: a body moved by the simulation (a piece), or held in place in
// static mode. Modes switch at any time: static holds the body exactly where
// it is (its velocities drop to zero, impulses and torques are ignored); back
// to rigid the simulation resumes from that pose at rest.
//
// Contact monitoring: with the monitor on and max_contacts_reported > 0,
// body_shape_entered fires once when a shape of another body starts touching
// one of this body's shapes, and body_shape_exited once when that pair stops
// touching. Arguments: the other body's body_id, the other body (null in an
// exit when the other body has left the world), the other body's shape index
// and this body's shape index. At most max_contacts_reported pairs are
// tracked at once; pairs already reported keep their place.
//
// Needs PhysicsBody3D and the PhysicsServer of the tree. Outside a physics
// world the velocities are kept here and impulses are dropped.
#pragma once

#include <cstdint>
#include <string>

#include "engine/scene/physics_body_3d.h"

namespace engine {

class RigidBody3D : public PhysicsBody3D {
 public:
  enum class Mode { Rigid, Static };

  static constexpr double kDefaultDamp = 0.1;

  explicit RigidBody3D(std::string name = "RigidBody3D");

  Mode mode() const { return mode_; }
  void set_mode(Mode mode);

  // Mass in the simulation's units; a value that is not positive prints a line and is ignored.
  double mass() const { return mass_; }
  void set_mass(double mass);

  // Damping: the share of the velocity lost per second (each tick it scales by
  // 1 − damp · Δt, never below 0). Negative values print a line and are ignored.
  double linear_damp() const { return linear_damp_; }
  void set_linear_damp(double damp);
  double angular_damp() const { return angular_damp_; }
  void set_angular_damp(double damp);

  // Changes the velocity by impulse / mass at once (nothing in static mode).
  void apply_central_impulse(Vec3 impulse);
  // A torque that acts during the next physics step only (nothing in static mode).
  void apply_torque(Vec3 torque);
  // Changes the angular velocity by the inverse inertia times the impulse at once.
  void apply_torque_impulse(Vec3 impulse);

  Vec3 linear_velocity() const;
  // Ignored in static mode.
  void set_linear_velocity(Vec3 velocity);
  // Radians per second about the world axes.
  Vec3 angular_velocity() const;
  void set_angular_velocity(Vec3 velocity);

  // ---- contact reporting (see the header comment)
  bool is_contact_monitor_enabled() const { return contact_monitor_; }
  void set_contact_monitor(bool on) { contact_monitor_ = on; }
  int max_contacts_reported() const { return max_contacts_reported_; }
  // A negative count prints a line and is taken as 0.
  void set_max_contacts_reported(int count);
  // True when contacts are reported at all (monitor on, count above 0).
  bool reports_contacts() const { return contact_monitor_ && max_contacts_reported_ > 0; }

  Signal<std::uint64_t, Node*, int, int> body_shape_entered;
  Signal<std::uint64_t, Node*, int, int> body_shape_exited;

  PhysicsBodyParams physics_params() const override;

 protected:
  void on_physics_registered() override;
  void on_physics_unregistering() override;

 private:
  bool is_static() const { return mode_ == Mode::Static; }

  Mode mode_ = Mode::Rigid;
  double mass_ = 1.0;
  double linear_damp_ = kDefaultDamp;
  double angular_damp_ = kDefaultDamp;
  // Used while outside a physics world.
  Vec3 linear_velocity_{0.0};
  Vec3 angular_velocity_{0.0};
  bool contact_monitor_ = false;
  int max_contacts_reported_ = 0;
};

}  // namespace engine

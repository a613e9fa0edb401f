// PhysicsMaterial: the surface of a body (friction, bounce), shared by any
// number of bodies. Bodies listen to `changed`, so raising an island's
// friction on its material reaches the simulation at once. Needs only the core.
#pragma once

#include <string>

#include "engine/core/signal.h"

namespace engine {

class PhysicsMaterial {
 public:
  static constexpr double kDefaultFriction = 1.0;
  static constexpr double kDefaultBounce = 0.0;

  explicit PhysicsMaterial(std::string name = "PhysicsMaterial") : name_(std::move(name)) {}
  PhysicsMaterial(const PhysicsMaterial&) = delete;
  PhysicsMaterial& operator=(const PhysicsMaterial&) = delete;

  const std::string& name() const { return name_; }

  // Coulomb friction, 0 (ice) and up; two surfaces in contact grip with the lower of their two.
  double friction() const { return friction_; }
  // A negative or non-finite value prints a line and is ignored.
  void set_friction(double friction);

  // Restitution from 0 (no bounce) to 1 (elastic); other values print a line and are clamped.
  double bounce() const { return bounce_; }
  void set_bounce(double bounce);

  // Emitted after friction or bounce changed.
  Signal<> changed;

 private:
  std::string name_;
  double friction_ = kDefaultFriction;
  double bounce_ = kDefaultBounce;
};

}  // namespace engine

// ParticleProcessMaterial: how an emitter's particles start and change over
// their life — the initial velocity cone, a constant acceleration, the scale
// over life and the colour ramps, which it holds by name so game code can
// read and rewrite a ramp ("Smoke_color_ramp", "emission_color_ramp", ...).
// The particle colour follows the ramp named "Smoke_color_ramp", or the first
// ramp when there is none of that name. A plain copyable value; directions
// are in the emitter's own frame.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/math/basis.h"
#include "engine/scene/gradient.h"
#include "engine/scene/linear_color.h"
#include "engine/scene/particles_curve.h"

namespace engine {

class ParticleProcessMaterial {
 public:
  // The ramp that colours the particles over their life, when present.
  static constexpr std::string_view kColorRampName = "Smoke_color_ramp";

  ParticleProcessMaterial() = default;

  // ---- initial velocity: a direction inside a cone round `direction`
  Vec3 direction() const { return direction_; }
  // A zero vector prints one line and is ignored.
  void set_direction(Vec3 direction);
  // Half-angle of the cone in degrees, clamped to [0, 180] (180: every direction).
  double spread() const { return spread_degrees_; }
  void set_spread(double degrees);
  double initial_velocity_min() const { return velocity_min_; }
  double initial_velocity_max() const { return velocity_max_; }
  // Speeds are drawn uniformly between the two; a reversed pair is swapped.
  void set_initial_velocity(double min_speed, double max_speed);

  // ---- motion: a constant acceleration (none unless set)
  Vec3 gravity() const { return gravity_; }
  void set_gravity(Vec3 acceleration) { gravity_ = acceleration; }

  // ---- size: a random base scale times the curve sampled at the life fraction
  double scale_min() const { return scale_min_; }
  double scale_max() const { return scale_max_; }
  void set_scale_range(double min_scale, double max_scale);
  const Curve& scale_curve() const { return scale_curve_; }
  void set_scale_curve(Curve curve) { scale_curve_ = std::move(curve); }

  // ---- colour: the base colour times the colour ramp
  LinearColor color() const { return color_; }
  void set_color(LinearColor c) { color_ = c; }

  // ---- gradients by name, in the order first set
  bool has_gradient(std::string_view name) const;
  // A copy of the named ramp; an unknown name prints one line and gives an empty ramp.
  Gradient gradient(std::string_view name) const;
  // Replaces the ramp of that name, or adds it after the others.
  void set_gradient(std::string_view name, Gradient gradient);
  std::vector<std::string> gradient_names() const;
  // "Smoke_color_ramp" if present, else the first ramp, else null.
  const Gradient* color_ramp() const;

 private:
  const Gradient* find(std::string_view name) const;

  Vec3 direction_{0, 1, 0};
  double spread_degrees_ = 45;
  double velocity_min_ = 1;
  double velocity_max_ = 1;
  Vec3 gravity_{0.0};
  double scale_min_ = 1;
  double scale_max_ = 1;
  Curve scale_curve_;
  LinearColor color_;
  std::vector<std::pair<std::string, Gradient>> gradients_;
};

}  // namespace engine

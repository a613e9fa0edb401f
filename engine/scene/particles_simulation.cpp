/*
 * Advances the slots in two passes per step: living particles age and move first, then the slots
 * whose moments fell inside the step are emitted. That order matters, because a new particle is
 * already placed where its age at the step's end puts it and must not be moved again. Slots are
 * reused in place, with the alive count adjusted at each birth and death. A repeating cycle needs
 * a lifetime longer than kEps, since each turn of the loop uses up that much of the step.
 */
#include "engine/scene/particles_simulation.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <numbers>

namespace engine {
namespace {

// Sums of frame deltas drift by a few ulps; a moment this close counts as reached.
constexpr double kEps = 1e-9;

// A unit vector inside the cone of half-angle `spread` (radians) round `axis`,
// uniform over the cap it cuts from the sphere.
Vec3 cone_direction(Vec3 axis, double spread, double u, double v) {
  // Equal height bands of a sphere have equal areas, so drawing the cosine uniformly spreads
  // directions evenly over the cap. With a spread of 90 degrees and u = 0.5 the cosine is 0.5, an
  // angle of 60 degrees.
  const double cos_theta = 1.0 - u * (1.0 - std::cos(spread));
  // Rounding can push the square just past 1; the max keeps the root from turning into NaN.
  const double sin_theta = std::sqrt(std::max(0.0, 1.0 - cos_theta * cos_theta));
  const double phi = 2.0 * std::numbers::pi * v;
  // Any two axes across `axis` will do; pick the world axis least parallel to it.
  const Vec3 helper = std::abs(axis.x) < 0.9 ? Vec3(1, 0, 0) : Vec3(0, 1, 0);
  const Vec3 side = glm::normalize(glm::cross(axis, helper));
  const Vec3 up = glm::cross(axis, side);
  return cos_theta * axis + sin_theta * (std::cos(phi) * side + std::sin(phi) * up);
}

}  // namespace

void ParticlesSimulation::resize(int amount) {
  assert(amount >= 1 && "an emitter needs at least one particle");
  particles_.assign(static_cast<std::size_t>(amount), Particle{});
  alive_ = 0;
  emitting_ = false;
  cycle_time_ = 0;
}

void ParticlesSimulation::start() {
  emitting_ = true;
  cycle_time_ = 0;
}

void ParticlesSimulation::clear() {
  for (Particle& p : particles_)
    p.alive = false;
  alive_ = 0;
  emitting_ = false;
  cycle_time_ = 0;
}

void ParticlesSimulation::step(double dt, const ParticleEmission& emission,
                               const ParticleProcessMaterial& material, Random& rng) {
  const Vec3 g = material.gravity();
  for (Particle& p : particles_) {
    if (!p.alive)
      continue;
    p.age += dt;
    if (p.age + kEps >= p.life) {
      p.alive = false;
      --alive_;
      continue;
    }
    // Position goes first because it needs the velocity from the step's start. From rest with g =
    // 10 and dt = 1 it moves 5; with the two lines swapped it would move 15.
    p.position += p.velocity * dt + 0.5 * g * (dt * dt);
    p.velocity += g * dt;
  }
  if (!emitting_)
    return;

  const double length = emission.lifetime;
  double from = cycle_time_;
  double left = dt;
  // Each turn handles one cycle, so a long step may span several. With lifetime 1, cycle time 0.9
  // and dt 0.3, the first turn emits moments in [0.9, 1) and the second those in [0, 0.2), leaving
  // the cycle time at 0.2.
  for (;;) {
    const double now = from + left;
    if (now + kEps < length) {
      emit_between(from, now, now, emission, material, rng);
      cycle_time_ = now;
      return;
    }
    // The cycle ends inside this step.
    emit_between(from, length, now, emission, material, rng);
    if (emission.one_shot) {
      emitting_ = false;
      cycle_time_ = length;
      return;
    }
    // The cycle may be counted as over up to kEps early, which would make the remainder slightly
    // negative.
    left = std::max(0.0, now - length);
    from = 0;
  }
}

void ParticlesSimulation::emit_between(double from, double to, double now, const ParticleEmission& emission,
                                       const ParticleProcessMaterial& material, Random& rng) {
  const double n = static_cast<double>(particles_.size());
  const double spacing = (1.0 - emission.explosiveness) * emission.lifetime;
  for (std::size_t i = 0; i < particles_.size(); ++i) {
    const double moment = static_cast<double>(i) / n * spacing;
    // The half-open range keeps a moment on the border of two steps from being emitted twice. With
    // 8 slots, lifetime 2 and explosiveness 0.5, slot 4 has its moment at 0.5.
    if (moment >= from && moment < to)
      emit(particles_[i], now - moment, emission, material, rng);
  }
}

void ParticlesSimulation::emit(Particle& p, double age, const ParticleEmission& emission,
                               const ParticleProcessMaterial& material, Random& rng) {
  // Always five draws, whatever the settings, so one seed gives one sequence.
  const double u_theta = rng.randf();
  const double u_phi = rng.randf();
  const double u_speed = rng.randf();
  const double u_life = rng.randf();
  const double u_scale = rng.randf();

  const double spread = material.spread() * std::numbers::pi / 180.0;
  const double speed = material.initial_velocity_min() +
                       (material.initial_velocity_max() - material.initial_velocity_min()) * u_speed;
  const Vec3 v0 = cone_direction(material.direction(), spread, u_theta, u_phi) * speed;
  const double life = emission.lifetime * (1.0 - emission.randomness * u_life);

  const bool was_alive = p.alive;
  p.life = life;
  p.age = age;
  p.scale = material.scale_min() + (material.scale_max() - material.scale_min()) * u_scale;
  // After a long step the age may already exceed the life, and the particle is then dead from the
  // start.
  p.alive = age + kEps < life;
  const Vec3 g = material.gravity();
  p.position = v0 * age + 0.5 * g * (age * age);
  p.velocity = v0 + g * age;
  // Counts the change only: emitting over a living particle adds 1 - 1 = 0.
  alive_ += (p.alive ? 1 : 0) - (was_alive ? 1 : 0);
}

}  // namespace engine

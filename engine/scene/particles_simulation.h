// ParticlesSimulation: the CPU state of one emitter — a fixed array of
// particle slots, the emission cycle clock, emission and motion. It knows
// nothing of nodes or meshes; GPUParticles3D drives it in steps and draws it.
//
// Emission: within a cycle of `lifetime` seconds, slot i is emitted at
// i / amount · (1 − explosiveness) · lifetime, so explosiveness 1 emits every
// slot at the cycle's start and 0 spreads them evenly over it. A one-shot
// cycle stops emitting when its time is up; otherwise the cycle repeats and
// each slot is emitted again at its moment. Each particle lives
// lifetime · (1 − randomness · u), u uniform in [0, 1), so randomness makes a
// burst die out raggedly. Motion is exact for a constant acceleration, so the
// step length does not change the paths.
//
// Every random draw comes from the generator passed in, five per emission,
// so a seeded generator repeats the same particles. Nothing allocates after
// resize().
#pragma once

#include <vector>

#include "engine/core/random.h"
#include "engine/math/basis.h"
#include "engine/scene/particles_process_material.h"

namespace engine {

// The emitter's cycle settings.
struct ParticleEmission {
  int amount = 8;
  double lifetime = 1.0;
  bool one_shot = false;
  double explosiveness = 0.0;
  double randomness = 0.0;
};

struct Particle {
  Vec3 position{0.0};
  Vec3 velocity{0.0};
  double age = 0;    // seconds since emission
  double life = 0;   // seconds it lives in all
  double scale = 1;  // base scale drawn at emission
  bool alive = false;
};

class ParticlesSimulation {
 public:
  // Makes amount slots (at least one), all dead, and stops emitting.
  void resize(int amount);
  // Begins a cycle at time 0; living particles carry on until their slot is emitted again.
  void start();
  // Stops emission; living particles die out.
  void stop_emitting() { emitting_ = false; }
  // Kills every particle and stops emitting.
  void clear();

  // Advances dt seconds of particle time.
  void step(double dt, const ParticleEmission& emission, const ParticleProcessMaterial& material,
            Random& rng);

  bool emitting() const { return emitting_; }
  // Seconds into the present cycle.
  double cycle_time() const { return cycle_time_; }
  int alive_count() const { return alive_; }
  const std::vector<Particle>& particles() const { return particles_; }

 private:
  // Emits the slots whose moments lie in [from, to) of the present cycle;
  // `now` is the step's end in the same cycle's time, which sets their ages.
  void emit_between(double from, double to, double now, const ParticleEmission& emission,
                    const ParticleProcessMaterial& material, Random& rng);
  void emit(Particle& p, double age, const ParticleEmission& emission,
            const ParticleProcessMaterial& material, Random& rng);

  std::vector<Particle> particles_;
  double cycle_time_ = 0;
  int alive_ = 0;
  bool emitting_ = false;
};

}  // namespace engine

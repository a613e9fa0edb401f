// GPUParticles3D: a one-shot or looping particle emitter. It is a
// MeshInstance3D that rewrites its own mesh — one camera-facing quad per
// living particle, coloured from the colour ramp — so the renderer draws it
// like any mesh. The simulation runs on the CPU (ParticlesSimulation) in the
// emitter's own frame, so the node's transform places and scales the burst.
//
// Timing: on_process advances the simulation by delta × speed_scale. With
// fixed_fps > 0 it steps in slices of 1 / fixed_fps of real time (each
// advancing that slice × speed_scale); the part of a frame short of a slice
// is carried to the next frame, or, with fractional_delta on, simulated at
// once as a shorter step. A paused tree pauses the emitter.
//
// Emitting: setting emitting on starts a cycle. A new emitter is emitting,
// so adding it to the tree plays its first cycle; a one-shot
// emitter turns emitting off when its cycle is over, and `finished` fires
// once its last particle has died. restart() drops every particle and starts
// a cycle afresh.
//
// Memory: the particle slots and two sets of mesh arrays (one in the mesh,
// one being filled) are sized when the amount is set and reused, so a running
// emitter does not allocate. The emitter writes the mesh it made itself;
// replacing it with set_mesh hides the particles.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/random.h"
#include "engine/core/signal.h"
#include "engine/scene/mesh.h"
#include "engine/scene/mesh_instance_3d.h"
#include "engine/scene/particles_process_material.h"
#include "engine/scene/particles_simulation.h"

namespace engine {

class GPUParticles3D : public MeshInstance3D {
 public:
  explicit GPUParticles3D(std::string name = "GPUParticles3D");

  // ---- the cycle (bad values print one line and are ignored; ratios are clamped to [0, 1])
  int amount() const { return emission_.amount; }
  // Particles per cycle, at least 1; changing it drops the living particles.
  void set_amount(int amount);
  double lifetime() const { return emission_.lifetime; }
  // Seconds a cycle lasts and a particle lives at most; must be > 0.
  void set_lifetime(double seconds);
  bool one_shot() const { return emission_.one_shot; }
  void set_one_shot(bool on);
  double explosiveness() const { return emission_.explosiveness; }
  // 0 spreads the emission over the cycle, 1 emits everything at its start.
  void set_explosiveness(double ratio);
  double randomness() const { return emission_.randomness; }
  // How much shorter than the lifetime a particle's life may randomly be.
  void set_randomness(double ratio);
  double speed_scale() const { return speed_scale_; }
  // Particle seconds per real second; at least 0.
  void set_speed_scale(double scale);
  int fixed_fps() const { return fixed_fps_; }
  // Simulation steps per second, or 0 for one step per frame.
  void set_fixed_fps(int fps);
  bool fractional_delta() const { return fractional_delta_; }
  void set_fractional_delta(bool on) { fractional_delta_ = on; }

  bool emitting() const { return simulation_.emitting(); }
  // On starts a cycle unless one is running; off stops emission and lets the particles die out.
  void set_emitting(bool on);
  // Drops every particle and starts a new cycle.
  void restart();

  // ---- looks
  // Edge of a particle's quad in the emitter's units, before the particle's scale.
  double particle_size() const { return particle_size_; }
  void set_particle_size(double size);
  // Never null; a null material is replaced by a default one.
  const std::shared_ptr<ParticleProcessMaterial>& process_material() const { return process_material_; }
  void set_process_material(std::shared_ptr<ParticleProcessMaterial> material);
  // What the quads are drawn with: by default unshaded, alpha-blended vertex colours.
  const std::shared_ptr<Material>& draw_material() const { return draw_material_; }
  void set_draw_material(std::shared_ptr<Material> material);

  // ---- randomness: each emitter has its own generator, drawn from the shared source
  void set_seed(std::uint64_t seed) { rng_.seed(seed); }

  // ---- state
  const std::vector<Particle>& particles() const { return simulation_.particles(); }
  int alive_count() const { return simulation_.alive_count(); }
  double cycle_time() const { return simulation_.cycle_time(); }
  // Simulation steps taken since the emitter was made.
  std::uint64_t step_count() const { return step_count_; }

  // A copy of the settings, the transform and a copy of the process material
  // (the draw material is shared), in a fresh cycle with its own generator.
  std::unique_ptr<GPUParticles3D> duplicate() const;

  // A one-shot cycle has ended and its last particle has died.
  Signal<> finished;

 protected:
  void on_process(double delta) override;

 private:
  void step(double particle_seconds);
  void reserve(MeshSurface& surface) const;
  // Fills the spare arrays with the living particles and swaps them into the mesh.
  void write_mesh(Vec3 right, Vec3 up, Vec3 toward_viewer);
  // The viewer's right, up and backward axes in this node's frame (its xy plane without a camera).
  void view_axes(Vec3& right, Vec3& up, Vec3& back) const;

  ParticleEmission emission_;
  double speed_scale_ = 1.0;
  int fixed_fps_ = 0;
  bool fractional_delta_ = true;
  double particle_size_ = 0.1;
  std::shared_ptr<ParticleProcessMaterial> process_material_;
  std::shared_ptr<Material> draw_material_;

  ParticlesSimulation simulation_;
  Random rng_;
  double pending_time_ = 0;  // real seconds short of a fixed step
  bool finish_pending_ = false;
  std::uint64_t step_count_ = 0;

  std::shared_ptr<ArrayMesh> quads_;
  MeshSurface spare_;
  std::vector<std::uint32_t> draw_order_;
  int drawn_ = 0;
  Vec3 drawn_right_{0.0};
  Vec3 drawn_up_{0.0};
};

}  // namespace engine

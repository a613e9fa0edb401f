/*
 * Runs a particle simulation and turns its living particles into camera-facing quads in a mesh the
 * node owns. Each frame on_process advances the simulation, rebuilds the quads if particles or
 * view changed, and finally checks whether a one-shot cycle is over. Quads are written into a
 * spare surface that is then swapped with the one in the mesh, so both sets of arrays get reused.
 * The emission settings, the simulation's slot count and the reserved array sizes all follow the
 * amount and must change together.
 */
#include "engine/scene/gpu_particles_3d.h"

#include <algorithm>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/scene_tree.h"
#include "engine/scene/camera_3d.h"

namespace engine {
namespace {

constexpr double kEps = 1e-9;

std::shared_ptr<Material> default_draw_material() {
  auto m = std::make_shared<StandardMaterial3D>();
  m->set_unshaded(true);
  m->set_vertex_color_use_as_albedo(true);
  m->set_transparency(Transparency::Alpha);
  m->set_cull_mode(CullMode::Disabled);
  return m;
}

}  // namespace

GPUParticles3D::GPUParticles3D(std::string name)
    : MeshInstance3D(std::move(name)),
      process_material_(std::make_shared<ParticleProcessMaterial>()),
      draw_material_(default_draw_material()),
      rng_(make_random_generator()),
      quads_(std::make_shared<ArrayMesh>()) {
  simulation_.resize(emission_.amount);
  simulation_.start();
  quads_->set_name(this->name() + "_quads");
  MeshSurface first;
  first.material = draw_material_;
  reserve(first);
  quads_->add_surface(std::move(first));
  spare_.material = draw_material_;
  reserve(spare_);
  draw_order_.reserve(static_cast<std::size_t>(emission_.amount));
  set_mesh(quads_);
}

// ---- settings

void GPUParticles3D::set_amount(int amount) {
  if (amount < 1) {
    log_warning("scene", "GPUParticles3D ", path(), ": amount ", std::to_string(amount),
                " refused, at least 1 is needed");
    return;
  }
  // Read before the resize so that a running emitter starts a new cycle afterwards, while a
  // stopped one stays stopped.
  const bool was_emitting = emitting();
  emission_.amount = amount;
  simulation_.resize(amount);
  if (was_emitting)
    simulation_.start();
  // Only the spare arrays grow here. Those in the mesh get their room in write_mesh, once a swap
  // has made them the spare.
  reserve(spare_);
  draw_order_.reserve(static_cast<std::size_t>(amount));
}

void GPUParticles3D::set_lifetime(double seconds) {
  if (!(seconds > 0)) {
    log_warning("scene", "GPUParticles3D ", path(), ": lifetime ", std::to_string(seconds),
                " refused, it must be above 0");
    return;
  }
  emission_.lifetime = seconds;
}

void GPUParticles3D::set_one_shot(bool on) {
  emission_.one_shot = on;
  // A cycle under way now ends (or not) by the new rule.
  finish_pending_ = on && emitting();
}

void GPUParticles3D::set_explosiveness(double ratio) {
  emission_.explosiveness = std::clamp(ratio, 0.0, 1.0);
}

void GPUParticles3D::set_randomness(double ratio) {
  emission_.randomness = std::clamp(ratio, 0.0, 1.0);
}

void GPUParticles3D::set_speed_scale(double scale) {
  speed_scale_ = std::max(0.0, scale);
}

void GPUParticles3D::set_fixed_fps(int fps) {
  fixed_fps_ = std::max(0, fps);
  // Time carried over was measured against the old slice length, so it is dropped.
  pending_time_ = 0;
}

void GPUParticles3D::set_particle_size(double size) {
  particle_size_ = std::max(0.0, size);
}

void GPUParticles3D::set_process_material(std::shared_ptr<ParticleProcessMaterial> material) {
  // step and write_mesh dereference this pointer without a check, so it must never become null.
  process_material_ = material ? std::move(material) : std::make_shared<ParticleProcessMaterial>();
}

void GPUParticles3D::set_draw_material(std::shared_ptr<Material> material) {
  draw_material_ = std::move(material);
  // The spare surface needs the new material too, because the next swap puts it into the mesh.
  spare_.material = draw_material_;
  quads_->surface_set_material(0, draw_material_);
}

// ---- emitting

void GPUParticles3D::set_emitting(bool on) {
  if (on == emitting())
    return;
  if (on) {
    simulation_.start();
    pending_time_ = 0;
  } else {
    simulation_.stop_emitting();
  }
  // Turning on arms the finished signal for a one-shot emitter. Turning off keeps it armed if it
  // was, so the signal still fires after the remaining particles die.
  finish_pending_ = emission_.one_shot && (on || finish_pending_);
}

void GPUParticles3D::restart() {
  simulation_.clear();
  simulation_.start();
  pending_time_ = 0;
  finish_pending_ = emission_.one_shot;
}

std::unique_ptr<GPUParticles3D> GPUParticles3D::duplicate() const {
  auto copy = std::make_unique<GPUParticles3D>(name());
  copy->set_transform(transform());
  copy->set_visible(visible());
  copy->set_process_mode(process_mode());
  // Goes through the setter because copying emission_ alone would leave the simulation's slots and
  // the reserved arrays at the default amount.
  copy->set_amount(emission_.amount);
  copy->emission_ = emission_;
  copy->speed_scale_ = speed_scale_;
  copy->fixed_fps_ = fixed_fps_;
  copy->fractional_delta_ = fractional_delta_;
  copy->particle_size_ = particle_size_;
  copy->process_material_ = std::make_shared<ParticleProcessMaterial>(*process_material_);
  copy->set_draw_material(draw_material_);
  // The constructor has already started a cycle, so it is cleared, and a new one starts only if
  // the source is emitting.
  copy->simulation_.clear();
  if (emitting())
    copy->simulation_.start();
  copy->finish_pending_ = emission_.one_shot && emitting();
  return copy;
}

// ---- frame

void GPUParticles3D::step(double particle_seconds) {
  simulation_.step(particle_seconds, emission_, *process_material_, rng_);
  ++step_count_;
}

void GPUParticles3D::on_process(double delta) {
  const bool active = emitting() || alive_count() > 0;
  bool stepped = false;
  if (active && delta > 0) {
    if (fixed_fps_ == 0) {
      step(delta * speed_scale_);
      stepped = true;
    } else {
      const double slice = 1.0 / fixed_fps_;
      pending_time_ += delta;
      // With fixed_fps 30, a frame of 0.05 s takes one step of 0.0333 and leaves 0.0167. That rest
      // is stepped at once with fractional_delta, or else carried, so that the next 0.05 s frame
      // takes two steps. The tolerance keeps rounding from delaying a slice that is due.
      while (pending_time_ + kEps >= slice) {
        pending_time_ -= slice;
        step(slice * speed_scale_);
        stepped = true;
      }
      if (fractional_delta_ && pending_time_ > kEps) {
        step(pending_time_ * speed_scale_);
        stepped = true;
      }
      // The tolerance can leave the rest a hair below zero, which is reset here along with a rest
      // that was already simulated.
      if (fractional_delta_ || pending_time_ < 0)
        pending_time_ = 0;
    }
  } else if (!active) {
    pending_time_ = 0;
  }

  // An idle emitter with nothing drawn skips the view axes: the quads only
  // turn with the view while there are particles to show.
  const bool changed = stepped || drawn_ != alive_count();
  if (changed || alive_count() > 0) {
    Vec3 right, up, back;
    view_axes(right, up, back);
    const bool view_moved = glm::any(glm::greaterThan(glm::abs(right - drawn_right_), Vec3(1e-6))) ||
                            glm::any(glm::greaterThan(glm::abs(up - drawn_up_), Vec3(1e-6)));
    if (changed || view_moved)
      write_mesh(right, up, back);
  }

  // Checked after the mesh update, so listeners find the last quads gone. The flag is cleared
  // before emitting so that a listener calling restart() can arm it again.
  if (finish_pending_ && !emitting() && alive_count() == 0) {
    finish_pending_ = false;
    finished.emit();
  }
}

// ---- mesh

void GPUParticles3D::reserve(MeshSurface& surface) const {
  const auto n = static_cast<std::size_t>(emission_.amount);
  surface.positions.reserve(n * 4);
  surface.uvs.reserve(n * 4);
  surface.colors.reserve(n * 4);
  surface.indices.reserve(n * 6);
}

void GPUParticles3D::view_axes(Vec3& right, Vec3& up, Vec3& back) const {
  right = Vec3(1, 0, 0);
  up = Vec3(0, 1, 0);
  back = Vec3(0, 0, 1);
  const Camera3D* camera = tree() ? Camera3D::current(tree()) : nullptr;
  if (!camera)
    return;
  // The camera's axes in this node's rotated frame; the node's scale then
  // sizes the quads like everything else it holds.
  const Basis to_local = global_transform().basis.orthonormalized().transposed();
  // Transposing an orthonormal basis inverts it, so to_local undoes the node's rotation and the
  // products are the camera's axes as this node sees them.
  const Basis view = camera->global_transform().basis.orthonormalized();
  right = to_local * view.x();
  up = to_local * view.y();
  back = to_local * view.z();
}

void GPUParticles3D::write_mesh(Vec3 right, Vec3 up, Vec3 toward_viewer) {
  const std::vector<Particle>& all = simulation_.particles();
  draw_order_.clear();
  for (std::uint32_t i = 0; i < all.size(); ++i) {
    if (all[i].alive)
      draw_order_.push_back(i);
  }
  // Farthest first, so alpha blending composes the quads over one another.
  std::sort(draw_order_.begin(), draw_order_.end(), [&](std::uint32_t a, std::uint32_t b) {
    // The axis points toward the viewer, so a smaller dot product is farther away: with the axis
    // at +z, a particle at z = −5 is drawn before one at −1. Equal depths fall back to the slot
    // index, because std::sort alone promises no order for ties and overlapping quads could
    // flicker.
    const double da = glm::dot(all[a].position, toward_viewer);
    const double db = glm::dot(all[b].position, toward_viewer);
    return da < db || (da == db && a < b);
  });

  reserve(spare_);
  spare_.positions.clear();
  spare_.uvs.clear();
  spare_.colors.clear();
  spare_.indices.clear();
  const ParticleProcessMaterial& m = *process_material_;
  const Gradient* ramp = m.color_ramp();
  const LinearColor base = m.color();
  for (std::uint32_t i : draw_order_) {
    const Particle& p = all[i];
    // The fraction of life used drives both the size curve and the colour ramp; a particle with no
    // lifetime counts as at its end rather than dividing by zero.
    const double t = p.life > 0 ? p.age / p.life : 1.0;
    // Half the edge, since corners are offset both ways from the centre: size 0.1, scale 2 and a
    // curve value of 0.5 give 0.05, a quad 0.1 wide.
    const double half = 0.5 * particle_size_ * p.scale * m.scale_curve().sample(t);
    const LinearColor c = ramp ? ramp->sample(t) : LinearColor();
    const glm::vec4 rgba(base.r * c.r, base.g * c.g, base.b * c.b, base.a * c.a);
    const Vec3 r = right * half;
    const Vec3 u = up * half;
    // Taken before the corners are added, so it indexes this quad's first vertex. The third quad
    // has first = 8 and triangles 8, 9, 10 and 8, 10, 11.
    const auto first = static_cast<std::uint32_t>(spare_.positions.size());
    spare_.positions.emplace_back(p.position - r - u);
    spare_.positions.emplace_back(p.position + r - u);
    spare_.positions.emplace_back(p.position + r + u);
    spare_.positions.emplace_back(p.position - r + u);
    // These follow the corner order above, with v = 1 along the bottom edge and 0 along the top.
    spare_.uvs.emplace_back(0.0f, 1.0f);
    spare_.uvs.emplace_back(1.0f, 1.0f);
    spare_.uvs.emplace_back(1.0f, 0.0f);
    spare_.uvs.emplace_back(0.0f, 0.0f);
    for (int k = 0; k < 4; ++k)
      spare_.colors.push_back(rgba);
    for (std::uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u})
      spare_.indices.push_back(first + k);
  }
  // The spare now holds the mesh's previous arrays, which the next call clears and refills.
  quads_->swap_surface(0, spare_);
  // The count and axes just drawn are what on_process compares with to decide whether the quads
  // need rebuilding.
  drawn_ = static_cast<int>(draw_order_.size());
  drawn_right_ = right;
  drawn_up_ = up;
}

}  // namespace engine

// The burst's settings and ramps. Colours are picked on screen (sRGB) and
// stored linear, as the particles' vertex colours are drawn.
#include "tools/textures/explosion_scene.h"

#include "engine/assets/scene_file.h"
#include "engine/core/log.h"
#include "engine/scene/gpu_particles_3d.h"
#include "engine/scene/gradient.h"
#include "engine/scene/node_3d.h"
#include "engine/scene/particles_curve.h"

namespace drift::tools {
namespace {

engine::LinearColor picked(float r, float g, float b, float a = 1.0f) {
  return engine::LinearColor::from_srgb(r, g, b, a);
}

// A white flash going orange, then brown dust that greys and fades away.
engine::Gradient smoke_ramp() {
  return engine::Gradient(
      {0.0, 0.1, 0.3, 0.6, 1.0},
      {picked(1.0f, 0.93f, 0.7f, 1.0f), picked(1.0f, 0.6f, 0.2f, 0.95f), picked(0.55f, 0.42f, 0.3f, 0.8f),
       picked(0.45f, 0.43f, 0.41f, 0.5f), picked(0.38f, 0.38f, 0.38f, 0.0f)});
}

// Opacity over life: solid while the fire burns, then thinning.
engine::Gradient blend_ramp() {
  return engine::Gradient({0.0, 0.35, 1.0}, {picked(1.0f, 1.0f, 1.0f, 1.0f), picked(1.0f, 1.0f, 1.0f, 0.8f),
                                             picked(1.0f, 1.0f, 1.0f, 0.0f)});
}

// Glow strength: full in the flash, gone before the dust settles.
engine::Gradient emission_falloff() {
  return engine::Gradient({0.0, 0.15, 0.45},
                          {picked(1.0f, 1.0f, 1.0f), picked(0.5f, 0.5f, 0.5f), picked(0.0f, 0.0f, 0.0f)});
}

// Glow colour: yellow-white, orange, deep red embers.
engine::Gradient emission_ramp() {
  return engine::Gradient({0.0, 0.2, 0.5, 1.0}, {picked(1.0f, 0.9f, 0.6f), picked(1.0f, 0.5f, 0.12f),
                                                 picked(0.6f, 0.12f, 0.03f), picked(0.15f, 0.03f, 0.0f)});
}

}  // namespace

std::unique_ptr<engine::Node> make_explosion_tree() {
  auto root = std::make_unique<engine::Node3D>("Explosions");
  auto* burst = root->make_child<engine::GPUParticles3D>("Explosion1");
  burst->set_amount(40);
  burst->set_lifetime(1.2);
  burst->set_one_shot(true);
  burst->set_explosiveness(0.9);
  burst->set_randomness(0.4);
  burst->set_speed_scale(1.0);
  burst->set_particle_size(0.3);
  engine::ParticleProcessMaterial& process = *burst->process_material();
  // Every way out from the centre; the dust sinks a little as it slows.
  process.set_direction({0.0, 1.0, 0.0});
  process.set_spread(180.0);
  process.set_initial_velocity(0.6, 1.6);
  process.set_gravity({0.0, -0.5, 0.0});
  process.set_scale_range(0.7, 1.3);
  // Puffs swell as they cool.
  process.set_scale_curve(engine::Curve({{0.0, 0.5}, {0.25, 1.0}, {1.0, 1.7}}));
  process.set_gradient("Smoke_color_ramp", smoke_ramp());
  process.set_gradient("blend_help", blend_ramp());
  process.set_gradient("emission_falloff", emission_falloff());
  process.set_gradient("emission_color_ramp", emission_ramp());
  return root;
}

bool build_explosion_scene(const std::filesystem::path& content_dir) {
  const std::unique_ptr<engine::Node> tree = make_explosion_tree();
  return engine::ok_or_log(engine::save_scene_glb(*tree, content_dir / "explosion" / "Explosions.glb"),
                           "tools");
}

}  // namespace drift::tools

// The game's own shaders, for the ShaderMaterials its scenes name. Every
// renderer the game makes is created with them:
// engine::Renderer::create(drift::game_shaders()).
//
// "ocean": the globe's sea, lit, with the shockwave of a snapped piece
// running along the sphere as a bright raised ring. Parameters:
//   color_texture       the sea's picture
//   shockwave_origin    where the wave starts (world space, on the globe)
//   shockwave_radius    how far it has run, along the surface
//   shockwave_width     the ring's width
//   shockwave_strength  0 for a calm sea, 1 for the full ring
// Needs engine/scene only: these are texts, the renderer compiles them.
#pragma once

#include <span>

#include "engine/scene/shader_source.h"

namespace drift {

std::span<const engine::ShaderSource> game_shaders();

}  // namespace drift

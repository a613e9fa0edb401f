// The ghost of a slab: the look of a ghost marker, a copy of a piece's
// slab lifted a little off the globe and coloured per vertex as a
// translucent light-blue ghost whose coastline walls show brighter. The
// content pipeline makes the whole bodies' marker scenes with it, and the
// world the fragments' markers from their broken scenes' meshes. Needs
// engine/scene.
#pragma once

#include <memory>

#include "engine/math/transform.h"
#include "engine/scene/linear_color.h"
#include "engine/scene/material.h"
#include "engine/scene/mesh.h"

namespace drift {

inline constexpr engine::LinearColor kGhostColor{0.32f, 0.62f, 1.0f, 0.35f};
inline constexpr engine::LinearColor kGhostRimColor{0.72f, 0.9f, 1.0f, 0.7f};

// How far the ghost stands off the body's own surfaces, along the globe's radius,
// so it shows over the piece lying in it and never fights the ocean for depth.
inline constexpr double kGhostLift = 0.03;

// The ghost of a slab given in its own frame, whose globe centre lies at globe_centre: one
// surface holding every triangle surface of the slab (land and walls), with the material.
std::shared_ptr<engine::ArrayMesh> make_ghost_mesh(const engine::ArrayMesh& slab, engine::Vec3 globe_centre,
                                                   const std::shared_ptr<engine::Material>& material);

}  // namespace drift

// The ghost marker of a whole body: a copy of its slab lifted a little off
// the globe, coloured per vertex as a translucent light-blue ghost whose
// coastline walls show brighter. The marker scene
// holds it as the root's first child, where the world takes it from. Needs
// engine/scene and the body's geometry.
#pragma once

#include <memory>

#include "engine/scene/mesh.h"
#include "engine/scene/node_3d.h"
#include "tools/world/body_node.h"

namespace drift::tools {

// How far the ghost stands off the body's own surfaces, along the globe's radius,
// so it shows over the piece lying in it and never fights the ocean for depth.
inline constexpr double kGhostLift = 0.03;

// The ghost of a slab given in its body's frame, whose globe centre lies at globe_centre: one
// surface holding every triangle surface of the slab (land and walls), with the material.
std::shared_ptr<engine::ArrayMesh> make_ghost_mesh(const engine::ArrayMesh& slab, engine::Vec3 globe_centre,
                                                   const std::shared_ptr<engine::Material>& material);

// Root "<name>_marker_scene" holding the ghost "<name>_marker", placed at the body's frame.
std::unique_ptr<engine::Node3D> make_marker_scene(const BodyGeometry& geometry,
                                                  const std::shared_ptr<engine::Material>& material);

}  // namespace drift::tools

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

// Root "<name>_marker_scene" holding the ghost "<name>_marker", placed at the body's frame.
std::unique_ptr<engine::Node3D> make_marker_scene(const BodyGeometry& geometry,
                                                  const std::shared_ptr<engine::Material>& material);

}  // namespace drift::tools

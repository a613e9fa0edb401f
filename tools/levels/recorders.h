// The edit-mode recorders, run on node trees: the initial positions of the
// whole bodies, their ghost markers' poses, and the target descriptor of a
// broken version. Each measures what the game later compares against, the
// same way the game measures it (converted positions for pins and bodies,
// Euler angles for rotations). Needs engine/scene and engine/notation.
#pragma once

#include "engine/core/node.h"
#include "engine/notation/value.h"
#include "engine/scene/node_3d.h"

namespace drift::tools {

// Body name → {"transform", "translation", "rotation"} for every rigid body
// child of the world root whose name holds no "_broken", in child order.
engine::Dictionary record_initial_positions(const engine::Node& world_root);

// Body name → {"transform", "rotation"}: the pose a ghost marker needs to
// lie exactly over its body in place, which is the pose of the body's mesh
// (its last mesh child; the body itself when it has none). Same bodies and order.
engine::Dictionary record_marker_positions(const engine::Node& world_root);

// Lays the broken scene over the whole continent (the continent's global
// transform, then its rotation) and records, per direct child of the broken
// root: a "Sphere" mesh's global transform and each of its children's
// converted positions; every other child's global transform. The broken
// root is left in that pose.
engine::Dictionary record_fragment_targets(engine::Node3D& broken_root, const engine::Node3D& continent);

}  // namespace drift::tools

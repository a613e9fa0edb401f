// The edit-mode recorders, run on node trees: the initial positions of the
// whole bodies, their ghost markers' poses, and the target descriptor of a
// broken version. Each measures what the game later compares against, the
// same way the game measures it (converted positions for pins and bodies,
// Euler angles for rotations). The world's edit mode and the content
// pipeline both record through these. Needs engine/scene and engine/notation.
#pragma once

#include "engine/core/node.h"
#include "engine/notation/value.h"
#include "engine/scene/node_3d.h"
#include "engine/scene/rigid_body_3d.h"

namespace drift {

// The node as a whole continent or island: a rigid body whose name holds no
// "_broken" (a broken scene laid into the world is none); null otherwise.
const engine::RigidBody3D* as_whole_body(const engine::Node* node);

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

}  // namespace drift

// The recorders. The broken root's pose is set through the node API so its
// children's global transforms come out exactly as the game's will.
#include "universe/recorders.h"

#include <string>

#include "engine/scene/mesh_instance_3d.h"

namespace drift {
namespace {

// The mesh a ghost marker copies: the body's last mesh child, as the game
// takes it, leaving out the cylinders the game removes at start-up.
const engine::Node3D* marker_pose_source(const engine::RigidBody3D& body) {
  // Later matches overwrite earlier ones, so the last mesh wins. With mesh children "A", "B" and
  // "AzijaCilindar1" in that order, the result is "B".
  const engine::Node3D* mesh = nullptr;
  for (std::size_t i = 0; i < body.child_count(); ++i) {
    const auto* candidate = dynamic_cast<const engine::MeshInstance3D*>(body.child(i));
    if (candidate && !candidate->name().starts_with("AzijaCilindar")) {
      mesh = candidate;
    }
  }
  return mesh ? mesh : &body;
}

}  // namespace

// A null node gives null, since the cast passes null through. The text "_broken" rules a body out
// anywhere in its name, so "africa_broken_4" is refused.
const engine::RigidBody3D* as_whole_body(const engine::Node* node) {
  const auto* body = dynamic_cast<const engine::RigidBody3D*>(node);
  return body && body->name().find("_broken") == std::string::npos ? body : nullptr;
}

engine::Dictionary record_initial_positions(const engine::Node& world_root) {
  engine::Dictionary out;
  for (std::size_t i = 0; i < world_root.child_count(); ++i) {
    const engine::RigidBody3D* body = as_whole_body(world_root.child(i));
    if (!body) {
      continue;
    }
    engine::Dictionary record;
    record.set("transform", body->global_transform());
    record.set("translation", body->converted_position());
    record.set("rotation", body->rotation());
    out.set(body->name(), std::move(record));
  }
  return out;
}

engine::Dictionary record_marker_positions(const engine::Node& world_root) {
  engine::Dictionary out;
  for (std::size_t i = 0; i < world_root.child_count(); ++i) {
    const engine::RigidBody3D* body = as_whole_body(world_root.child(i));
    if (!body) {
      continue;
    }
    const engine::Transform pose = marker_pose_source(*body)->global_transform();
    engine::Dictionary record;
    record.set("transform", pose);
    // Taken from the mesh's global basis, whereas record_initial_positions stores the body's own
    // rotation. Universe::createSimpleMarker applies the transform first and then this rotation,
    // and places no marker if either key is absent.
    record.set("rotation", pose.basis.get_euler());
    out.set(body->name(), std::move(record));
  }
  return out;
}

engine::Dictionary record_fragment_targets(engine::Node3D& broken_root, const engine::Node3D& continent) {
  // Both pose calls must come before the loop, because the children's global transforms follow
  // from the root's. The rotation goes second so that the transform does not overwrite it.
  broken_root.set_global_transform(continent.global_transform());
  broken_root.set_rotation(continent.rotation());
  engine::Dictionary out;
  for (std::size_t i = 0; i < broken_root.child_count(); ++i) {
    const auto* child = dynamic_cast<const engine::Node3D*>(broken_root.child(i));
    if (!child) {
      continue;
    }
    out.set(child->name(), child->global_transform());
    // The transform is already stored by now; only "Sphere" meshes go on to have their children
    // recorded.
    if (!child->name().starts_with("Sphere") || !dynamic_cast<const engine::MeshInstance3D*>(child)) {
      continue;
    }
    for (std::size_t k = 0; k < child->child_count(); ++k) {
      if (const auto* pin = dynamic_cast<const engine::Node3D*>(child->child(k))) {
        // Pins share one flat dictionary with the fragments, under their bare names. A "Sphere001"
        // mesh with two pins adds three entries: one transform and two positions.
        out.set(pin->name(), pin->converted_position());
      }
    }
  }
  return out;
}

}  // namespace drift

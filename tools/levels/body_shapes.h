// The bodies a level can place, as the level builder sees them: each with
// its name, the global transform it has in place, its slab's triangles in
// the world there and, for a fragment, its pins' target points. Whole bodies
// come from the world scene; fragments from a broken scene laid over its
// whole continent, as the game's break builds them. Needs engine/scene.
#pragma once

#include <string>
#include <vector>

#include "engine/core/node.h"
#include "engine/scene/node_3d.h"
#include "engine/scene/rigid_body_3d.h"
#include "tools/levels/sphere_grid.h"
#include "universe/recorders.h"

namespace drift::tools {

// A fragment's pin: the point the pin test measures, in the fragment body's
// own frame, and the target point the descriptor records for it.
struct PinShape {
  std::string name;
  engine::Vec3 in_body{0.0};
  engine::Vec3 target{0.0};
};

struct BodyShape {
  std::string name;
  engine::Transform target;         // the body's global transform in its place
  std::vector<Triangle> triangles;  // its slab's upper and lower faces, in the world, in place
  std::vector<PinShape> pins;       // fragments only
};

// Triangles of every mesh in the subtree (the node itself included), in the
// world; faces seen edge-on from the centre (the slab's walls) are left out,
// and so are meshes whose names begin with "AzijaCilindar", which the game removes.
std::vector<Triangle> world_triangles(const engine::Node& node);

// The world's whole bodies: every rigid body child of the root whose name
// holds no "_broken" (drift::as_whole_body, as the game's recorders tell
// them), in child order.
std::vector<BodyShape> whole_body_shapes(const engine::Node& world_root);

// The fragments of a broken scene whose root already lies over its whole
// continent (as the target recorder leaves it), in the scene's child order:
// named <continent>_fragment_<mesh>, placed as the break places them (the
// mesh's global position with the broken scene's rotation) and with the pin
// targets the target descriptor records.
std::vector<BodyShape> fragment_shapes(const engine::Node3D& broken_root, const std::string& continent);

// "<continent>_fragment_<mesh>": the name the break gives the body of a broken scene's mesh.
std::string fragment_body_name(const std::string& continent, const std::string& mesh);
// The mesh a fragment of the continent is named after: the inverse of fragment_body_name.
std::string fragment_mesh_name(const BodyShape& fragment, const std::string& continent);

// The body's centre direction on the globe: its origin, normalised.
engine::Vec3 body_direction(const BodyShape& body);

}  // namespace drift::tools

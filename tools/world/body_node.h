// A whole continent or island as the world holds it: a rigid body in the
// body's frame (origin at its centroid on the globe, +y radial), its slab
// mesh at the body's origin in that frame, and the convex collision shapes
// that cover the slab. The same geometry serves the world scene, the
// whole-continent scenes and the ghost markers. Needs the geography, the
// continents' frame (tools/broken), the convex decomposition
// (tools/generator), engine/scene and engine/notation.
#pragma once

#include <memory>
#include <vector>

#include "engine/math/transform.h"
#include "engine/notation/value.h"
#include "engine/scene/mesh.h"
#include "engine/scene/rigid_body_3d.h"
#include "tools/geo/bodies.h"
#include "tools/geo/slab_mesh.h"
#include "tools/geo/slab_node.h"

namespace drift::tools {

// What the world needs of one body, made once.
struct BodyGeometry {
  std::string name;
  bool continent = false;
  engine::Transform frame;
  double mass = 1.0;
  // The slab in the frame's axes about the body's origin, drawn with the land and rock materials.
  std::shared_ptr<engine::ArrayMesh> mesh;
  // Convex pieces in the body's frame, in decomposition order.
  std::vector<std::vector<engine::Vec3>> hulls;
};

// An island's mass: lighter than any continent, growing with its area, so that only
// Greenland, the largest, reaches 1.
double island_mass(double area_km2);

// The body's mass: continent_mass for a continent, island_mass for an island.
double body_mass(const Body& body);

// The body's frame, mass, mesh and hulls. The hulls come empty (after one printed line
// naming the body) when the slab cannot be decomposed.
BodyGeometry make_body_geometry(const Body& body, const SlabMesh& slab, const SlabMaterials& materials);

// The body node: named by the body, at its frame, rigid, friction 1, with the mesh node
// "<name>_mesh" first and then "CollisionShape1", "CollisionShape2"... (each placed at
// its hull's centre, so the game's shape rescale grows a hull about itself).
std::unique_ptr<engine::RigidBody3D> make_body_node(const BodyGeometry& geometry);

// Extras of a piece: its behaviour and contact reporting (monitor on, 100 contacts).
engine::Dictionary piece_extras();

}  // namespace drift::tools

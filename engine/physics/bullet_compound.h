// The collision geometry of one body in Bullet's form: one btCompoundShape
// with a child per CollisionShape3D that has geometry, and the map from a
// compound child back to the shape index the game knows (shapes without
// geometry keep their index but get no child). Bullet frames are rigid, so
// whatever scale or shear the body's basis carries is baked into the children.
// A compound made of convex hulls only also keeps what the contact against a
// sphere reads (sphere_hull_contact.h), in one block, and its user pointer
// points at it. Hulls are computed once per set of points for the whole
// process: a body made again of the same shapes (a puzzle's fragments, every
// puzzle) shares the hull shapes already made.
#pragma once

#include <memory>
#include <vector>

#include <BulletCollision/CollisionShapes/btCompoundShape.h>

#include "engine/math/transform.h"

namespace engine {

class PhysicsBody3D;

// The hulls of a compound in the body's own frame, without the margin, laid
// out one after another so that a pass over them reads memory in order.
struct CompoundHulls {
  struct Hull {
    btVector3 centre;  // of its bounding sphere
    btScalar radius;   // of its bounding sphere
    btScalar margin;
    int first_vertex;  // its vertices: vertices[first_vertex] .. [end_vertex - 1]
    int end_vertex;
    int first_plane;  // its face planes: plane_x[first_plane] .. [end_plane - 1]
    int end_plane;
  };
  std::vector<Hull> hulls;  // by compound child
  std::vector<btVector3> vertices;
  // The vertices each vertex shares an edge with: neighbours[neighbour_first[v]] ..
  // [neighbour_first[v + 1] - 1], indices into `vertices` (one more first than vertices, for the last end).
  std::vector<int> neighbour_first{0};
  std::vector<int> neighbours;
  // The face planes, a coordinate to an array: the outward unit normal and
  // the plane's offset along it (n · p = w on the plane).
  std::vector<btScalar> plane_x, plane_y, plane_z, plane_w;
};

// One convex hull shape as this adapter made it, in the shape's own frame,
// without the margin; the hull shape's user pointer points here.
struct HullFaces {
  std::vector<btVector3> vertices;
  // Per vertex, the vertices it shares an edge with (first .. next first), by index in `vertices`.
  std::vector<int> neighbour_first;
  std::vector<int> neighbours;
  // Outward unit normal and offset (n · p = w on the plane); none for a flat hull.
  std::vector<btVector4> planes;
};

// The faces of a hull shape this adapter made, or null.
inline const HullFaces* hull_faces(const btCollisionShape& shape) {
  if (shape.getShapeType() != CONVEX_HULL_SHAPE_PROXYTYPE)
    return nullptr;
  return static_cast<const HullFaces*>(shape.getUserPointer());
}

// The hulls of a compound this adapter built of convex hulls only, or null.
inline const CompoundHulls* compound_hulls(const btCollisionShape& shape) {
  if (shape.getShapeType() != COMPOUND_SHAPE_PROXYTYPE)
    return nullptr;
  return static_cast<const CompoundHulls*>(shape.getUserPointer());
}

struct BulletCompound {
  std::unique_ptr<btCompoundShape> shape;
  // Hull shapes are shared with every body built of the same points.
  std::vector<std::shared_ptr<btCollisionShape>> children;
  std::vector<int> shape_index;  // compound child → shape index
  // Set when every child is a convex hull (the shape's user pointer points here).
  std::unique_ptr<CompoundHulls> hulls;

  // The shape index of a compound child, or -1 for an index Bullet did not set.
  int shape_index_of(int child) const {
    return child >= 0 && child < static_cast<int>(shape_index.size()) ? shape_index[child] : -1;
  }
};

// Builds the compound of a body's CollisionShape3D children. frame is the
// non-rotation part of the body's global basis (identity for a rigid pose).
BulletCompound build_compound(const PhysicsBody3D& body, const glm::dmat3& frame);

// The hull shape of the points alone (its user pointer points at its faces).
std::shared_ptr<btCollisionShape> hull_shape(const std::vector<Vec3>& points);

}  // namespace engine

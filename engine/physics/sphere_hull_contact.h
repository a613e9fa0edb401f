// The contact of a body made of convex hulls against a sphere (the globe),
// at about the cost of one pass over each hull's face planes instead of
// Bullet's general convex path (GJK and EPA for every hull, every tick). SphereHullDispatch is registered
// with the collision dispatcher for pairs of compound shapes: a compound that
// is one sphere against a compound of convex hulls gets the sphere contact
// while `enabled`, and two compounds of hulls (two pieces) the compound
// contact of piece_pair_contact.h; every other pair goes to Bullet's own
// compound algorithm.
//
// The sphere contact keeps one persistent manifold per quarter of the body
// (split by two tangents at the middle of its hulls; not one per hull as
// Bullet's compound algorithm does), with the compound child index on every
// point. Each tick every hull within the breaking threshold of the
// sphere's surface gives its deepest point: the point of its core nearest the
// sphere's centre, with its depth and the radius through it as the normal.
// That is a vertex, or a point inside a face or on an edge (a flat face sags
// below the sphere between its corners, so a wide flat hull rests on its
// middle, as on the general path). Of a quarter's points four go to its
// manifold: the deepest and three that span the widest area with it, so the
// solver carries a piece of hundreds of hulls on sixteen points at most, at
// the same height and with the same friction, and each quarter keeps its
// points while the piece rocks, so it settles. The manifold keeps them over the ticks as it does
// for Bullet's own convex pairs. The point is found from the face
// planes (bullet_compound.h keeps them per compound in one block): a hull is
// passed over when its bounding sphere or a face plane keeps it clear, and
// the face (or edge) that held the point last tick is tried first, which at
// rest settles it in one pass over the planes. A hull about the centre
// itself gets no contact. Needs Bullet and bullet_compound.h.
#pragma once

#include <BulletCollision/CollisionDispatch/btCollisionCreateFunc.h>

#include "engine/physics/bullet_compound.h"

namespace engine {

// Where a hull's deepest point lay: inside face plane `face`, on its edge
// with plane `edge`, or (face -1) at a vertex.
struct DeepestFeature {
  int face = -1;
  int edge = -1;
};

// The point of a hull's core (body frame) deepest below the surface of the
// sphere about c, and its depth (margin included, negative below the
// surface); false when nothing of the hull comes within `threshold` of the
// surface. `feature` is where it lay last time, and is updated.
bool sphere_hull_deepest_point(const CompoundHulls& hulls, const CompoundHulls::Hull& hull,
                               const btVector3& c, btScalar radius, btScalar threshold,
                               DeepestFeature& feature, btVector3& point, btScalar& depth);

struct SphereHullDispatch final : btCollisionAlgorithmCreateFunc {
  btCollisionAlgorithmCreateFunc* general = nullptr;
  bool enabled = true;

  btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& info,
                                                 const btCollisionObjectWrapper* body0,
                                                 const btCollisionObjectWrapper* body1) override;
};

}  // namespace engine

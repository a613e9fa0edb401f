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
// passed over when its bounding sphere or a face plane keeps it clear (the
// plane that did last tick is tried first), and the face, edge or vertex
// that held the point last tick is tried first: a face or edge point found
// well inside the hull's other planes needs no pass over them while the
// centre moves less than that against the body, and a vertex holds while
// the centre lies behind every edge leaving it. A hull about the centre
// itself gets no contact. Needs Bullet and bullet_compound.h.
#pragma once

#include <BulletCollision/CollisionDispatch/btCollisionCreateFunc.h>

#include "engine/physics/bullet_compound.h"

namespace engine {

// Where a hull's deepest point lay: inside face plane `face`, on its edge
// with plane `edge`, or (face -1) at vertex `vertex`; or, with none of
// them, which plane kept the whole hull out of reach (`clear`, or -1).
struct DeepestFeature {
  int face = -1;
  int edge = -1;
  int vertex = -1;
  int clear = -1;
  // The face's (or edge's) point was found inside every other plane, by at
  // least `slack`, while the centre stood at `checked_at`: it stays inside
  // them while the centre stays that near (the point moves no more than the
  // centre does).
  btVector3 checked_at{0, 0, 0};
  btScalar slack = -1;
  // Copies of the face's plane (or the clearing plane), the edge's plane and
  // the vertex, so that a hull whose point stays put reads nothing else.
  btVector3 face_normal{0, 0, 0};
  btScalar face_w = 0;
  btVector3 edge_normal{0, 0, 0};
  btScalar edge_w = 0;
  btVector3 at_vertex{0, 0, 0};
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

// The contact of two convex hulls of different bodies (a piece's slab
// against a neighbour's), as Bullet's own convex algorithm finds it, passed
// over while a face plane of one hull keeps the other clear of the contact
// distance. Neighbouring pieces lie with the boxes of many of their hulls
// overlapping along the seam, and most of those pairs never touch: each of
// them would run GJK every tick to learn it again. A pair passed over would
// have found none (its hulls lie farther apart than the margins and the
// breaking threshold). The face that kept them apart is tried first the next
// tick, which at rest settles the pair in one pass over the other hull's
// vertices. A pair holding contact points finds its point every tick, as
// Bullet's algorithm adds it (the closest points of the two cores, pushed
// out by the margins) and with the manifold refreshed as Bullet refreshes
// it, but by the warm search of hull_gap.h, which starts where last tick's
// ended; cores that meet, and a pair's first tick (which makes its manifold),
// take Bullet's full algorithm. Hulls without face planes (flat ones) always
// take the full algorithm. Registered with the dispatcher for pairs of convex
// hulls; needs Bullet and bullet_compound.h (the hull shapes carry their
// face planes and edges).
#pragma once

#include <BulletCollision/CollisionDispatch/btCollisionCreateFunc.h>

namespace engine {

struct HullPairDispatch final : btCollisionAlgorithmCreateFunc {
  // Bullet's convex-convex algorithm, which this one runs.
  btCollisionAlgorithmCreateFunc* general = nullptr;
  // Off, every pair of hulls takes Bullet's algorithm as it stands.
  bool enabled = true;

  btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& info,
                                                 const btCollisionObjectWrapper* body0,
                                                 const btCollisionObjectWrapper* body1) override;
};

}  // namespace engine

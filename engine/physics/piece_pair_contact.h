// The contact of two bodies made of convex hulls (two pieces), as Bullet's
// compound algorithm finds it, at less cost per tick. Bullet's walks both
// bodies' trees of hulls each tick, testing one tree's boxes turned into the
// other's frame, and makes the world box of both hulls again for every hull
// pair it reaches: neighbouring pieces lie with their bounds overlapping far
// and wide, so a touching pair of large pieces cost more each tick than all
// their hulls against the globe. Here the hull pairs that could meet are
// listed once from the spheres about the hulls' boxes (again only once the
// bodies have moved 0.1 against each other), a listed pair whose spheres'
// world cubes lie apart (so their boxes do too) goes no further, each hull's
// box is made once a tick, and the pairs left are tested with Bullet's own
// two tests: their world boxes meet, and their tree boxes meet as Bullet's
// walk turns them.
// Each pair that passes runs the same algorithm (hull_pair_contact.h for two
// hulls) with its own manifold, kept while the world boxes meet, and pairs
// are made and dropped in the order Bullet's algorithm makes and drops them,
// so the world's manifolds, and the solver that follows their order, are
// the same: the contacts are Bullet's own. Needs Bullet and bullet_compound.h.
#pragma once

#include <BulletCollision/CollisionDispatch/btCollisionCreateFunc.h>
#include <BulletCollision/CollisionShapes/btCollisionShape.h>

namespace engine {

// True when both shapes are compounds of hulls this adapter keeps the layout of.
bool piece_pair(const btCollisionShape& a, const btCollisionShape& b);

// The pair's algorithm, made in the dispatcher's pool.
btCollisionAlgorithm* make_piece_pair_algorithm(btCollisionAlgorithmConstructionInfo& info,
                                                const btCollisionObjectWrapper* body0,
                                                const btCollisionObjectWrapper* body1);

}  // namespace engine

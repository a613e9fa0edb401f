#include "engine/physics/hull_pair_contact.h"

#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btConvexConvexAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>

#include "engine/physics/bullet_compound.h"
#include "engine/physics/hull_gap.h"

namespace engine {

namespace {

// Kept clear by this much more than the contact distance, for the single
// precision of a transform on a globe of radius 10.
constexpr btScalar kClearSlack = 1e-3f;
// A pair that no face plane kept apart (its hulls face each other edge to
// edge) looks for one again only after this many ticks.
constexpr int kSearchPause = 8;

bool unscaled(const btCollisionShape& shape) {
  return shape.getLocalScaling() == btVector3(1, 1, 1);
}

// True when every vertex lies more than `clear` outside the plane (n · p = w).
bool all_outside(const std::vector<btVector3>& vertices, const btVector3& n, btScalar w, btScalar clear) {
  const btScalar bound = w + clear;
  for (const btVector3& v : vertices) {
    if (n.dot(v) <= bound)
      return false;
  }
  return true;
}

// Face plane `face` of hull `from` (placed at `from_pose`), in the frame of
// the hull at `to_pose`.
void plane_in(const HullFaces& from, int face, const btTransform& from_pose, const btTransform& to_pose,
              btVector3& n, btScalar& w) {
  const btVector4& plane = from.planes[static_cast<std::size_t>(face)];
  const btVector3 world_n = from_pose.getBasis() * btVector3(plane.x(), plane.y(), plane.z());
  const btScalar world_w = plane.w() + world_n.dot(from_pose.getOrigin());
  n = to_pose.getBasis().transpose() * world_n;
  w = world_w - world_n.dot(to_pose.getOrigin());
}

class HullPairAlgorithm final : public btConvexConvexAlgorithm {
 public:
  HullPairAlgorithm(const btConvexConvexAlgorithm::CreateFunc& general,
                    const btCollisionAlgorithmConstructionInfo& info, const btCollisionObjectWrapper* body0,
                    const btCollisionObjectWrapper* body1)
      : btConvexConvexAlgorithm(info.m_manifold, info, body0, body1, general.m_pdSolver,
                                general.m_numPerturbationIterations,
                                general.m_minimumPointsPerturbationThreshold),
        own_manifold_(info.m_manifold == nullptr),
        warm_ready_(gap_ready(*hull_faces(*body0->getCollisionShape())) &&
                    gap_ready(*hull_faces(*body1->getCollisionShape()))) {}

  void processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                        const btDispatcherInfo& info, btManifoldResult* out) override {
    const btPersistentManifold* manifold = getManifold();
    const bool touching = manifold && manifold->getNumContacts() > 0;
    if (!touching && kept_apart(body0, body1, out))
      return;
    if (!(manifold && own_manifold_ && warm_ready_ && warm_contact(body0, body1, out)))
      btConvexConvexAlgorithm::processCollision(body0, body1, info, out);
    manifold = getManifold();
    if (!(manifold && manifold->getNumContacts() > 0)) {
      if (pause_ > 0)
        --pause_;
      else
        find_face(body0, body1, out);
    }
  }

 private:
  // Every point the full algorithm could add lies within this of both hulls' cores.
  btScalar contact_reach(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                         const btManifoldResult* out) const {
    // The breaking threshold the pair's manifold has, or will have when it is made.
    btScalar threshold = gContactBreakingThreshold;
    if (const btPersistentManifold* manifold = const_cast<HullPairAlgorithm*>(this)->getManifold()) {
      threshold = manifold->getContactBreakingThreshold();
    } else if (static_cast<const btCollisionDispatcher*>(m_dispatcher)->getDispatcherFlags() &
               btCollisionDispatcher::CD_USE_RELATIVE_CONTACT_BREAKING_THRESHOLD) {
      threshold = btMin(body0->getCollisionObject()->getCollisionShape()->getContactBreakingThreshold(
                            gContactBreakingThreshold),
                        body1->getCollisionObject()->getCollisionShape()->getContactBreakingThreshold(
                            gContactBreakingThreshold));
    }
    threshold = btMax(threshold, out->m_closestPointDistanceThreshold);
    return body0->getCollisionShape()->getMargin() + body1->getCollisionShape()->getMargin() + threshold +
           kClearSlack;
  }

  // The face found last time still keeps the hulls apart.
  bool kept_apart(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                  const btManifoldResult* out) const {
    if (face_ < 0)
      return false;
    const HullFaces& a = *hull_faces(*body0->getCollisionShape());
    const HullFaces& b = *hull_faces(*body1->getCollisionShape());
    const bool on_a = side_ == 0;
    const HullFaces& from = on_a ? a : b;
    const HullFaces& to = on_a ? b : a;
    if (face_ >= static_cast<int>(from.planes.size()))
      return false;
    btVector3 n;
    btScalar w;
    plane_in(from, face_, (on_a ? body0 : body1)->getWorldTransform(),
             (on_a ? body1 : body0)->getWorldTransform(), n, w);
    return all_outside(to.vertices, n, w, contact_reach(body0, body1, out));
  }

  // The point Bullet's convex algorithm adds, found by the warm search
  // (hull_gap.h), and the manifold refreshed as it refreshes it; false when
  // the cores meet and the pair needs Bullet's penetration search. For hulls
  // the search can climb (warm_ready_). Only for
  // a pair whose manifold is already made, so that manifolds are made in
  // Bullet's order.
  bool warm_contact(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                    btManifoldResult* out) {
    const HullFaces& a = *hull_faces(*body0->getCollisionShape());
    const HullFaces& b = *hull_faces(*body1->getCollisionShape());
    auto* manifold = const_cast<btPersistentManifold*>(getManifold());
    const btScalar margin_a = body0->getCollisionShape()->getMargin();
    const btScalar margin_b = body1->getCollisionShape()->getMargin();
    const btScalar reach =
        margin_a + margin_b + manifold->getContactBreakingThreshold() + out->m_closestPointDistanceThreshold;
    const HullGap gap =
        hull_gap(a, body0->getWorldTransform(), b, body1->getWorldTransform(), reach, memory_);
    if (gap.kind == HullGap::Kind::meeting)
      return false;
    out->setPersistentManifold(manifold);
    if (gap.kind == HullGap::Kind::apart) {
      const btScalar distance = static_cast<btScalar>(gap.distance) - margin_a - margin_b;
      if (distance < 0 || distance * distance < reach * reach)
        out->addContactPoint(gap.normal, gap.on_b + gap.normal * margin_b, distance);
    }
    out->refreshContactPoints();
    return true;
  }

  // Looks for a face plane of either hull that keeps the other clear.
  void find_face(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                 const btManifoldResult* out) {
    const HullFaces& a = *hull_faces(*body0->getCollisionShape());
    const HullFaces& b = *hull_faces(*body1->getCollisionShape());
    const btScalar reach = contact_reach(body0, body1, out);
    const btTransform& pose0 = body0->getWorldTransform();
    const btTransform& pose1 = body1->getWorldTransform();
    for (int side = 0; side < 2; ++side) {
      const HullFaces& from = side == 0 ? a : b;
      const HullFaces& to = side == 0 ? b : a;
      for (int f = 0; f < static_cast<int>(from.planes.size()); ++f) {
        btVector3 n;
        btScalar w;
        plane_in(from, f, side == 0 ? pose0 : pose1, side == 0 ? pose1 : pose0, n, w);
        if (all_outside(to.vertices, n, w, reach)) {
          side_ = side;
          face_ = f;
          return;
        }
      }
    }
    face_ = -1;
    pause_ = kSearchPause;
  }

  int side_ = 0;   // 0: a face of body 0's hull, 1: of body 1's
  int face_ = -1;  // the face that kept them apart last, or -1
  int pause_ = 0;  // ticks until the next search
  bool own_manifold_;
  bool warm_ready_;   // both hulls carry the edges the warm search climbs (a pair's hulls never change)
  GapMemory memory_;  // where the warm search ended last
};

// Bullet's collision algorithm pool is sized for its largest algorithm (the
// compound against compound); this one must fit in a block of it, or every
// new pair would go to the heap.
static_assert(sizeof(HullPairAlgorithm) <= sizeof(btCompoundCompoundCollisionAlgorithm));

// Hull shapes made by the compound adapter, unscaled, with face planes.
bool has_faces(const btCollisionShape& shape) {
  const HullFaces* faces = hull_faces(shape);
  return faces && !faces->planes.empty() && unscaled(shape);
}

}  // namespace

btCollisionAlgorithm* HullPairDispatch::CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& info,
                                                                 const btCollisionObjectWrapper* body0,
                                                                 const btCollisionObjectWrapper* body1) {
  if (enabled && has_faces(*body0->getCollisionShape()) && has_faces(*body1->getCollisionShape())) {
    void* memory = info.m_dispatcher1->allocateCollisionAlgorithm(sizeof(HullPairAlgorithm));
    return new (memory) HullPairAlgorithm(static_cast<const btConvexConvexAlgorithm::CreateFunc&>(*general),
                                          info, body0, body1);
  }
  return general->CreateCollisionAlgorithm(info, body0, body1);
}

}  // namespace engine

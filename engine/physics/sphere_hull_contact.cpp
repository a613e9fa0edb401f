#include "engine/physics/sphere_hull_contact.h"

#include <array>
#include <utility>
#include <vector>

#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>

#include "engine/physics/bullet_compound.h"

namespace engine {

namespace {

bool unscaled(const btCollisionShape& shape) {
  return shape.getLocalScaling() == btVector3(1, 1, 1);
}

// The compound that is one sphere and nothing else.
bool is_lone_sphere(const btCollisionShape& shape) {
  if (shape.getShapeType() != COMPOUND_SHAPE_PROXYTYPE || !unscaled(shape))
    return false;
  const auto& compound = static_cast<const btCompoundShape&>(shape);
  return compound.getNumChildShapes() == 1 && unscaled(*compound.getChildShape(0)) &&
         compound.getChildShape(0)->getShapeType() == SPHERE_SHAPE_PROXYTYPE;
}

// The compound of hulls whose layout this adapter keeps, unscaled.
bool is_hull_compound(const btCollisionShape& shape) {
  const CompoundHulls* hulls = compound_hulls(shape);
  return hulls && unscaled(shape) &&
         static_cast<int>(hulls->hulls.size()) ==
             static_cast<const btCompoundShape&>(shape).getNumChildShapes();
}

btVector3 plane_normal(const CompoundHulls& hulls, int f) {
  const auto i = static_cast<std::size_t>(f);
  return btVector3(hulls.plane_x[i], hulls.plane_y[i], hulls.plane_z[i]);
}

btScalar plane_height(const CompoundHulls& hulls, int f, const btVector3& p) {
  return plane_normal(hulls, f).dot(p) - hulls.plane_w[static_cast<std::size_t>(f)];
}

// True when p lies inside every face plane of the hull, give or take the tolerance.
bool inside(const CompoundHulls& hulls, const CompoundHulls::Hull& hull, const btVector3& p,
            btScalar tolerance) {
  const btScalar* px = hulls.plane_x.data();
  const btScalar* py = hulls.plane_y.data();
  const btScalar* pz = hulls.plane_z.data();
  const btScalar* pw = hulls.plane_w.data();
  const btScalar x = p.x(), y = p.y(), z = p.z();
  // Four running maxima keep the loop from waiting on one.
  std::array<btScalar, 4> most{-BT_LARGE_FLOAT, -BT_LARGE_FLOAT, -BT_LARGE_FLOAT, -BT_LARGE_FLOAT};
  int f = hull.first_plane;
  for (; f + 4 <= hull.end_plane; f += 4) {
    for (int k = 0; k < 4; ++k) {
      const btScalar out = px[f + k] * x + py[f + k] * y + pz[f + k] * z - pw[f + k];
      most[static_cast<std::size_t>(k)] = btMax(most[static_cast<std::size_t>(k)], out);
    }
  }
  for (; f < hull.end_plane; ++f)
    most[0] = btMax(most[0], px[f] * x + py[f] * y + pz[f] * z - pw[f]);
  return btMax(btMax(most[0], most[1]), btMax(most[2], most[3])) <= tolerance;
}

// The face plane the centre stands highest over, and that height.
std::pair<int, btScalar> highest_face(const CompoundHulls& hulls, const CompoundHulls::Hull& hull,
                                      const btVector3& c) {
  const btScalar* px = hulls.plane_x.data();
  const btScalar* py = hulls.plane_y.data();
  const btScalar* pz = hulls.plane_z.data();
  const btScalar* pw = hulls.plane_w.data();
  const btScalar x = c.x(), y = c.y(), z = c.z();
  std::array<btScalar, 4> top{-BT_LARGE_FLOAT, -BT_LARGE_FLOAT, -BT_LARGE_FLOAT, -BT_LARGE_FLOAT};
  std::array<int, 4> at{-1, -1, -1, -1};
  int f = hull.first_plane;
  for (; f + 4 <= hull.end_plane; f += 4) {
    for (int k = 0; k < 4; ++k) {
      const btScalar h = px[f + k] * x + py[f + k] * y + pz[f + k] * z - pw[f + k];
      if (h > top[static_cast<std::size_t>(k)]) {
        top[static_cast<std::size_t>(k)] = h;
        at[static_cast<std::size_t>(k)] = f + k;
      }
    }
  }
  for (; f < hull.end_plane; ++f) {
    const btScalar h = px[f] * x + py[f] * y + pz[f] * z - pw[f];
    if (h > top[0]) {
      top[0] = h;
      at[0] = f;
    }
  }
  std::pair<int, btScalar> best{at[0], top[0]};
  for (std::size_t k = 1; k < 4; ++k) {
    if (top[k] > best.second)
      best = {at[k], top[k]};
  }
  return best;
}

// The centre's foot on the edge where face f (over which it stands at
// `height`) meets plane g, reached from its foot on f, which lies `out`
// outside g. Computed from the foot, near the hull, where single precision
// holds (two faces of a curved slab are almost parallel). False when the
// centre does not stand over that edge (c - point = a n_f + b n_g with a or b
// negative).
bool foot_on_edge(const CompoundHulls& hulls, int f, int g, const btVector3& foot, btScalar height,
                  btScalar out, btVector3& point) {
  const btVector3 n = plane_normal(hulls, f);
  const btVector3 m = plane_normal(hulls, g);
  const btScalar k = n.dot(m);
  const btScalar det = 1 - k * k;
  if (det <= SIMD_EPSILON || out < 0)
    return false;
  const btScalar along_m = out / det;
  if (height - k * along_m < 0)
    return false;
  point = foot - (m - n * k) * along_m;
  return true;
}

}  // namespace

bool sphere_hull_deepest_point(const CompoundHulls& hulls, const CompoundHulls::Hull& hull,
                               const btVector3& c, btScalar radius, btScalar threshold,
                               DeepestFeature& feature, btVector3& point, btScalar& depth) {
  const btScalar surface = radius + hull.margin;
  const btScalar reach = surface + threshold;
  if ((c - hull.centre).length2() > (reach + hull.radius) * (reach + hull.radius))
    return false;
  // Points this close to the hull's planes count as on them.
  const btScalar tolerance = btScalar(1e-5) * (btScalar(1) + hull.radius);
  const auto found = [&](const btVector3& p) {
    point = p;
    depth = (p - c).length() - surface;
    return depth < threshold;
  };

  // The feature found last time holds the deepest point still when the
  // centre's foot on it lies inside the hull: the hull lies behind the face
  // (or both faces of the edge), so nothing of it comes nearer.
  if (feature.face >= hull.first_plane && feature.face < hull.end_plane) {
    const btScalar height = plane_height(hulls, feature.face, c);
    if (height > 0) {
      const btVector3 foot = c - plane_normal(hulls, feature.face) * height;
      btVector3 on_edge;
      if (feature.edge < 0) {
        if (inside(hulls, hull, foot, tolerance))
          return found(foot);
      } else if (feature.edge >= hull.first_plane && feature.edge < hull.end_plane &&
                 foot_on_edge(hulls, feature.face, feature.edge, foot, height,
                              plane_height(hulls, feature.edge, foot), on_edge) &&
                 inside(hulls, hull, on_edge, tolerance)) {
        return found(on_edge);
      }
    }
  }

  // The face plane the centre stands highest over: its height is a lower
  // bound of the centre's distance to the core.
  const auto [face, height] = highest_face(hulls, hull, c);
  if (height > reach)
    return false;
  if (height > 0) {
    // Its foot on that face, or else its foot on an edge of the face with a
    // plane the first foot lies outside of.
    const btVector3 foot = c - plane_normal(hulls, face) * height;
    feature = {face, -1};
    if (inside(hulls, hull, foot, tolerance))
      return found(foot);
    for (int g = hull.first_plane; g < hull.end_plane; ++g) {
      const btScalar out = plane_height(hulls, g, foot);
      btVector3 on_edge;
      if (g != face && out > tolerance && foot_on_edge(hulls, face, g, foot, height, out, on_edge) &&
          inside(hulls, hull, on_edge, tolerance)) {
        feature.edge = g;
        return found(on_edge);
      }
    }
  }

  // Else a vertex, the nearest to the centre.
  feature = {};
  const btVector3* vertices = hulls.vertices.data();
  int deepest = -1;
  btScalar deepest2 = reach * reach;
  for (int v = hull.first_vertex; v < hull.end_vertex; ++v) {
    const btScalar d2 = (vertices[v] - c).length2();
    if (d2 < deepest2) {
      deepest2 = d2;
      deepest = v;
    }
  }
  if (deepest < 0)
    return false;
  point = vertices[deepest];
  depth = btSqrt(deepest2) - surface;
  return true;
}

namespace {

class SphereHullAlgorithm final : public btActivatingCollisionAlgorithm {
 public:
  SphereHullAlgorithm(const btCollisionAlgorithmConstructionInfo& info, const btCollisionObjectWrapper* body0,
                      const btCollisionObjectWrapper* body1, bool sphere_first)
      : btActivatingCollisionAlgorithm(info, body0, body1),
        sphere_object_((sphere_first ? body0 : body1)->getCollisionObject()) {
    const btCollisionShape& a = *body0->getCollisionShape();
    const btCollisionShape& b = *body1->getCollisionShape();
    // The threshold the dispatcher gives the manifolds of this pair.
    threshold_ = gContactBreakingThreshold;
    const auto* dispatcher = static_cast<const btCollisionDispatcher*>(m_dispatcher);
    if (dispatcher->getDispatcherFlags() &
        btCollisionDispatcher::CD_USE_RELATIVE_CONTACT_BREAKING_THRESHOLD) {
      threshold_ = btMin(a.getContactBreakingThreshold(gContactBreakingThreshold),
                         b.getContactBreakingThreshold(gContactBreakingThreshold));
    }
    children_.assign(compound_hulls(sphere_first ? b : a)->hulls.size(), Child{});
  }

  ~SphereHullAlgorithm() override {
    for (const Child& child : children_) {
      if (child.manifold)
        m_dispatcher->releaseManifold(child.manifold);
    }
  }
  SphereHullAlgorithm(const SphereHullAlgorithm&) = delete;
  SphereHullAlgorithm& operator=(const SphereHullAlgorithm&) = delete;

  void processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                        const btDispatcherInfo&, btManifoldResult* out) override {
    const bool sphere_first = body0->getCollisionObject() == sphere_object_;
    const btCollisionObjectWrapper* sphere_side = sphere_first ? body0 : body1;
    const btCollisionObjectWrapper* hull_side = sphere_first ? body1 : body0;
    const auto& spheres = static_cast<const btCompoundShape&>(*sphere_side->getCollisionShape());
    const CompoundHulls& hulls = *compound_hulls(*hull_side->getCollisionShape());
    // The world takes a body out and back in when its shapes change, which
    // makes a new pair: the layout never changes under a live one.
    btAssert(hulls.hulls.size() == children_.size());

    const btVector3 centre = sphere_side->getWorldTransform() * spheres.getChildTransform(0).getOrigin();
    const btScalar radius = static_cast<const btSphereShape*>(spheres.getChildShape(0))->getRadius();
    const btTransform& body = hull_side->getWorldTransform();
    const btVector3 c = body.invXform(centre);

    for (std::size_t i = 0; i < children_.size(); ++i) {
      const CompoundHulls::Hull& hull = hulls.hulls[i];
      btPersistentManifold*& manifold = children_[i].manifold;
      btVector3 point;
      btScalar depth;
      if (!sphere_hull_deepest_point(hulls, hull, c, radius, threshold_, children_[i].feature, point,
                                     depth)) {
        // Nothing of the hull is within the threshold: no point it held is valid.
        if (manifold) {
          m_dispatcher->releaseManifold(manifold);
          manifold = nullptr;
        }
        continue;
      }
      const btVector3 core = body * point;
      btVector3 outward = core - centre;
      const btScalar distance = outward.length();
      // A hull about the centre itself has no way out along a radius.
      if (distance <= SIMD_EPSILON)
        continue;
      outward /= distance;

      if (!manifold)
        manifold = m_dispatcher->getNewManifold(body0->getCollisionObject(), body1->getCollisionObject());
      out->setPersistentManifold(manifold);
      const int child = static_cast<int>(i);
      // Bullet's convention: the normal on body 1 points at body 0, the point lies on body 1.
      if (sphere_first) {
        out->setShapeIdentifiersA(-1, 0);
        out->setShapeIdentifiersB(-1, child);
        out->addContactPoint(-outward, core - outward * hull.margin, depth);
      } else {
        out->setShapeIdentifiersA(-1, child);
        out->setShapeIdentifiersB(-1, 0);
        out->addContactPoint(outward, centre + outward * radius, depth);
      }
      out->refreshContactPoints();
    }
  }

  btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                 btManifoldResult*) override {
    return 1;
  }

  void getAllContactManifolds(btManifoldArray& out) override {
    for (const Child& child : children_) {
      if (child.manifold)
        out.push_back(child.manifold);
    }
  }

 private:
  const btCollisionObject* sphere_object_;
  btScalar threshold_ = 0;
  struct Child {
    btPersistentManifold* manifold = nullptr;  // null while the hull touches nothing
    DeepestFeature feature;                    // where its deepest point lay last time
  };
  std::vector<Child> children_;  // by hull child
};

}  // namespace

btCollisionAlgorithm* SphereHullDispatch::CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& info,
                                                                   const btCollisionObjectWrapper* body0,
                                                                   const btCollisionObjectWrapper* body1) {
  if (enabled) {
    const btCollisionShape& a = *body0->getCollisionShape();
    const btCollisionShape& b = *body1->getCollisionShape();
    const bool sphere_first = is_lone_sphere(a) && is_hull_compound(b);
    if (sphere_first || (is_lone_sphere(b) && is_hull_compound(a))) {
      void* memory = info.m_dispatcher1->allocateCollisionAlgorithm(sizeof(SphereHullAlgorithm));
      return new (memory) SphereHullAlgorithm(info, body0, body1, sphere_first);
    }
  }
  return general->CreateCollisionAlgorithm(info, body0, body1);
}

}  // namespace engine

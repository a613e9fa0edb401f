#include "engine/physics/sphere_hull_contact.h"

#include <array>
#include <memory>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>

#include "engine/physics/bullet_compound.h"
#include "engine/physics/piece_pair_contact.h"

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

// The highest p stands over the planes [from, to), no lower than `most`, or
// something above the tolerance as soon as one group of four lies above it
// (most tries of an edge fail early). Four planes at a time where the
// machine has the lanes for it, each height summed in the same order as one
// at a time, so the answer is the same either way.
btScalar highest_over(const CompoundHulls& hulls, int from, int to, btScalar x, btScalar y, btScalar z,
                      btScalar tolerance, btScalar most) {
  const btScalar* px = hulls.plane_x.data();
  const btScalar* py = hulls.plane_y.data();
  const btScalar* pz = hulls.plane_z.data();
  const btScalar* pw = hulls.plane_w.data();
  int f = from;
#if defined(__SSE2__) && !defined(BT_USE_DOUBLE_PRECISION)
  if (f + 4 <= to) {
    const __m128 vx = _mm_set1_ps(x), vy = _mm_set1_ps(y), vz = _mm_set1_ps(z);
    const __m128 limit = _mm_set1_ps(tolerance);
    __m128 top = _mm_set1_ps(most);
    for (; f + 4 <= to; f += 4) {
      const __m128 h = _mm_sub_ps(
          _mm_add_ps(_mm_add_ps(_mm_mul_ps(_mm_loadu_ps(px + f), vx), _mm_mul_ps(_mm_loadu_ps(py + f), vy)),
                     _mm_mul_ps(_mm_loadu_ps(pz + f), vz)),
          _mm_loadu_ps(pw + f));
      top = _mm_max_ps(top, h);
      if (_mm_movemask_ps(_mm_cmpgt_ps(top, limit)) != 0)
        return BT_LARGE_FLOAT;
    }
    alignas(16) std::array<btScalar, 4> lanes;
    _mm_store_ps(lanes.data(), top);
    most = btMax(btMax(lanes[0], lanes[1]), btMax(lanes[2], lanes[3]));
  }
#else
  for (; f + 4 <= to; f += 4) {
    for (int k = 0; k < 4; ++k)
      most = btMax(most, px[f + k] * x + py[f + k] * y + pz[f + k] * z - pw[f + k]);
    if (most > tolerance)
      return BT_LARGE_FLOAT;
  }
#endif
  for (; f < to; ++f)
    most = btMax(most, px[f] * x + py[f] * y + pz[f] * z - pw[f]);
  return most;
}

// True when p lies inside every face plane of the hull but `on` and `also`
// (the planes p lies on, or -1), give or take the tolerance; then `slack` is
// how far p may move and stay so.
bool inside(const CompoundHulls& hulls, const CompoundHulls::Hull& hull, const btVector3& p,
            btScalar tolerance, int on, int also, btScalar& slack) {
  // The planes but those two, as up to three runs.
  int skip0 = on, skip1 = also;
  if (skip0 < 0 || (skip1 >= 0 && skip1 < skip0))
    std::swap(skip0, skip1);
  btScalar highest = -BT_LARGE_FLOAT;
  int from = hull.first_plane;
  for (const int skip : {skip0, skip1}) {
    if (skip < from || skip >= hull.end_plane)
      continue;
    highest = highest_over(hulls, from, skip, p.x(), p.y(), p.z(), tolerance, highest);
    if (highest > tolerance)
      return false;
    from = skip + 1;
  }
  highest = highest_over(hulls, from, hull.end_plane, p.x(), p.y(), p.z(), tolerance, highest);
  slack = tolerance - highest;
  return highest <= tolerance;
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

// The centre's foot on the edge where face n (over which it stands at
// `height`) meets plane m, reached from its foot on n, which lies `out`
// outside m. Computed from the foot, near the hull, where single precision
// holds (two faces of a curved slab are almost parallel). False when the
// centre does not stand over that edge (c - point = a n + b m with a or b
// negative).
bool foot_on_edge(const btVector3& n, const btVector3& m, const btVector3& foot, btScalar height,
                  btScalar out, btVector3& point) {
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

// The vertex is the nearest point of the hull's core to c when c lies behind
// every edge leaving it (the hull lies within those edges); then `slack` is
// how far c may move and keep it so.
bool nearest_vertex(const CompoundHulls& hulls, int vertex, const btVector3& c, btScalar& slack) {
  const btVector3& v = hulls.vertices[static_cast<std::size_t>(vertex)];
  const btVector3 to_centre = c - v;
  if (to_centre.length2() <= SIMD_EPSILON)
    return false;
  const auto at = static_cast<std::size_t>(vertex);
  btScalar least = BT_LARGE_FLOAT;
  for (int k = hulls.neighbour_first[at]; k < hulls.neighbour_first[at + 1]; ++k) {
    const btVector3 edge =
        hulls.vertices[static_cast<std::size_t>(hulls.neighbours[static_cast<std::size_t>(k)])] - v;
    const btScalar behind = -to_centre.dot(edge);
    if (behind < 0)
      return false;
    const btScalar length2 = edge.length2();
    if (length2 > SIMD_EPSILON)
      least = btMin(least, behind / btSqrt(length2));
  }
  slack = least;
  return true;
}

// sphere_hull_deepest_point, made part of the pass over a body's hulls
// (called once for each hull each tick, it is cheap beside the call).
[[gnu::always_inline]] inline bool deepest_point(const CompoundHulls& hulls, const CompoundHulls::Hull& hull,
                                                 const btVector3& c, btScalar radius, btScalar threshold,
                                                 DeepestFeature& feature, btVector3& point, btScalar& depth) {
  const btScalar surface = radius + hull.margin;
  const btScalar reach = surface + threshold;
  if ((c - hull.centre).length2() > (reach + hull.radius) * (reach + hull.radius))
    return false;
  // The plane that kept the hull out of reach last time most likely still does.
  if (feature.clear >= hull.first_plane && feature.clear < hull.end_plane) {
    if (feature.face_normal.dot(c) - feature.face_w > reach)
      return false;
    feature = {};
  }
  // Points this close to the hull's planes count as on them.
  const btScalar tolerance = btScalar(1e-5) * (btScalar(1) + hull.radius);
  const auto found = [&](const btVector3& p) {
    point = p;
    depth = (p - c).length() - surface;
    return depth < threshold;
  };
  // The feature's point has stayed where it was last checked, give or take the slack.
  const bool unmoved =
      feature.slack > 0 && (c - feature.checked_at).length2() < feature.slack * feature.slack;
  // True when p (on plane `on`, and `also`) lies inside the hull's other planes.
  const auto inside_others = [&](const btVector3& p, int on, int also) {
    btScalar slack;
    if (!inside(hulls, hull, p, tolerance, on, also, slack))
      return false;
    feature.checked_at = c;
    feature.slack = slack;
    return true;
  };

  // The feature found last time holds the deepest point still when the
  // centre's foot on it lies inside the hull: the hull lies behind the face
  // (or both faces of the edge), so nothing of it comes nearer. The feature
  // keeps its planes and its vertex itself, so that a hull whose point stays
  // put reads nothing more of the hull.
  if (feature.face >= hull.first_plane && feature.face < hull.end_plane) {
    const btScalar height = feature.face_normal.dot(c) - feature.face_w;
    if (height > 0) {
      const btVector3 foot = c - feature.face_normal * height;
      btVector3 on_edge;
      if (feature.edge < 0) {
        if (unmoved || inside_others(foot, feature.face, -1))
          return found(foot);
      } else if (feature.edge >= hull.first_plane && feature.edge < hull.end_plane &&
                 foot_on_edge(feature.face_normal, feature.edge_normal, foot, height,
                              feature.edge_normal.dot(foot) - feature.edge_w, on_edge) &&
                 (unmoved || inside_others(on_edge, feature.face, feature.edge))) {
        return found(on_edge);
      }
    }
  } else if (feature.vertex >= hull.first_vertex && feature.vertex < hull.end_vertex) {
    btScalar slack = 0;
    if (unmoved || nearest_vertex(hulls, feature.vertex, c, slack)) {
      if (!unmoved) {
        feature.checked_at = c;
        feature.slack = slack;
      }
      const btScalar d2 = (c - feature.at_vertex).length2();
      if (d2 >= reach * reach)
        return false;
      point = feature.at_vertex;
      depth = btSqrt(d2) - surface;
      return true;
    }
  }
  feature = {};

  // The face plane the centre stands highest over: its height is a lower
  // bound of the centre's distance to the core.
  const auto [face, height] = highest_face(hulls, hull, c);
  if (height > reach) {
    feature.clear = face;
    feature.face_normal = plane_normal(hulls, face);
    feature.face_w = hulls.plane_w[static_cast<std::size_t>(face)];
    return false;
  }
  if (height > 0) {
    // Its foot on that face, or else its foot on an edge of the face with a
    // plane the first foot lies outside of.
    const btVector3 n = plane_normal(hulls, face);
    const btVector3 foot = c - n * height;
    feature.face = face;
    feature.face_normal = n;
    feature.face_w = hulls.plane_w[static_cast<std::size_t>(face)];
    if (inside_others(foot, face, -1))
      return found(foot);
    for (int g = hull.first_plane; g < hull.end_plane; ++g) {
      const btScalar out = plane_height(hulls, g, foot);
      btVector3 on_edge;
      if (g != face && out > tolerance &&
          foot_on_edge(n, plane_normal(hulls, g), foot, height, out, on_edge) &&
          inside_others(on_edge, face, g)) {
        feature.edge = g;
        feature.edge_normal = plane_normal(hulls, g);
        feature.edge_w = hulls.plane_w[static_cast<std::size_t>(g)];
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
  feature.vertex = deepest;
  feature.at_vertex = vertices[deepest];
  point = vertices[deepest];
  depth = btSqrt(deepest2) - surface;
  return true;
}

}  // namespace

bool sphere_hull_deepest_point(const CompoundHulls& hulls, const CompoundHulls::Hull& hull,
                               const btVector3& c, btScalar radius, btScalar threshold,
                               DeepestFeature& feature, btVector3& point, btScalar& depth) {
  return deepest_point(hulls, hull, c, radius, threshold, feature, point, depth);
}

namespace {

// One hull's deepest point against the sphere. Only the hulls that bear load
// can be chosen, beside the deepest, and only theirs are placed in the world.
struct Candidate {
  btVector3 point;    // on the hull's core, body frame
  btVector3 on_hull;  // on the hull's surface (margin included), world space, once placed
  btVector3 outward;  // unit, from the sphere's centre through the point, once placed
  btScalar depth;
  int child;
};

// A hull chosen last tick stays the deepest while it lies no more than this
// above the deepest point...
constexpr btScalar kDepthSlack = 0.004f;
// ... and it keeps its place in the spread unless another reaches this much farther.
constexpr btScalar kSpreadBonus = 1.25f;
// A hull bears load while it lies no more than this above the surface.
constexpr btScalar kBearingSlack = 0.002f;

// Where a body's candidates go in the world: its pose, the sphere's centre
// and the margin of each hull.
struct Placing {
  const btTransform& body;
  const btVector3& centre;
  const CompoundHulls& hulls;

  void place(Candidate& k) const {
    const btVector3 core = body * k.point;
    btVector3 outward = core - centre;
    outward /= outward.length();
    k.outward = outward;
    k.on_hull = core - outward * hulls.hulls[static_cast<std::size_t>(k.child)].margin;
  }
};

// Up to four of the candidates that carry the body as all of them would: the
// deepest, the one farthest from it, the one making the widest triangle with
// those two, and the one reaching farthest outside that triangle. Hulls
// chosen last tick (`before`, by child) win near ties: at rest the same four
// stay, and the solver keeps what it learnt about them. Places the hulls
// that bear load (`bearing`: their places in `all`, in order). Returns how
// many it chose.
int choose_four(std::vector<Candidate>& all, const std::vector<unsigned char>& before, const Placing& placing,
                std::vector<int>& bearing, std::array<int, 4>& chosen) {
  const int n = static_cast<int>(all.size());
  const auto at = [&](int i) -> const btVector3& { return all[static_cast<std::size_t>(i)].on_hull; };
  const auto bonus = [&](int i) {
    return before[static_cast<std::size_t>(all[static_cast<std::size_t>(i)].child)] ? kSpreadBonus
                                                                                    : btScalar(1);
  };
  int count = 0;
  int deepest = 0;
  for (int i = 1; i < n; ++i) {
    if (all[static_cast<std::size_t>(i)].depth < all[static_cast<std::size_t>(deepest)].depth)
      deepest = i;
  }
  int kept = -1;
  for (int i = 0; i < n; ++i) {
    const btScalar depth = all[static_cast<std::size_t>(i)].depth;
    if (bonus(i) > 1 && depth <= all[static_cast<std::size_t>(deepest)].depth + kDepthSlack &&
        (kept < 0 || depth < all[static_cast<std::size_t>(kept)].depth))
      kept = i;
  }
  if (kept >= 0)
    deepest = kept;
  chosen[static_cast<std::size_t>(count++)] = deepest;
  // Only hulls that press on the sphere (or nearly) carry the body: one
  // hovering above it would make a support that holds nothing. The deepest
  // is one of them.
  const btScalar bearing_depth =
      btMax(btScalar(0), all[static_cast<std::size_t>(deepest)].depth) + kBearingSlack;
  bearing.clear();
  for (int i = 0; i < n; ++i) {
    if (all[static_cast<std::size_t>(i)].depth <= bearing_depth) {
      placing.place(all[static_cast<std::size_t>(i)]);
      bearing.push_back(i);
    }
  }
  const btVector3 a = at(deepest);

  int far = -1;
  btScalar far2 = SIMD_EPSILON;
  for (const int i : bearing) {
    const btScalar d2 = (at(i) - a).length2() * bonus(i) * bonus(i);
    if (d2 > far2) {
      far2 = d2;
      far = i;
    }
  }
  if (far < 0)
    return count;
  chosen[static_cast<std::size_t>(count++)] = far;
  const btVector3 ab = at(far) - a;

  int wide = -1;
  btScalar area2 = SIMD_EPSILON * far2;
  btVector3 normal(0, 0, 0);
  for (const int i : bearing) {
    const btVector3 cross = ab.cross(at(i) - a);
    const btScalar score = cross.length2() * bonus(i) * bonus(i);
    if (score > area2 && i != deepest && i != far) {
      area2 = score;
      wide = i;
      normal = cross;
    }
  }
  if (wide < 0)
    return count;
  chosen[static_cast<std::size_t>(count++)] = wide;

  // Outside an edge u → v of the triangle (a, b, c turn about `normal`) lies
  // whatever turns the other way about it.
  const std::array<btVector3, 3> corner{a, at(far), at(wide)};
  int reach = -1;
  btScalar best = 0;
  for (const int i : bearing) {
    if (i == deepest || i == far || i == wide)
      continue;
    for (std::size_t e = 0; e < 3; ++e) {
      const btVector3& u = corner[e];
      const btVector3& v = corner[(e + 1) % 3];
      const btScalar outside = -(v - u).cross(at(i) - u).dot(normal) * bonus(i);
      if (outside > best) {
        best = outside;
        reach = i;
      }
    }
  }
  if (reach >= 0)
    chosen[static_cast<std::size_t>(count++)] = reach;
  return count;
}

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
    const CompoundHulls& hulls = *compound_hulls(sphere_first ? b : a);
    const std::size_t count = hulls.hulls.size();
    state_->features.assign(count, DeepestFeature{});
    state_->chosen_before.assign(count, 0);
    for (Quarter& q : state_->quarters)
      q.candidates.reserve(count);
    state_->bearing.reserve(count);
    state_->middle.setZero();
    for (const CompoundHulls::Hull& hull : hulls.hulls)
      state_->middle += hull.centre;
    state_->middle /= static_cast<btScalar>(btMax<std::size_t>(count, 1));
  }

  ~SphereHullAlgorithm() override {
    for (Quarter& q : state_->quarters) {
      if (q.manifold)
        m_dispatcher->releaseManifold(q.manifold);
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
    btAssert(hulls.hulls.size() == state_->features.size());

    const btVector3 centre = sphere_side->getWorldTransform() * spheres.getChildTransform(0).getOrigin();
    const btScalar radius = static_cast<const btSphereShape*>(spheres.getChildShape(0))->getRadius();
    const btTransform& body = hull_side->getWorldTransform();
    const btVector3 c = body.invXform(centre);
    // The body's quarters as the sphere sees them: split by two tangents at
    // the middle of its hulls (body frame, steady while the body rests).
    btVector3 up = state_->middle - c;
    if (up.length2() <= SIMD_EPSILON)
      up = btVector3(0, 0, 1);
    btVector3 east, north;
    btPlaneSpace1(up.normalized(), east, north);

    for (Quarter& q : state_->quarters)
      q.candidates.clear();
    for (std::size_t i = 0; i < state_->features.size(); ++i) {
      const CompoundHulls::Hull& hull = hulls.hulls[i];
      btVector3 point;
      btScalar depth;
      if (!deepest_point(hulls, hull, c, radius, threshold_, state_->features[i], point, depth))
        continue;
      // A hull about the centre itself has no way out along a radius.
      if ((point - c).length2() <= SIMD_EPSILON * SIMD_EPSILON)
        continue;
      const btVector3 from_middle = hull.centre - state_->middle;
      const int quarter = (from_middle.dot(east) < 0 ? 1 : 0) + (from_middle.dot(north) < 0 ? 2 : 0);
      Candidate& k = state_->quarters[static_cast<std::size_t>(quarter)].candidates.emplace_back();
      k.point = point;
      k.depth = depth;
      k.child = static_cast<int>(i);
    }

    const Placing placing{body, centre, hulls};
    std::array<std::array<int, 4>, 4> chosen{};
    std::array<int, 4> counts{};
    for (std::size_t q = 0; q < state_->quarters.size(); ++q) {
      if (!state_->quarters[q].candidates.empty())
        counts[q] = choose_four(state_->quarters[q].candidates, state_->chosen_before, placing,
                                state_->bearing, chosen[q]);
    }
    for (int k = 0; k < state_->last_count; ++k)
      state_->chosen_before[static_cast<std::size_t>(state_->last_chosen[static_cast<std::size_t>(k)])] = 0;
    state_->last_count = 0;

    for (std::size_t q = 0; q < state_->quarters.size(); ++q) {
      Quarter& quarter = state_->quarters[q];
      if (quarter.candidates.empty()) {
        // Nothing of this quarter is within the threshold: no point it held is valid.
        if (quarter.manifold) {
          m_dispatcher->releaseManifold(quarter.manifold);
          quarter.manifold = nullptr;
        }
        continue;
      }
      if (!quarter.manifold)
        quarter.manifold =
            m_dispatcher->getNewManifold(body0->getCollisionObject(), body1->getCollisionObject());
      out->setPersistentManifold(quarter.manifold);
      for (int k = 0; k < counts[q]; ++k) {
        const Candidate& pick =
            quarter.candidates[static_cast<std::size_t>(chosen[q][static_cast<std::size_t>(k)])];
        state_->chosen_before[static_cast<std::size_t>(pick.child)] = 1;
        state_->last_chosen[static_cast<std::size_t>(state_->last_count++)] = pick.child;
        // Bullet's convention: the normal on body 1 points at body 0, the point lies on body 1.
        if (sphere_first) {
          out->setShapeIdentifiersA(-1, 0);
          out->setShapeIdentifiersB(-1, pick.child);
          out->addContactPoint(-pick.outward, pick.on_hull, pick.depth);
        } else {
          out->setShapeIdentifiersA(-1, pick.child);
          out->setShapeIdentifiersB(-1, 0);
          out->addContactPoint(pick.outward, centre + pick.outward * radius, pick.depth);
        }
      }
      out->refreshContactPoints();
    }
  }

  btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                 btManifoldResult*) override {
    return 1;
  }

  void getAllContactManifolds(btManifoldArray& out) override {
    for (const Quarter& q : state_->quarters) {
      if (q.manifold)
        out.push_back(q.manifold);
    }
  }

 private:
  struct Quarter {
    btPersistentManifold* manifold = nullptr;  // null while none of its hulls touches
    std::vector<Candidate> candidates;         // this tick's deepest points, one per hull at most
  };

  // Kept on the heap: Bullet makes its algorithms in a pool of small blocks.
  struct State {
    btVector3 middle;  // of the hulls' centres, body frame
    std::array<Quarter, 4> quarters;
    std::vector<DeepestFeature> features;      // by hull child: where its deepest point lay last time
    std::vector<unsigned char> chosen_before;  // by hull child: one of last tick's points
    std::vector<int> bearing;                  // a quarter's candidates that bear load, by place
    std::array<int, 16> last_chosen{};         // those children
    int last_count = 0;
  };

  const btCollisionObject* sphere_object_;
  btScalar threshold_ = 0;
  std::unique_ptr<State> state_ = std::make_unique<State>();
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
    if (piece_pair(a, b))
      return make_piece_pair_algorithm(info, body0, body1);
  }
  return general->CreateCollisionAlgorithm(info, body0, body1);
}

}  // namespace engine

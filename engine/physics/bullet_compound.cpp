#include "engine/physics/bullet_compound.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include <BulletCollision/CollisionShapes/btConvexHullShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>
#include <LinearMath/btConvexHullComputer.h>

#include "engine/core/log.h"
#include "engine/physics/bullet_convert.h"
#include "engine/physics/bullet_world.h"
#include "engine/scene/collision_shape_3d.h"
#include "engine/scene/physics_body_3d.h"

namespace engine {

namespace {

// A convex hull computed once for a set of points (in the body's frame, before
// the child's offset): the Bullet shape, shared by every body built of the
// same points, and the vertices and face planes the sphere contact and the
// hull pair contact read (the shape points at them).
struct ComputedHull : HullFaces {
  std::shared_ptr<btConvexHullShape> shape;
};

// Runs the hull computer and takes its vertices and face planes.
std::shared_ptr<const ComputedHull> compute_hull(const std::vector<btScalar>& coords) {
  btConvexHullComputer hull;
  hull.compute(coords.data(), 3 * sizeof(btScalar), static_cast<int>(coords.size() / 3), 0, 0);
  auto out = std::make_shared<ComputedHull>();
  out->shape = std::make_shared<btConvexHullShape>();
  btVector3 mean(0, 0, 0);
  for (int i = 0; i < hull.vertices.size(); ++i) {
    out->shape->addPoint(hull.vertices[i], false);
    out->vertices.push_back(hull.vertices[i]);
    mean += hull.vertices[i];
  }
  // Every edge runs both ways in the computer's list: each vertex hears of each neighbour once.
  std::vector<std::vector<int>> around(static_cast<std::size_t>(hull.vertices.size()));
  for (int e = 0; e < hull.edges.size(); ++e) {
    const btConvexHullComputer::Edge& edge = hull.edges[e];
    around[static_cast<std::size_t>(edge.getSourceVertex())].push_back(edge.getTargetVertex());
  }
  for (const std::vector<int>& list : around) {
    out->neighbour_first.push_back(static_cast<int>(out->neighbours.size()));
    out->neighbours.insert(out->neighbours.end(), list.begin(), list.end());
  }
  out->neighbour_first.push_back(static_cast<int>(out->neighbours.size()));
  out->shape->setMargin(static_cast<btScalar>(BulletWorld::kHullMargin));
  out->shape->recalcLocalAabb();
  if (hull.vertices.size() > 0)
    mean /= static_cast<btScalar>(hull.vertices.size());

  for (int f = 0; f < hull.faces.size(); ++f) {
    // Newell's normal of the face's outline; the outline's centre lies on the plane.
    btVector3 normal(0, 0, 0);
    btVector3 centre(0, 0, 0);
    int corners = 0;
    const btConvexHullComputer::Edge* start = &hull.edges[hull.faces[f]];
    const btConvexHullComputer::Edge* e = start;
    do {
      const btVector3& a = hull.vertices[e->getSourceVertex()];
      const btVector3& b = hull.vertices[e->getTargetVertex()];
      normal += a.cross(b);
      centre += a;
      ++corners;
      e = e->getNextEdgeOfFace();
    } while (e != start && corners <= hull.vertices.size());
    if (normal.length2() < SIMD_EPSILON * SIMD_EPSILON)
      continue;
    normal.normalize();
    centre /= static_cast<btScalar>(corners);
    // Outward: away from the hull's middle.
    if (normal.dot(mean - centre) > 0)
      normal = -normal;
    out->planes.emplace_back(normal.x(), normal.y(), normal.z(), normal.dot(centre));
  }
  // A solid has four faces at least; a flat hull's two sides bound nothing.
  if (out->planes.size() < 4)
    out->planes.clear();
  out->shape->setUserPointer(static_cast<HullFaces*>(out.get()));
  return out;
}

// The hulls computed so far, by their points. Bodies enter physics again and
// again (every puzzle makes its fragments anew from the same scenes), and
// computing a hull is the dear part of building a body. Bounded: past the
// cap it starts afresh (shapes in use live on in their bodies).
class HullCache {
 public:
  std::shared_ptr<const ComputedHull> get(const std::vector<btScalar>& coords) {
    {
      std::lock_guard lock(mutex_);
      if (auto found = hulls_.find(coords); found != hulls_.end())
        return found->second;
    }
    auto computed = compute_hull(coords);
    std::lock_guard lock(mutex_);
    if (hulls_.size() >= kCap)
      hulls_.clear();
    hulls_.emplace(coords, computed);
    return computed;
  }

 private:
  static constexpr std::size_t kCap = 32768;
  struct Hash {
    std::size_t operator()(const std::vector<btScalar>& coords) const {
      // FNV-1a over the coordinates' bits.
      std::uint64_t h = 1469598103934665603ull;
      for (const btScalar c : coords) {
        std::uint32_t bits;
        std::memcpy(&bits, &c, sizeof bits);
        h = (h ^ bits) * 1099511628211ull;
      }
      return static_cast<std::size_t>(h);
    }
  };
  std::mutex mutex_;
  std::unordered_map<std::vector<btScalar>, std::shared_ptr<const ComputedHull>, Hash> hulls_;
};

HullCache& hull_cache() {
  static HullCache cache;
  return cache;
}

// Appends a computed hull, moved by `offset` into the body's frame: its
// vertices, bounding sphere and face planes.
void add_hull(const ComputedHull& hull, const btVector3& offset, btScalar margin, CompoundHulls& out) {
  const int base = static_cast<int>(out.vertices.size());
  CompoundHulls::Hull cell{};
  cell.margin = margin;
  cell.first_vertex = base;
  cell.end_vertex = base + static_cast<int>(hull.vertices.size());
  cell.first_plane = static_cast<int>(out.plane_w.size());
  btVector3 low(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT);
  btVector3 high = -low;
  for (const btVector3& vertex : hull.vertices) {
    const btVector3 v = vertex + offset;
    out.vertices.push_back(v);
    low.setMin(v);
    high.setMax(v);
  }
  const int neighbour_base = static_cast<int>(out.neighbours.size());
  for (std::size_t v = 0; v < hull.vertices.size(); ++v)
    out.neighbour_first.push_back(neighbour_base + hull.neighbour_first[v + 1]);
  for (const int n : hull.neighbours)
    out.neighbours.push_back(base + n);
  cell.centre = (low + high) * btScalar(0.5);
  cell.radius = 0;
  for (int i = base; i < cell.end_vertex; ++i)
    cell.radius = std::max(cell.radius, (out.vertices[static_cast<std::size_t>(i)] - cell.centre).length());
  for (const btVector4& plane : hull.planes) {
    const btVector3 normal(plane.x(), plane.y(), plane.z());
    out.plane_x.push_back(plane.x());
    out.plane_y.push_back(plane.y());
    out.plane_z.push_back(plane.z());
    out.plane_w.push_back(plane.w() + normal.dot(offset));
  }
  cell.end_plane = static_cast<int>(out.plane_w.size());
  out.hulls.push_back(cell);
}

// The hull of the points, which keeps only its vertices: interior and
// repeated points would only slow down every support query. Its faces join
// `hulls` (when given) with the child's offset in the body.
std::shared_ptr<btCollisionShape> make_hull(const std::vector<Vec3>& points, const glm::dmat3& linear,
                                            const btVector3& offset, CompoundHulls* hulls) {
  std::vector<btScalar> coords;
  coords.reserve(points.size() * 3);
  for (const Vec3& p : points) {
    const btVector3 q = to_bt(linear * p);
    coords.insert(coords.end(), {q.x(), q.y(), q.z()});
  }
  const std::shared_ptr<const ComputedHull> hull = hull_cache().get(coords);
  if (hulls)
    add_hull(*hull, offset, hull->shape->getMargin(), *hulls);
  // The shape keeps its faces alive, even once the cache has let them go.
  return std::shared_ptr<btCollisionShape>(hull, hull->shape.get());
}

std::shared_ptr<btCollisionShape> make_sphere(double radius, const glm::dmat3& linear) {
  // A sphere stays a sphere: a non-uniform scale takes its largest axis.
  const double s = std::max({glm::length(linear[0]), glm::length(linear[1]), glm::length(linear[2])});
  return std::make_shared<btSphereShape>(static_cast<btScalar>(radius * s));
}

}  // namespace

std::shared_ptr<btCollisionShape> hull_shape(const std::vector<Vec3>& points) {
  return make_hull(points, glm::dmat3(1.0), btVector3(0, 0, 0), nullptr);
}

BulletCompound build_compound(const PhysicsBody3D& body, const glm::dmat3& frame) {
  BulletCompound out;
  out.shape = std::make_unique<btCompoundShape>(true);
  out.hulls = std::make_unique<CompoundHulls>();
  int index = 0;
  for (CollisionShape3D* s : body.collision_shapes()) {
    const int shape_index = index++;
    if (!s->has_geometry()) {
      if (!s->is_disabled()) {
        log_warning("physics", "CollisionShape3D ", body.name(), "/", s->name(),
                    ": no points, it collides with nothing");
      }
      continue;
    }
    const Transform& local = s->transform();
    const glm::dmat3 linear = frame * local.basis.m;
    btTransform place;
    place.setIdentity();
    place.setOrigin(to_bt(frame * local.origin));
    std::shared_ptr<btCollisionShape> child;
    if (s->kind() == CollisionShape3D::Kind::Sphere) {
      child = make_sphere(s->radius(), linear);
      out.hulls.reset();
    } else {
      child = make_hull(s->points(), linear, place.getOrigin(), out.hulls.get());
    }
    out.shape->addChildShape(place, child.get());
    out.children.push_back(std::move(child));
    out.shape_index.push_back(shape_index);
  }
  if (out.hulls && !out.hulls->hulls.empty())
    out.shape->setUserPointer(out.hulls.get());
  else
    out.hulls.reset();
  return out;
}

}  // namespace engine

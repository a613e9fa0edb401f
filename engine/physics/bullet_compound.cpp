#include "engine/physics/bullet_compound.h"

#include <algorithm>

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

// Appends a hull's vertices (moved by `offset` into the body's frame), its
// bounding sphere and its face planes. A flat hull (no volume) keeps no planes.
void add_hull(const btConvexHullComputer& hull, const btVector3& offset, btScalar margin,
              CompoundHulls& out) {
  const int base = static_cast<int>(out.vertices.size());
  CompoundHulls::Hull cell{};
  cell.margin = margin;
  cell.first_vertex = base;
  cell.end_vertex = base + hull.vertices.size();
  cell.first_plane = static_cast<int>(out.plane_w.size());
  btVector3 low(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT);
  btVector3 high = -low;
  btVector3 mean(0, 0, 0);
  for (int i = 0; i < hull.vertices.size(); ++i) {
    const btVector3 v = hull.vertices[i] + offset;
    out.vertices.push_back(v);
    low.setMin(v);
    high.setMax(v);
    mean += v;
  }
  mean /= static_cast<btScalar>(hull.vertices.size());
  cell.centre = (low + high) * btScalar(0.5);
  cell.radius = 0;
  for (int i = base; i < cell.end_vertex; ++i)
    cell.radius = std::max(cell.radius, (out.vertices[static_cast<std::size_t>(i)] - cell.centre).length());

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
    centre = centre / static_cast<btScalar>(corners) + offset;
    // Outward: away from the hull's middle.
    if (normal.dot(mean - centre) > 0)
      normal = -normal;
    out.plane_x.push_back(normal.x());
    out.plane_y.push_back(normal.y());
    out.plane_z.push_back(normal.z());
    out.plane_w.push_back(normal.dot(centre));
  }
  // A solid has four faces at least; a flat hull's two sides bound nothing.
  const auto first_plane = static_cast<std::size_t>(cell.first_plane);
  if (out.plane_w.size() - first_plane < 4) {
    for (auto* coordinate : {&out.plane_x, &out.plane_y, &out.plane_z, &out.plane_w})
      coordinate->resize(first_plane);
  }
  cell.end_plane = static_cast<int>(out.plane_w.size());
  out.hulls.push_back(cell);
}

// A hull of the points, which keeps only its vertices: interior and repeated
// points would only slow down every support query. Its faces join `hulls`
// (when given) with the child's offset in the body.
std::unique_ptr<btCollisionShape> make_hull(const std::vector<Vec3>& points, const glm::dmat3& linear,
                                            const btVector3& offset, CompoundHulls* hulls) {
  std::vector<btScalar> coords;
  coords.reserve(points.size() * 3);
  for (const Vec3& p : points) {
    const btVector3 q = to_bt(linear * p);
    coords.insert(coords.end(), {q.x(), q.y(), q.z()});
  }
  btConvexHullComputer computed;
  computed.compute(coords.data(), 3 * sizeof(btScalar), static_cast<int>(points.size()), 0, 0);
  auto hull = std::make_unique<btConvexHullShape>();
  for (int i = 0; i < computed.vertices.size(); ++i)
    hull->addPoint(computed.vertices[i], false);
  hull->setMargin(static_cast<btScalar>(BulletWorld::kHullMargin));
  hull->recalcLocalAabb();
  if (hulls)
    add_hull(computed, offset, hull->getMargin(), *hulls);
  return hull;
}

std::unique_ptr<btCollisionShape> make_sphere(double radius, const glm::dmat3& linear) {
  // A sphere stays a sphere: a non-uniform scale takes its largest axis.
  const double s = std::max({glm::length(linear[0]), glm::length(linear[1]), glm::length(linear[2])});
  return std::make_unique<btSphereShape>(static_cast<btScalar>(radius * s));
}

}  // namespace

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
    std::unique_ptr<btCollisionShape> child;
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

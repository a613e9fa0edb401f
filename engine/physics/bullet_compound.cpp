#include "engine/physics/bullet_compound.h"

#include <algorithm>

#include <BulletCollision/CollisionShapes/btConvexHullShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>

#include "engine/core/log.h"
#include "engine/physics/bullet_convert.h"
#include "engine/physics/bullet_world.h"
#include "engine/scene/collision_shape_3d.h"
#include "engine/scene/physics_body_3d.h"

namespace engine {

namespace {

std::unique_ptr<btCollisionShape> make_hull(const std::vector<Vec3>& points, const glm::dmat3& linear) {
  auto hull = std::make_unique<btConvexHullShape>();
  for (const Vec3& p : points)
    hull->addPoint(to_bt(linear * p), false);
  // Interior and repeated points only slow down every support query.
  hull->optimizeConvexHull();
  hull->setMargin(static_cast<btScalar>(BulletWorld::kHullMargin));
  hull->recalcLocalAabb();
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
    std::unique_ptr<btCollisionShape> child = s->kind() == CollisionShape3D::Kind::Sphere
                                                  ? make_sphere(s->radius(), linear)
                                                  : make_hull(s->points(), linear);
    btTransform place;
    place.setIdentity();
    place.setOrigin(to_bt(frame * local.origin));
    out.shape->addChildShape(place, child.get());
    out.children.push_back(std::move(child));
    out.shape_index.push_back(shape_index);
  }
  return out;
}

}  // namespace engine

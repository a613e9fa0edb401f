/*
 * Holds one convex piece of collision geometry and reports changes to the parent body. The setters
 * end in one notification, which records the local transform and then tells the parent if it is a
 * physics body. The transform hook compares against that record, so an unchanged placement stays
 * silent.
 */
#include "engine/scene/collision_shape_3d.h"

#include <cmath>
#include <utility>

#include "engine/core/log.h"
#include "engine/scene/physics_body_3d.h"

namespace engine {

CollisionShape3D::CollisionShape3D(std::string name) : Node3D(std::move(name)) {
  // Its place in the body is its local transform: the body moving leaves it as it was.
  hear_only_own_place();
}

void CollisionShape3D::set_points(std::vector<Vec3> points) {
  kind_ = Kind::ConvexHull;
  points_ = std::move(points);
  radius_ = 0;
  geometry_changed();
}

void CollisionShape3D::set_sphere(double radius) {
  // The negated test also refuses NaN, and isfinite refuses infinity. Returning here leaves kind,
  // points and radius untouched.
  if (!(radius > 0) || !std::isfinite(radius)) {
    log_warning("scene", "CollisionShape3D ", name(), ": sphere radius ", std::to_string(radius),
                " ignored (must be > 0)");
    return;
  }
  kind_ = Kind::Sphere;
  radius_ = radius;
  points_.clear();
  geometry_changed();
}

void CollisionShape3D::set_disabled(bool on) {
  if (on == disabled_)
    return;
  disabled_ = on;
  geometry_changed();
}

bool CollisionShape3D::has_geometry() const {
  if (disabled_)
    return false;
  return kind_ == Kind::Sphere || (kind_ == Kind::ConvexHull && !points_.empty());
}

Vec3 CollisionShape3D::global_center() const {
  const Transform g = global_transform();
  // The hull's centre is a plain average of its points, so clustered points pull it: x values 0, 0
  // and 3 give 1.
  if (kind_ != Kind::ConvexHull || points_.empty())
    return g.origin;
  Vec3 sum(0.0);
  for (const Vec3& p : points_)
    sum += g.xform(p);
  return sum / static_cast<double>(points_.size());
}

void CollisionShape3D::on_transform_changed() {
  if (transform() == placed_)
    return;
  geometry_changed();
}

void CollisionShape3D::geometry_changed() {
  placed_ = transform();
  if (auto* body = dynamic_cast<PhysicsBody3D*>(parent()))
    body->shapes_changed();
}

}  // namespace engine

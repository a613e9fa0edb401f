// CollisionShape3D: one convex piece of a body's collision geometry, either a
// convex hull of points (in this node's own frame) or a sphere about this
// node's origin. Its local transform places it in the body. The body's
// CollisionShape3D children, in child order, make its compound shape, and a
// shape's index is its place among those children (other children do not
// count). Needs Node3D; tells its parent body when its geometry or its place
// in the body changes.
#pragma once

#include <string>
#include <vector>

#include "engine/scene/node_3d.h"

namespace engine {

class CollisionShape3D : public Node3D {
 public:
  enum class Kind { None, ConvexHull, Sphere };

  explicit CollisionShape3D(std::string name = "CollisionShape3D");

  Kind kind() const { return kind_; }

  // Makes this a convex hull of the points (this node's frame). An empty
  // list leaves a shape that collides with nothing.
  void set_points(std::vector<Vec3> points);
  const std::vector<Vec3>& points() const { return points_; }

  // Makes this a sphere about the node's origin. A radius that is not
  // positive prints a line and the shape stays as it was.
  void set_sphere(double radius);
  double radius() const { return radius_; }

  // A disabled shape keeps its index but takes no part in collisions or rays.
  void set_disabled(bool on);
  bool is_disabled() const { return disabled_; }

  // True when the shape can collide: enabled, and a sphere or a hull with points.
  bool has_geometry() const;

  // Mean of the hull's points in world coordinates (the sphere's centre for
  // a sphere, the node's origin when there are no points).
  Vec3 global_center() const;

 protected:
  void on_transform_changed() override;

 private:
  void geometry_changed();

  Kind kind_ = Kind::None;
  std::vector<Vec3> points_;
  double radius_ = 0;
  bool disabled_ = false;
  // The local transform the body last heard about: only a change of place
  // inside the body matters (ancestors moving do not fire the hook).
  Transform placed_;
};

}  // namespace engine

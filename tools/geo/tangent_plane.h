// The gnomonic projection onto the plane touching the unit sphere at a
// point: great circles become straight lines, so a polygon with geodesic
// edges stays a straight-edged polygon and planar triangulation and
// intersection tests hold on the sphere too. It covers the open hemisphere
// around the point. Needs glm.
#pragma once

#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace drift::tools {

class TangentPlane {
 public:
  // The plane touching the sphere at a unit vector; x runs east, y north.
  explicit TangentPlane(const glm::dvec3& centre);

  // True when p lies far enough inside the hemisphere to project without blowing up.
  bool covers(const glm::dvec3& p) const;
  // The plane point of a unit vector the plane covers.
  glm::dvec2 project(const glm::dvec3& p) const;
  // The plane points of a ring (or any list) of unit vectors the plane covers, in order.
  std::vector<glm::dvec2> project_ring(const std::vector<glm::dvec3>& ring) const;
  // The unit vector of a plane point.
  glm::dvec3 unproject(const glm::dvec2& q) const;

  const glm::dvec3& centre() const { return centre_; }

 private:
  glm::dvec3 centre_;
  glm::dvec3 east_;
  glm::dvec3 north_;
};

}  // namespace drift::tools

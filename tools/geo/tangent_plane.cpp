// Gnomonic projection. Needs glm.
#include "tools/geo/tangent_plane.h"

#include <glm/geometric.hpp>

#include "tools/geo/sphere.h"

namespace drift::tools {

// Points more than about 80° from the centre stretch more than sixfold; no body reaches that far.
static constexpr double kMinCosine = 0.17;

TangentPlane::TangentPlane(const glm::dvec3& centre)
    : centre_(glm::normalize(centre)), east_(east_at(centre_)), north_(north_at(centre_)) {}

bool TangentPlane::covers(const glm::dvec3& p) const {
  return glm::dot(p, centre_) > kMinCosine;
}

glm::dvec2 TangentPlane::project(const glm::dvec3& p) const {
  const double height = glm::dot(p, centre_);
  return {glm::dot(p, east_) / height, glm::dot(p, north_) / height};
}

std::vector<glm::dvec2> TangentPlane::project_ring(const std::vector<glm::dvec3>& ring) const {
  std::vector<glm::dvec2> out;
  out.reserve(ring.size());
  for (const glm::dvec3& p : ring) {
    out.push_back(project(p));
  }
  return out;
}

glm::dvec3 TangentPlane::unproject(const glm::dvec2& q) const {
  return glm::normalize(centre_ + q.x * east_ + q.y * north_);
}

}  // namespace drift::tools

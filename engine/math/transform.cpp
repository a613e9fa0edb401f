/*
 * Inverts, aims, blends and compares frames, leaving the axis work to Basis, and converts them to
 * and from glm matrices.
 */
#include "engine/math/transform.h"

#include <cmath>

namespace engine {

Transform Transform::affine_inverse() const {
  const Basis ib = basis.inverse();
  // Solving p = B·v + o for v gives B⁻¹·p + B⁻¹·(-o), so the negated origin goes through the
  // inverse basis.
  return Transform(ib, ib * -origin);
}

Transform Transform::inverse() const {
  const Basis ib = basis.transposed();
  return Transform(ib, ib * -origin);
}

Transform Transform::looking_at(Vec3 target, Vec3 up) const {
  const Vec3 dir = target - origin;
  if (!(glm::length(dir) > 0.0))
    return *this;
  // Basis::looking_at returns unit axes, so the old column lengths are multiplied back in.
  return Transform(Basis::looking_at(dir, up).scaled_local(basis.get_scale()), origin);
}

Transform Transform::interpolated(const Transform& to, double t) const {
  return Transform(basis.slerp(to.basis, t), glm::mix(origin, to.origin, t));
}

bool Transform::is_equal_approx(const Transform& o, double eps) const {
  // A NaN difference fails <=, so it counts as unequal.
  return basis.is_equal_approx(o.basis, eps) && std::abs(origin.x - o.origin.x) <= eps &&
         std::abs(origin.y - o.origin.y) <= eps && std::abs(origin.z - o.origin.z) <= eps;
}

glm::dmat4 to_dmat4(const Transform& t) {
  glm::dmat4 r(1.0);
  // w is 0 for the axes and 1 for the origin, so translation moves points but not directions.
  r[0] = glm::dvec4(t.basis.m[0], 0.0);
  r[1] = glm::dvec4(t.basis.m[1], 0.0);
  r[2] = glm::dvec4(t.basis.m[2], 0.0);
  r[3] = glm::dvec4(t.origin, 1.0);
  return r;
}

glm::mat4 to_mat4(const Transform& t) {
  return glm::mat4(to_dmat4(t));
}

Transform from_dmat4(const glm::dmat4& m) {
  return Transform(Basis(Vec3(m[0]), Vec3(m[1]), Vec3(m[2])), Vec3(m[3]));
}

Transform from_mat4(const glm::mat4& m) {
  return from_dmat4(glm::dmat4(m));
}

}  // namespace engine

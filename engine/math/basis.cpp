#include "engine/math/basis.h"

#include <cmath>

namespace engine {

namespace {

// Below this |cos x| the Euler decomposition is at gimbal lock: y and z turn
// about the same axis and only their sum (or difference) is defined.
constexpr double kGimbalEpsilon = 1e-12;

// Element-wise builder in textbook row order, stored column-major.
glm::dmat3 rows(double a00, double a01, double a02, double a10, double a11, double a12, double a20,
                double a21, double a22) {
  glm::dmat3 r;
  r[0] = Vec3(a00, a10, a20);
  r[1] = Vec3(a01, a11, a21);
  r[2] = Vec3(a02, a12, a22);
  return r;
}

// A unit vector perpendicular to the unit vector v.
Vec3 any_perpendicular(Vec3 v) {
  const Vec3 a = glm::abs(v);
  const Vec3 other = a.x <= a.y && a.x <= a.z ? Vec3(1, 0, 0) : (a.y <= a.z ? Vec3(0, 1, 0) : Vec3(0, 0, 1));
  return glm::normalize(glm::cross(v, other));
}

}  // namespace

Basis Basis::from_axis_angle(Vec3 axis, double radians) {
  const double len = glm::length(axis);
  if (!(len > 0.0))
    return Basis();
  const Vec3 a = axis / len;
  const double c = std::cos(radians);
  const double s = std::sin(radians);
  const double t = 1.0 - c;
  return Basis(rows(t * a.x * a.x + c, t * a.x * a.y - s * a.z, t * a.x * a.z + s * a.y,  //
                    t * a.x * a.y + s * a.z, t * a.y * a.y + c, t * a.y * a.z - s * a.x,  //
                    t * a.x * a.z - s * a.y, t * a.y * a.z + s * a.x, t * a.z * a.z + c));
}

Basis Basis::from_euler(Vec3 e) {
  const double cx = std::cos(e.x), sx = std::sin(e.x);
  const double cy = std::cos(e.y), sy = std::sin(e.y);
  const double cz = std::cos(e.z), sz = std::sin(e.z);
  // Ry · Rx · Rz multiplied out.
  return Basis(rows(cy * cz + sy * sx * sz, -cy * sz + sy * sx * cz, sy * cx,  //
                    cx * sz, cx * cz, -sx,                                     //
                    -sy * cz + cy * sx * sz, sy * sz + cy * sx * cz, cy * cx));
}

Basis Basis::from_scale(Vec3 s) {
  return Basis(Vec3(s.x, 0, 0), Vec3(0, s.y, 0), Vec3(0, 0, s.z));
}

Basis Basis::from_quat(const Quat& q) {
  return Basis(glm::mat3_cast(glm::normalize(q)));
}

Basis Basis::looking_at(Vec3 direction, Vec3 up) {
  const double len = glm::length(direction);
  if (!(len > 0.0))
    return Basis();
  const Vec3 z = -direction / len;
  Vec3 x = glm::cross(up, z);
  double xl = glm::length(x);
  if (!(xl > 1e-9 * glm::length(up))) {
    // up is parallel to the view (or zero): use the world axis least aligned with it.
    const Vec3 a = glm::abs(z);
    const Vec3 fallback =
        a.y <= a.x && a.y <= a.z ? Vec3(0, 1, 0) : (a.z <= a.x ? Vec3(0, 0, 1) : Vec3(1, 0, 0));
    x = glm::cross(fallback, z);
    xl = glm::length(x);
  }
  x /= xl;
  const Vec3 y = glm::cross(z, x);
  return Basis(x, y, z);
}

Vec3 Basis::get_euler() const {
  const Basis o = orthonormalized();
  const double m12 = o.at(1, 2);
  const double cos_x = std::hypot(o.at(0, 2), o.at(2, 2));
  if (cos_x > kGimbalEpsilon) {
    return Vec3(std::atan2(-m12, cos_x), std::atan2(o.at(0, 2), o.at(2, 2)),
                std::atan2(o.at(1, 0), o.at(1, 1)));
  }
  // Gimbal lock: put the whole turn about the shared axis into y.
  const double half_pi = std::acos(0.0);
  if (m12 < 0)
    return Vec3(half_pi, std::atan2(o.at(0, 1), o.at(0, 0)), 0.0);
  return Vec3(-half_pi, -std::atan2(o.at(0, 1), o.at(0, 0)), 0.0);
}

Quat Basis::get_quat() const {
  return glm::normalize(glm::quat_cast(orthonormalized().m));
}

Basis Basis::orthonormalized() const {
  Vec3 x = m[0], y = m[1], z = m[2];
  const double xl = glm::length(x);
  x = xl > 0 ? x / xl : Vec3(1, 0, 0);
  y -= x * glm::dot(x, y);
  const double yl = glm::length(y);
  y = yl > 0 ? y / yl : any_perpendicular(x);
  z -= x * glm::dot(x, z) + y * glm::dot(y, z);
  const double zl = glm::length(z);
  z = zl > 0 ? z / zl : glm::cross(x, y);
  return Basis(x, y, z);
}

Basis Basis::slerp(const Basis& to, double t) const {
  const Quat q = glm::slerp(get_quat(), to.get_quat(), t);
  const Vec3 s = glm::mix(get_scale(), to.get_scale(), t);
  return from_quat(q).scaled_local(s);
}

bool Basis::is_equal_approx(const Basis& o, double eps) const {
  for (int c = 0; c < 3; ++c) {
    for (int r = 0; r < 3; ++r) {
      if (!(std::abs(m[c][r] - o.m[c][r]) <= eps))
        return false;
    }
  }
  return true;
}

}  // namespace engine

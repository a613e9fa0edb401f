// Basis: a 3×3 linear map on doubles whose columns are the x, y and z axes
// of a frame (glm is column-major, so m[0] is the x axis). Euler triples are
// radians in YXZ order: from_euler(e) = Ry(e.y) · Rx(e.x) · Rz(e.z).
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vec3 = glm::dvec3;
using Quat = glm::dquat;

struct Basis {
  glm::dmat3 m{1.0};

  Basis() = default;
  explicit Basis(const glm::dmat3& mat) : m(mat) {}
  // From the three axis columns.
  Basis(Vec3 x_axis, Vec3 y_axis, Vec3 z_axis) : m(x_axis, y_axis, z_axis) {}

  // ---- construction
  // Right-handed turn about axis (normalised here; a zero axis gives identity).
  static Basis from_axis_angle(Vec3 axis, double radians);
  // YXZ: Ry(euler.y) · Rx(euler.x) · Rz(euler.z).
  static Basis from_euler(Vec3 euler);
  static Basis from_scale(Vec3 scale);
  static Basis from_quat(const Quat& q);
  // −z points along direction, +y as close to up as it can be. When up is
  // (nearly) parallel to direction another up is chosen rather than failing.
  static Basis looking_at(Vec3 direction, Vec3 up = Vec3(0, 1, 0));

  // ---- reading
  Vec3 x() const { return m[0]; }
  Vec3 y() const { return m[1]; }
  Vec3 z() const { return m[2]; }
  // Row r, column c (the textbook element M_rc).
  double at(int row, int col) const { return m[col][row]; }
  // The inverse of from_euler for a rotation: x in [−π/2, π/2]. At gimbal lock
  // (x = ±π/2) z is reported as 0 and y carries the whole turn about the axis.
  // A scaled basis is orthonormalised first.
  Vec3 get_euler() const;
  // Lengths of the three axis columns.
  Vec3 get_scale() const { return Vec3(glm::length(m[0]), glm::length(m[1]), glm::length(m[2])); }
  // The rotation part as a unit quaternion (orthonormalised first).
  Quat get_quat() const;
  double determinant() const { return glm::determinant(m); }

  // ---- algebra
  Vec3 operator*(Vec3 v) const { return m * v; }
  Basis operator*(const Basis& o) const { return Basis(m * o.m); }
  Basis& operator*=(const Basis& o) {
    m = m * o.m;
    return *this;
  }
  Basis inverse() const { return Basis(glm::inverse(m)); }
  Basis transposed() const { return Basis(glm::transpose(m)); }
  // Gram–Schmidt on the columns, x first, then y, then z.
  Basis orthonormalized() const;
  // R · this: the turn applied in the parent's frame.
  Basis rotated(Vec3 axis, double radians) const { return from_axis_angle(axis, radians) * *this; }
  // this · R: the turn about the basis's own axis.
  Basis rotated_local(Vec3 axis, double radians) const { return *this * from_axis_angle(axis, radians); }
  // Each column multiplied by the matching scale component.
  Basis scaled_local(Vec3 scale) const { return Basis(m[0] * scale.x, m[1] * scale.y, m[2] * scale.z); }
  // Shortest-path slerp of the rotations, with the column lengths lerped.
  Basis slerp(const Basis& to, double t) const;

  bool is_equal_approx(const Basis& o, double eps = 1e-9) const;
  bool operator==(const Basis& o) const { return m == o.m; }
};

}  // namespace engine

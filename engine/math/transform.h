// Transform: a basis and an origin (a rigid or affine frame on doubles), the
// converted position of the design, and conversions to glm matrices for the
// renderer.
//
// Conventions (see shared/design.md, "Transforms"):
// - rotated(axis, a) turns in the parent's frame about the node's OWN origin:
//   basis = R · basis, origin unchanged.
// - translated_local(offset) moves along the frame's own axes: origin += basis · offset.
// - looking_at points −z at the target with the given up.
#pragma once

#include <glm/glm.hpp>

#include "engine/math/basis.h"

namespace engine {

struct Transform {
  Basis basis;
  Vec3 origin{0.0};

  Transform() = default;
  Transform(const Basis& b, Vec3 o) : basis(b), origin(o) {}
  explicit Transform(Vec3 o) : origin(o) {}

  static Transform identity() { return Transform(); }

  // this ∘ o: o's frame expressed through this one.
  Transform operator*(const Transform& o) const {
    return Transform(basis * o.basis, basis * o.origin + origin);
  }
  Transform& operator*=(const Transform& o) {
    *this = *this * o;
    return *this;
  }
  // A point from this frame into the parent's.
  Vec3 xform(Vec3 v) const { return basis * v + origin; }
  Vec3 operator*(Vec3 v) const { return xform(v); }
  // A point from the parent's frame into this one (uses the full inverse).
  Vec3 xform_inv(Vec3 v) const { return basis.inverse() * (v - origin); }

  Transform affine_inverse() const;
  // Rigid inverse (transposed basis): only for orthonormal bases, cheaper.
  Transform inverse() const;
  // basis = R · basis, origin unchanged (turn in the parent's frame through the own origin).
  Transform rotated(Vec3 axis, double radians) const {
    return Transform(basis.rotated(axis, radians), origin);
  }
  // basis = basis · R (turn about an own axis), origin unchanged.
  Transform rotated_local(Vec3 axis, double radians) const {
    return Transform(basis.rotated_local(axis, radians), origin);
  }
  // origin += basis · offset.
  Transform translated_local(Vec3 offset) const { return Transform(basis, origin + basis * offset); }
  // origin += offset (in the parent's frame).
  Transform translated(Vec3 offset) const { return Transform(basis, origin + offset); }
  // Same origin, −z toward target, the column lengths (scale) kept. A target
  // at the origin itself leaves the transform unchanged.
  Transform looking_at(Vec3 target, Vec3 up = Vec3(0, 1, 0)) const;
  Transform orthonormalized() const { return Transform(basis.orthonormalized(), origin); }
  // Slerp of the basis, lerp of the origin; t = 0 gives this, t = 1 gives to.
  Transform interpolated(const Transform& to, double t) const;

  bool is_equal_approx(const Transform& o, double eps = 1e-9) const;
  bool operator==(const Transform& o) const { return basis == o.basis && origin == o.origin; }
};

// The converted position of a node with local transform (B, t) under a parent
// whose global transform is G: G(B·t + t), i.e. the node's own position passed
// once more through its local-to-global conversion. It differs from the
// node's world position G(t).
inline Vec3 converted_position(const Transform& parent_global, const Transform& local) {
  return parent_global.xform(local.xform(local.origin));
}

// ---- glm matrices (column-major, as OpenGL wants them)
glm::dmat4 to_dmat4(const Transform& t);
glm::mat4 to_mat4(const Transform& t);
// Takes the upper 3×4 part; a projective bottom row is ignored.
Transform from_mat4(const glm::mat4& m);
Transform from_dmat4(const glm::dmat4& m);

}  // namespace engine

// Conversions between the engine's double-precision math and Bullet's
// single-precision types. Only engine/physics includes this.
#pragma once

#include <LinearMath/btTransform.h>
#include <LinearMath/btVector3.h>

#include "engine/math/transform.h"

namespace engine {

inline btVector3 to_bt(Vec3 v) {
  return btVector3(static_cast<btScalar>(v.x), static_cast<btScalar>(v.y), static_cast<btScalar>(v.z));
}

inline Vec3 from_bt(const btVector3& v) {
  return Vec3(v.x(), v.y(), v.z());
}

// glm is column-major, btMatrix3x3 takes rows.
inline btMatrix3x3 to_bt(const glm::dmat3& m) {
  return btMatrix3x3(
      static_cast<btScalar>(m[0][0]), static_cast<btScalar>(m[1][0]), static_cast<btScalar>(m[2][0]),
      static_cast<btScalar>(m[0][1]), static_cast<btScalar>(m[1][1]), static_cast<btScalar>(m[2][1]),
      static_cast<btScalar>(m[0][2]), static_cast<btScalar>(m[1][2]), static_cast<btScalar>(m[2][2]));
}

inline glm::dmat3 from_bt(const btMatrix3x3& m) {
  glm::dmat3 out;
  for (int col = 0; col < 3; ++col) {
    for (int row = 0; row < 3; ++row)
      out[col][row] = m[row][col];
  }
  return out;
}

}  // namespace engine

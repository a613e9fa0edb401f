// The collision geometry of one body in Bullet's form: one btCompoundShape
// with a child per CollisionShape3D that has geometry, and the map from a
// compound child back to the shape index the game knows (shapes without
// geometry keep their index but get no child). Bullet frames are rigid, so
// whatever scale or shear the body's basis carries is baked into the children.
#pragma once

#include <memory>
#include <vector>

#include <BulletCollision/CollisionShapes/btCompoundShape.h>

#include "engine/math/transform.h"

namespace engine {

class PhysicsBody3D;

struct BulletCompound {
  std::unique_ptr<btCompoundShape> shape;
  std::vector<std::unique_ptr<btCollisionShape>> children;
  std::vector<int> shape_index;  // compound child → shape index

  // The shape index of a compound child, or -1 for an index Bullet did not set.
  int shape_index_of(int child) const {
    return child >= 0 && child < static_cast<int>(shape_index.size()) ? shape_index[child] : -1;
  }
};

// Builds the compound of a body's CollisionShape3D children. frame is the
// non-rotation part of the body's global basis (identity for a rigid pose).
BulletCompound build_compound(const PhysicsBody3D& body, const glm::dmat3& frame);

}  // namespace engine

// StaticBody3D: a body that never moves by itself (the globe). Others collide
// with it; setting its transform moves it as a teleport. Needs PhysicsBody3D.
#pragma once

#include <string>
#include <utility>

#include "engine/scene/physics_body_3d.h"

namespace engine {

class StaticBody3D : public PhysicsBody3D {
 public:
  explicit StaticBody3D(std::string name = "StaticBody3D") : PhysicsBody3D(std::move(name)) {}
};

}  // namespace engine

// Marker: the behaviour of a ghost marker, the translucent copy of a piece
// where it belongs. Selecting one points the camera at it without giving any
// piece control. Needs engine/scene and universe/.
#pragma once

#include <string>

#include "engine/scene/mesh_instance_3d.h"

namespace drift {

class Universe;

class Marker : public engine::MeshInstance3D {
 public:
  explicit Marker(std::string name = "marker");

  void selectMarker();
  void focusCamera();
  void adjustCameraTarget();

  engine::Node3D* pointer = nullptr;

 private:
  Universe* universe() const;
};

}  // namespace drift

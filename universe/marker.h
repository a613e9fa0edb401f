// Marker: the behaviour of a ghost marker, the translucent copy of a piece
// where it belongs. Selecting one points the camera at it without giving any
// piece control; the camera pointer moves only at that moment. Needs
// engine/scene and universe/.
#pragma once

#include <string>

#include "engine/scene/mesh_instance_3d.h"

namespace engine {
class Camera3D;
}

namespace drift {

class Global;
class Universe;

class Marker : public engine::MeshInstance3D {
 public:
  explicit Marker(std::string name = "marker");

  // Selects this marker and turns the camera toward it.
  void selectMarker();
  // camera_int glides toward camera_pointer from now on.
  void focusCamera();
  // camera_pointer over the marker, camera_factor times as far from the centre, facing the centre.
  void adjustCameraTarget();

  // camera_pointer of the world this marker is in, found when it enters.
  engine::Node3D* pointer = nullptr;

 protected:
  void on_enter_tree() override;

 private:
  Universe* universe() const;
  engine::Camera3D* camera_int() const;
  Global* global() const;
};

}  // namespace drift

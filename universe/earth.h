// Earth: the globe's behaviour. The static body at the world centre carries
// the ocean sphere and the camera rig (camera_target → camera_int). While the
// globe is selected the camera does not follow camera_pointer; it eases along
// a decaying offset instead. Needs engine/scene and universe/.
#pragma once

#include <optional>
#include <string>

#include "engine/math/transform.h"
#include "engine/scene/static_body_3d.h"

namespace engine {
class Camera3D;
class ShaderMaterial;
class AnimationPlayer;
}  // namespace engine

namespace drift {

class Universe;

class Earth : public engine::StaticBody3D {
 public:
  explicit Earth(std::string name = "earth");

  engine::Vec3 cameraOffset{0.0};
  std::optional<double> initial_camera_distance;

  // The selection at world start: the globe, without the puzzle clock or camera motion.
  void selectEarthInitial();
  // One tick of the camera's easing while the globe is selected.
  void ease_camera();

  engine::Camera3D* camera() const;

 protected:
  void on_physics_process(double delta) override;

 private:
  Universe* universe() const;
};

}  // namespace drift

// Earth: the globe's behaviour. The static body at the world centre carries
// the ocean sphere and the camera rig (camera_target → camera_int). Dragging
// with the select action held, over the globe or over a piece (which hands
// the motion on), selects the globe and turns the pivot about the screen's
// north-south and east-west axes; the turn carries on and dies away. While
// the globe is selected the camera does not follow camera_pointer; it eases
// along a decaying offset instead. Wheel notches over the globe turn the
// selected piece; in edit mode a right click records a position.
// Needs engine/scene and universe/.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/core/input_event.h"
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

  // The ocean's material (its shockwave parameters) and the player of its "Shockwave".
  std::shared_ptr<engine::ShaderMaterial> shockwave_material;
  engine::AnimationPlayer* _animation_player = nullptr;
  engine::Vec3 cameraOffset{0.0};
  // The select action is held.
  bool clicked = false;
  // A press has started a drag and no motion over the globe has been seen yet.
  bool initiateRotation = false;
  // The turn axes and angles (radians) of the latest drag motion.
  std::optional<engine::Vec3> axis_ns, axis_ew;
  std::optional<double> angle_x, angle_y;
  // The pointer at the previous drag motion; (0, 0) before the first drag, none after a release.
  std::optional<engine::Point2> last_position = engine::Point2{};
  std::optional<double> initial_camera_distance;

  // Drag motions over a piece, which hands them on.
  void external_drag(const engine::InputEvent& event);
  // A pointer event over the globe; point is where the pointer meets it.
  void pointer_event(const engine::InputEvent& event, engine::Vec3 point);
  // Sets the turn axes from the direction markers and the angles from the motion since the last one.
  void calculate_axis_and_angle(const engine::InputEvent& event);
  // The drag's selection: the globe, the camera left where it is.
  void selectEarth();
  // True when the camera has drifted more than 2 % from its first recorded distance.
  bool cameraDistanceControl();
  // The selection at world start: the globe, without the puzzle clock or camera motion.
  void selectEarthInitial();
  // One tick of the camera's easing while the globe is selected; it stops before the camera
  // would come nearer the pivot than the distance recorded at the first drag.
  void ease_camera();

  engine::Camera3D* camera() const;

 protected:
  void on_enter_tree() override;
  void on_physics_process(double delta) override;
  void on_input_event(const engine::InputEvent& event, engine::Vec3 position, engine::Vec3 normal,
                      int shape_index) override;

 private:
  Universe* universe() const;
  bool initialised_ = false;
};

}  // namespace drift

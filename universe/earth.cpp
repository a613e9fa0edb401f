#include "universe/earth.h"

#include <cmath>
#include <utility>

#include "engine/scene/camera_3d.h"
#include "universe/universe.h"

namespace drift {

Earth::Earth(std::string name) : engine::StaticBody3D(std::move(name)) {}

Universe* Earth::universe() const {
  return dynamic_cast<Universe*>(parent());
}

engine::Camera3D* Earth::camera() const {
  return get_node_as<engine::Camera3D>("camera_target/camera_int");
}

void Earth::selectEarthInitial() {
  if (Universe* world = universe())
    world->selectedContinent = "earth";
  if (engine::Camera3D* cam = camera()) {
    cam->set_interpolation_enabled(false);
    cameraOffset = 0.1 * cam->position();
  }
}

void Earth::on_physics_process(double /*delta*/) {
  ease_camera();
}

void Earth::ease_camera() {
  Universe* world = universe();
  engine::Camera3D* cam = camera();
  if (!world || !cam || world->selectedContinent != "earth")
    return;
  const engine::Vec3 p = cam->position();
  if (std::round(p.x + p.z) == 0.0)
    return;
  cameraOffset *= 0.9;
  cam->translate(cameraOffset);
  cam->look_at(engine::Vec3(0.0), engine::Vec3(0, 1, 0));
}

}  // namespace drift

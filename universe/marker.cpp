#include "universe/marker.h"

#include <utility>

#include "engine/scene/camera_3d.h"
#include "universe/global.h"
#include "universe/universe.h"

namespace drift {

Marker::Marker(std::string name) : engine::MeshInstance3D(std::move(name)) {}

Universe* Marker::universe() const {
  return dynamic_cast<Universe*>(parent());
}

engine::Camera3D* Marker::camera_int() const {
  const Universe* world = universe();
  return world ? world->camera_int() : nullptr;
}

Global* Marker::global() const {
  const Universe* world = universe();
  return world ? world->global() : nullptr;
}

void Marker::on_enter_tree() {
  // A marker returns to the world every puzzle; the pointer is looked up again each time.
  const Universe* world = universe();
  pointer = world ? world->camera_pointer() : nullptr;
}

void Marker::selectMarker() {
  if (Universe* world = universe())
    world->selectContinentMesh(name());
  focusCamera();
  adjustCameraTarget();
}

void Marker::focusCamera() {
  engine::Camera3D* camera = camera_int();
  if (!camera || !pointer)
    return;
  camera->set_interpolation_target(pointer);
  camera->make_current();
  camera->set_interpolation_enabled(true);
}

void Marker::adjustCameraTarget() {
  const Universe* world = universe();
  const Global* g = global();
  if (!world || !g || !pointer)
    return;
  // Both are children of the world root, so positions share its frame.
  pointer->set_position(position() * g->camera_factor);
  pointer->look_at(world->global_position(), engine::Vec3(0, 1, 0));
}

}  // namespace drift

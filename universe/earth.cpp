/*
 * Drag motion is stored as two axes and two angles, and the physics tick spends them.
 * on_physics_process keeps clicked in step with the select action, calculate_axis_and_angle
 * replaces the angles on a drag motion, and the following tick shrinks them and rotates
 * camera_target. The selection is a name held by the parent Universe; selecting the globe can also
 * set cameraOffset, which ease_camera uses up tick by tick. initial_camera_distance, recorded once
 * by the distance guard, limits both the setting and the easing.
 */
#include "universe/earth.h"

#include <cmath>
#include <string_view>
#include <utility>

#include "engine/assets/packaged_path.h"
#include "engine/core/input_map.h"
#include "engine/core/log.h"
#include "engine/core/print.h"
#include "engine/core/scene_tree.h"
#include "engine/scene/animation_player.h"
#include "engine/scene/camera_3d.h"
#include "engine/scene/material.h"
#include "engine/scene/mesh_instance_3d.h"
#include "engine/scene/texture.h"
#include "universe/continent.h"
#include "universe/global.h"
#include "universe/names.h"
#include "universe/universe.h"

namespace drift {
namespace {

// The view turns by this much per pixel of a drag motion at first.
constexpr double kDragDegreesPerPixel = 0.1;
// The share of the turn angles lost per second.
constexpr double kTurnDecay = 5.0;
// The camera may drift this share of its first distance before the easing is no longer renewed.
constexpr double kCameraDistanceTolerance = 0.02;
constexpr std::string_view kIosOceanImage = "Shockwave3D/shockwave_ocean_material_ios.png";

// False when nothing is selected, so a drag then leaves the selection alone, and a caller may
// dereference the optional after a true result.
bool names_other_than_earth(const std::optional<std::string>& selected) {
  return selected && *selected != "earth";
}

}  // namespace

Earth::Earth(std::string name) : engine::StaticBody3D(std::move(name)) {}

Universe* Earth::universe() const {
  return dynamic_cast<Universe*>(parent());
}

engine::Camera3D* Earth::camera() const {
  return get_node_as<engine::Camera3D>("camera_target/camera_int");
}

void Earth::on_enter_tree() {
  if (initialised_)
    return;
  // Set before the lookups, so entering the tree again does not repeat them, even when the ocean
  // was not found.
  initialised_ = true;
  for (std::size_t i = 0; i < child_count() && !_animation_player; ++i)
    _animation_player = dynamic_cast<engine::AnimationPlayer*>(child(i));
  auto* ocean = get_node_as<engine::MeshInstance3D>("Sphere002");
  if (!ocean)
    return;
  // A material assigned before the first entry is kept; otherwise the ocean's own is adopted if it
  // is a shader material.
  if (!shockwave_material)
    shockwave_material = std::dynamic_pointer_cast<engine::ShaderMaterial>(ocean->get_active_material(0));
  if (!shockwave_material)
    return;
  // The override makes surface 0 use this very object, so parameters set through
  // shockwave_material reach the ocean.
  ocean->set_surface_override_material(0, shockwave_material);
  const Universe* world = universe();
  const Global* g = world ? world->global() : nullptr;
  if (g && g->is_iOS()) {
    auto image = engine::Texture::load(engine::packaged_file(kIosOceanImage));
    if (image.ok())
      shockwave_material->set_shader_parameter("color_texture", *image);
    else
      engine::log_error("game", image.error().message());
  }
}

// ---- selection

void Earth::selectEarthInitial() {
  if (Universe* world = universe())
    world->selectedContinent = "earth";
  if (engine::Camera3D* cam = camera()) {
    cam->set_interpolation_enabled(false);
    cameraOffset = 0.1 * cam->position();
  }
}

void Earth::selectEarth() {
  Universe* world = universe();
  if (!world)
    return;
  world->selectContinent("earth");
  engine::Camera3D* cam = camera();
  if (!cam)
    return;
  // The camera stays where it is relative to the pivot and eases from there.
  cam->set_interpolation_enabled(false);
  // The call also records the distance on first use. Outside the band the offset is not renewed,
  // so repeated drags do not keep restarting the easing; what is left of it goes on decaying.
  if (cameraDistanceControl())
    return;
  cameraOffset = cam->position() * 1.1 - cam->position();
}

// The first call with a camera records the distance and therefore returns false. With 10 recorded,
// the band runs from 9.8 to 10.2.
bool Earth::cameraDistanceControl() {
  const engine::Camera3D* cam = camera();
  if (!cam)
    return false;
  const double distance = glm::length(cam->position());
  if (!initial_camera_distance)
    initial_camera_distance = distance;
  const double tolerance = kCameraDistanceTolerance * *initial_camera_distance;
  if (distance < *initial_camera_distance - tolerance || distance > *initial_camera_distance + tolerance) {
    engine::print("Camera distance outside boundaries");
    return true;
  }
  return false;
}

// ---- tick

void Earth::on_physics_process(double delta) {
  ease_camera();
  if (tree()) {
    const engine::InputMap& input = tree()->input();
    // Release is handled before press, so when both fall in one tick clicked ends true.
    if (input.is_action_just_released(engine::action::Select)) {
      clicked = false;
      last_position.reset();
    }
    if (input.is_action_just_pressed(engine::action::Select)) {
      clicked = true;
      initiateRotation = true;
    }
  }
  // The view coasts after each drag motion and comes to rest.
  if (!axis_ns || !axis_ew || !angle_x || !angle_y)
    return;
  *angle_x -= *angle_x * kTurnDecay * delta;
  *angle_y -= *angle_y * kTurnDecay * delta;
  // The angles are turns per tick and have just been shrunk: at a delta of 1/60 each keeps about
  // 0.917 of itself. The factor reaches zero at a delta of 0.2, so ticks must be shorter than
  // that. The axes stay those of the last drag motion while the view coasts.
  if (auto* pivot = get_node_as<engine::Node3D>("camera_target")) {
    pivot->rotate(*axis_ns, *angle_x);
    pivot->rotate(*axis_ew, *angle_y);
  }
}

void Earth::ease_camera() {
  Universe* world = universe();
  engine::Camera3D* cam = camera();
  // An empty selection also compares unequal to the name, so it ends here too.
  if (!world || !cam || world->selectedContinent != "earth")
    return;
  const engine::Vec3 p = cam->position();
  if (std::round(p.x + p.z) == 0.0)
    return;
  // Decayed before use: an offset of length 1 moves the camera 0.9, then 0.81, about 9 in all if
  // nothing stops it.
  cameraOffset *= 0.9;
  const engine::Vec3 before = cam->position();
  cam->translate(cameraOffset);
  // The offset is taken along the camera's own axes, so from a camera that
  // followed a piece round the globe it may point inward; the easing never
  // carries the camera nearer than the distance the guard recorded at the
  // first drag (the following distance), or it would end inside the globe.
  if (initial_camera_distance &&
      glm::length(cam->position()) < *initial_camera_distance * (1.0 - kCameraDistanceTolerance)) {
    // The whole step is undone and the offset cleared, which ends the easing until the offset is
    // set again.
    cam->set_position(before);
    cameraOffset = engine::Vec3(0.0);
    return;
  }
  cam->look_at(engine::Vec3(0.0), engine::Vec3(0, 1, 0));
}

// ---- dragging

void Earth::calculate_axis_and_angle(const engine::InputEvent& event) {
  if (!last_position || (last_position->x == 0 && last_position->y == 0))
    last_position = event.position;
  const double dx = event.position.x - last_position->x;
  const double dy = event.position.y - last_position->y;
  // Updated before the marker checks, so a motion dropped there is not added to the next one.
  last_position = event.position;

  const engine::Camera3D* cam = camera();
  const auto* n = cam ? cam->get_node_as<engine::Node3D>("main_directions/direction_n") : nullptr;
  const auto* s = cam ? cam->get_node_as<engine::Node3D>("main_directions/direction_s") : nullptr;
  const auto* e = cam ? cam->get_node_as<engine::Node3D>("main_directions/direction_e") : nullptr;
  const auto* w = cam ? cam->get_node_as<engine::Node3D>("main_directions/direction_w") : nullptr;
  if (!n || !s || !e || !w)
    return;
  const engine::Vec3 ns = n->converted_position() - s->converted_position();
  const engine::Vec3 ew = e->converted_position() - w->converted_position();
  // Coinciding markers give no direction, and normalizing a zero vector would divide by zero. The
  // earlier axes and angles stay in force.
  if (glm::length(ns) == 0.0 || glm::length(ew) == 0.0)
    return;
  axis_ns = glm::normalize(ns);
  axis_ew = glm::normalize(ew);
  // Overwritten, not accumulated: 20 pixels to the right give -2 degrees, about -0.035 radians.
  angle_x = glm::radians(-dx * kDragDegreesPerPixel);
  angle_y = glm::radians(-dy * kDragDegreesPerPixel);
}

void Earth::external_drag(const engine::InputEvent& event) {
  if (!clicked)
    return;
  if (Universe* world = universe(); world && names_other_than_earth(world->selectedContinent))
    selectEarth();
  if (!last_position)
    last_position = event.position;
  // The drag has begun over the piece: over the globe it goes on from the same place.
  initiateRotation = false;
  calculate_axis_and_angle(event);
}

// ---- pointer

void Earth::on_input_event(const engine::InputEvent& event, engine::Vec3 position, engine::Vec3 /*normal*/,
                           int /*shape_index*/) {
  pointer_event(event, position);
}

void Earth::pointer_event(const engine::InputEvent& event, engine::Vec3 point) {
  Universe* world = universe();
  if (!world)
    return;
  // clicked changes in the physics tick, so motion arriving before the tick that sees the press is
  // ignored.
  if (clicked && event.type == engine::InputType::MouseMotion) {
    if (names_other_than_earth(world->selectedContinent))
      selectEarth();
    // The first motion after a press only sets the reference point and turns nothing, however far
    // the pointer moved in between.
    if (initiateRotation) {
      last_position = event.position;
      initiateRotation = false;
    }
    calculate_axis_and_angle(event);
  }

  // Tested afresh, since the drag above may have changed the selection.
  if (names_other_than_earth(world->selectedContinent)) {
    const std::string& selected = *world->selectedContinent;
    // Leaves the whole function, so a selected marker also skips the right click below.
    if (ends_with(selected, kMarkerSuffix))
      return;
    if (event.type == engine::InputType::MouseButton && event.pressed) {
      Continent* piece = world->piece(selected);
      if (piece && event.button == engine::MouseButton::WheelUp)
        piece->rotate_anticlockwise(2);
      else if (piece && event.button == engine::MouseButton::WheelDown)
        piece->rotate_clockwise(2);
    }
  }

  // The point is only printed; what gets recorded is the selected node's global transform.
  if (world->EDIT_PUZZLE_MODE && event.type == engine::InputType::MouseButton && event.pressed &&
      event.button == engine::MouseButton::Right) {
    std::string line = "desni klik: (";
    engine::append_real(line, point.x);
    line += ", ";
    engine::append_real(line, point.y);
    line += ", ";
    engine::append_real(line, point.z);
    line += ")";
    engine::print(line);
    world->addPositionToDescriptor();
  }
}

}  // namespace drift

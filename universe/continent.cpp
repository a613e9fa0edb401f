#include "universe/continent.h"

#include <array>
#include <cmath>
#include <numbers>
#include <utility>

#include "engine/core/input_map.h"
#include "engine/core/print.h"
#include "engine/core/scene_tree.h"
#include "engine/scene/camera_3d.h"
#include "joystick/virtual_joystick.h"
#include "ui/ui.h"
#include "universe/earth.h"
#include "universe/global.h"
#include "universe/names.h"

namespace drift {
namespace {

// The angular speed (rad/s, every axis) below which a piece may be turned again.
constexpr double kTurnWindow = 1.5;
constexpr std::size_t kTurnQueue = 3;
// Ticks between two checks for a piece lying upside down.
constexpr int kFlipCheckTicks = 25;
// A flip indicator nearer the centre than this points into the globe.
constexpr double kFlipDistance = 7.0;
// No push while the piece moved further than this during the last tick.
constexpr double kSpeedCap = 0.04;
constexpr double kPushFactor = 0.75;
// Two presses at most this far apart make a double click; a selection by
// double click deafens the piece's pointer for as long.
constexpr std::int64_t kDoubleClickMsec = 500;
constexpr double kWheelTurn = 2.0;
constexpr double kKeyTurn = 0.25;
constexpr std::string_view kFlipIndikatorSuffix = "_flip_indikator";

// The move actions in the order they win when several are held, with their basic direction.
struct MoveAction {
  const char* action;
  const char* direction;
};
constexpr std::array<MoveAction, 4> kMoveActions = {{
    {.action = engine::action::MoveUp, .direction = "n"},
    {.action = engine::action::MoveLeft, .direction = "w"},
    {.action = engine::action::MoveRight, .direction = "e"},
    {.action = engine::action::MoveDown, .direction = "s"},
}};

bool names_piece_to_turn(const std::optional<std::string>& selected) {
  return selected && !ends_with(*selected, kMarkerSuffix) && *selected != "earth";
}

}  // namespace

Continent::Continent(std::string name) : engine::RigidBody3D(std::move(name)) {
  continent_name = std::string(continent_of(this->name()));
  is_continent_or_island = drift::is_continent_or_island(this->name());
}

Universe* Continent::universe() const {
  return dynamic_cast<Universe*>(parent());
}

std::int64_t Continent::now_msec() const {
  return tree() ? static_cast<std::int64_t>(tree()->ticks_msec()) : 0;
}

void Continent::on_enter_tree() {
  rdg = engine::make_random_generator();
  if (initialised_)
    return;
  initialised_ = true;
  previousLocation = position();
  // Islands get half as much room again: 0.35 becomes 0.525.
  if (is_island(name())) {
    completed_tolerance *= 1.5;
    completed_tolerance_angle *= 1.5;
  }
}

void Continent::on_physics_process(double delta) {
  addGravity(delta);
  // A press of the touch joystick is no tap on the world: it makes no half of a double click.
  if (tree() && tree()->input().is_action_just_pressed(engine::action::Select) && !select_press_on_joystick())
    last_click = now_msec();
  calculate_current_speed();

  Universe* world = universe();
  const bool puzzle = world && world->is_puzzle_mode();
  if (!flip_control_disabled && puzzle && mode() == Mode::Rigid)
    flipControl();
  if (!world || !world->selectedContinent || *world->selectedContinent != name())
    return;
  adjustCameraTarget();
  moveContinent(delta);
  // The controls may have pulled a placed piece loose: the mode is read again.
  if (puzzle && mode() == Mode::Rigid)
    join_fragments();
}

void Continent::addGravity(double delta) {
  apply_central_impulse((engine::Vec3(0.0) - position()) * mass() * delta);
}

double Continent::calculate_current_speed() {
  const double speed = glm::length(position() - previousLocation);
  current_speed = speed;
  previousLocation = position();
  return speed;
}

// ---- flip control

engine::Node3D* Continent::find_flip_indikator() const {
  const std::string& own = name();
  for (std::size_t i = 0; i < child_count(); ++i) {
    auto* node = dynamic_cast<engine::Node3D*>(child(i));
    if (!node)
      continue;
    const std::string_view child_name = node->name();
    if (child_name.size() == own.size() + kFlipIndikatorSuffix.size() && child_name.starts_with(own) &&
        child_name.ends_with(kFlipIndikatorSuffix))
      return node;
  }
  return nullptr;
}

void Continent::flipControl() {
  if (++flip_frame_counter < kFlipCheckTicks)
    return;
  flip_frame_counter = 0;
  if (!flip_indikator)
    flip_indikator = find_flip_indikator();
  // The set-ups that enable flip control give every piece its indicator first.
  if (!flip_indikator)
    return;
  const Universe* world = universe();
  const engine::Vec3 centre = world ? world->global_position() : engine::Vec3(0.0);
  if (glm::length(flip_indikator->converted_position() - centre) >= kFlipDistance)
    return;
  const engine::Vec3 axis = glm::cross(position(), engine::Vec3(1, 0, 0));
  // A piece on the world's x axis gives no axis to turn about.
  if (glm::length(axis) == 0.0)
    return;
  rotate(glm::normalize(axis), std::numbers::pi);
  engine::print_parts("Flip control: ", name(), " rotated for 180!");
}

// ---- controls

void Continent::moveContinent(double delta) {
  if (!tree())
    return;
  const engine::InputMap& input = tree()->input();
  if (input.is_action_pressed(engine::action::RotateClockwise))
    rotate_clockwise(kKeyTurn);
  if (input.is_action_pressed(engine::action::RotateAnticlockwise))
    rotate_anticlockwise(kKeyTurn);

  const MoveAction* held = nullptr;
  for (const MoveAction& move : kMoveActions) {
    if (input.is_action_pressed(move.action)) {
      held = &move;
      break;
    }
  }
  if (!held)
    return;
  const std::optional<engine::Vec3> target =
      select_direction_marker(held->direction, input.get_action_strength(held->action));
  if (check_for_detach())
    return;
  if (current_speed && *current_speed > kSpeedCap)
    return;
  Universe* world = universe();
  if (!target || !world)
    return;
  apply_central_impulse((*target - world->global_position()) * kPushFactor * delta);
  world->playMovementSound(name(), current_speed, mass(), false);
  world->monitorCollisionsForFragment(*this);
}

bool Continent::select_press_on_joystick() const {
  const Universe* world = universe();
  const UI* layer = world ? world->ui() : nullptr;
  const auto* joystick = layer ? layer->get_node_as<VirtualJoystick>("JoystickContainer/joystick") : nullptr;
  return joystick && joystick->took_last_first_finger_touch();
}

std::optional<engine::Vec3> Continent::select_direction_marker(std::string_view direction,
                                                               double strength) const {
  const bool high = strength > 0.66;
  const bool middle = strength > 0.33 && strength < 0.66;
  // The touch joystick's sideways lean (none without one: keys never reach these bands).
  const Universe* world = universe();
  const UI* layer = world ? world->ui() : nullptr;
  const auto* joystick = layer ? layer->get_node_as<VirtualJoystick>("JoystickContainer/joystick") : nullptr;
  const double x = joystick ? joystick->return_x_axis() : 0.0;
  const bool west = x < 0.0;
  std::string_view key = direction;
  if (direction == "n") {
    key = high ? "n" : middle ? (west ? "nw" : "ne") : (west ? "w" : "e");
  } else if (direction == "w") {
    key = high ? "w" : "sw";
  } else if (direction == "e") {
    key = high ? "e" : middle ? "se" : "s";
  } else if (direction == "s") {
    key = high ? "s" : middle ? "sw" : "w";
  }
  if (!world)
    return std::nullopt;
  for (const auto& [marker_key, marker] : world->getDirectionMarkers()) {
    if (marker_key == key && marker)
      return marker->converted_position();
  }
  return std::nullopt;
}

// ---- turning

void Continent::rotate_clockwise(double factor) {
  rotation_queue.push_back(1);
  if (!allow_rotation())
    return;
  apply_torque(-position() * factor * mass());
  if (Universe* world = universe()) {
    world->playMovementSound(name(), current_speed, mass(), true);
    world->monitorCollisionsForFragment(*this);
  }
}

void Continent::rotate_anticlockwise(double factor) {
  rotation_queue.push_back(0);
  if (!allow_rotation())
    return;
  apply_torque(position() * factor * mass());
  if (Universe* world = universe()) {
    world->playMovementSound(name(), current_speed, mass(), true);
    world->monitorCollisionsForFragment(*this);
  }
}

bool Continent::allow_rotation() {
  if (mode() == Mode::Static && !detach_mode) {
    // A held piece keeps only its latest requests too: holding a turn on it
    // grows nothing, and once it is armed for detach a change of direction
    // is seen at once.
    if (rotation_queue.size() > kTurnQueue)
      rotation_queue.erase(rotation_queue.begin());
    return false;
  }
  // Turning a placed piece in detach mode runs its detach clock; a piece pulled loose goes on rigid.
  check_for_detach();
  if (rotation_queue.size() > kTurnQueue)
    rotation_queue.erase(rotation_queue.begin());
  // A change of direction among the last three requests is always allowed.
  if (rotation_queue.size() == kTurnQueue &&
      !(rotation_queue[0] == rotation_queue[1] && rotation_queue[1] == rotation_queue[2]))
    return true;
  const engine::Vec3 w = angular_velocity();
  return std::abs(w.x) < kTurnWindow && std::abs(w.y) < kTurnWindow && std::abs(w.z) < kTurnWindow;
}

// ---- camera and direction markers

void Continent::focusCamera() {
  Universe* world = universe();
  if (!world)
    return;
  if (!pointer)
    pointer = world->camera_pointer();
  engine::Camera3D* camera = world->camera_int();
  if (!camera || !pointer)
    return;
  camera->set_interpolation_target(pointer);
  camera->make_current();
  camera->set_interpolation_enabled(true);
}

void Continent::adjustCameraTarget() {
  Universe* world = universe();
  if (!world)
    return;
  if (!pointer)
    pointer = world->camera_pointer();
  const Global* g = world->global();
  if (!pointer || !g)
    return;
  // Both are children of the world root, so positions share its frame.
  pointer->set_position(position() * g->camera_factor);
  pointer->look_at(world->global_position(), engine::Vec3(0, 1, 0));
}

void Continent::repositionMarkers() {
  Universe* world = universe();
  engine::Camera3D* camera = world ? world->camera_int() : nullptr;
  if (!camera)
    return;
  const Global* g = world->global();
  const double spread = g && g->is_mobile ? 0.9 : 1.2;
  const auto* center = camera->get_node_as<engine::Node3D>("center");
  const engine::Vec3 c = center ? center->position() : engine::Vec3(0.0);
  const double m = mass();
  const auto& starts = world->getDirectionMarkersInitPos();
  for (const auto& [key, marker] : world->getDirectionMarkers()) {
    if (!marker)
      continue;
    for (const auto& [start_key, s] : starts) {
      if (start_key != key)
        continue;
      marker->set_position(s);
      marker->translate(-m * (c - s));
      const engine::Vec3 p = marker->position();
      marker->translate(spread * p);
      break;
    }
  }
}

// ---- pointer

void Continent::on_input_event(const engine::InputEvent& event, engine::Vec3 /*position*/,
                               engine::Vec3 /*normal*/, int /*shape_index*/) {
  pointer_event(event);
}

void Continent::pointer_event(const engine::InputEvent& event) {
  const std::int64_t now = now_msec();
  // Right after a selection by double click the piece hears nothing for a while.
  if (last_double_click) {
    if (now - *last_double_click <= kDoubleClickMsec)
      return;
    last_double_click.reset();
  }
  Universe* world = universe();
  if (!world)
    return;
  const bool selected = world->selectedContinent && *world->selectedContinent == name();

  if (event.type == engine::InputType::MouseButton && event.pressed &&
      event.button == engine::MouseButton::Left) {
    // The tick records a press only after the pointer handlers, so last_click
    // is the press before this one, wherever it was made; 0 is none yet.
    const bool double_click = last_click != 0 && now - last_click <= kDoubleClickMsec;
    if (double_click && !selected) {
      world->selectContinent(name());
      focusCamera();
      repositionMarkers();
      resolve_fragment_tolerance();
      last_double_click = now;
    }
    return;
  }
  if (event.type == engine::InputType::MouseMotion) {
    if (Earth* globe = world->earth())
      globe->external_drag(event);
    return;
  }
  if (event.type != engine::InputType::MouseButton || !event.pressed)
    return;
  if (event.button != engine::MouseButton::WheelUp && event.button != engine::MouseButton::WheelDown)
    return;
  Continent* target = this;
  if (!selected)
    target =
        names_piece_to_turn(world->selectedContinent) ? world->piece(*world->selectedContinent) : nullptr;
  if (!target)
    return;
  if (event.button == engine::MouseButton::WheelUp)
    target->rotate_anticlockwise(kWheelTurn);
  else
    target->rotate_clockwise(kWheelTurn);
}

// ---- collision reporting

void Continent::connect_collision_reporting() {
  if (collision_connection_ != 0)
    return;
  collision_connection_ = body_shape_entered.connect(
      [this](std::uint64_t id, engine::Node* body, int body_shape, int own_shape) {
        fragment_collision(id, body, body_shape, own_shape);
      },
      {}, lifetime());
}

void Continent::disconnect_collision_reporting() {
  if (collision_connection_ == 0)
    return;
  body_shape_entered.disconnect(collision_connection_);
  collision_connection_ = 0;
}

}  // namespace drift

#include "universe/continent.h"

#include <cmath>
#include <utility>

#include "engine/core/scene_tree.h"
#include "universe/names.h"

namespace drift {
namespace {

// The angular speed (rad/s, every axis) below which a piece may be turned again.
constexpr double kTurnWindow = 1.5;
constexpr std::size_t kTurnQueue = 3;

}  // namespace

Continent::Continent(std::string name) : engine::RigidBody3D(std::move(name)) {
  continent_name = std::string(continent_of(this->name()));
  is_continent_or_island = drift::is_continent_or_island(this->name());
}

Universe* Continent::universe() const {
  return dynamic_cast<Universe*>(parent());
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
  calculate_current_speed();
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

void Continent::rotate_clockwise(double factor) {
  rotation_queue.push_back(1);
  if (allow_rotation())
    apply_torque(-position() * factor * mass());
}

void Continent::rotate_anticlockwise(double factor) {
  rotation_queue.push_back(0);
  if (allow_rotation())
    apply_torque(position() * factor * mass());
}

bool Continent::allow_rotation() {
  if (mode() == Mode::Static && !detach_mode)
    return false;
  if (rotation_queue.size() > kTurnQueue)
    rotation_queue.erase(rotation_queue.begin());
  if (rotation_queue.size() == kTurnQueue &&
      !(rotation_queue[0] == rotation_queue[1] && rotation_queue[1] == rotation_queue[2]))
    return true;
  const engine::Vec3 w = angular_velocity();
  return std::abs(w.x) < kTurnWindow && std::abs(w.y) < kTurnWindow && std::abs(w.z) < kTurnWindow;
}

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

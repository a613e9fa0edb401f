// Continent: the behaviour every piece carries — each whole continent,
// island and fragment body. It holds the piece's fields (selection and
// detach state, tolerances, placement targets) and, every physics tick,
// pulls the piece toward the world centre, so pieces rest on the globe.
// The world reads and sets these fields when it loads puzzles and selects
// pieces. Needs engine/scene and universe/.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/random.h"
#include "engine/math/transform.h"
#include "engine/scene/rigid_body_3d.h"
#include "universe/universe.h"

namespace drift {

class Continent : public engine::RigidBody3D {
 public:
  explicit Continent(std::string name = "continent");

  engine::Vec3 previousLocation{0.0};
  std::optional<double> current_speed;
  std::string continent_name;
  bool is_continent_or_island = false;
  bool flip_control_disabled = false;
  int flip_frame_counter = 0;
  engine::Node3D* flip_indikator = nullptr;
  std::int64_t last_click = 0;
  std::optional<std::int64_t> last_double_click;
  std::vector<int> rotation_queue;
  bool detach_mode = false;
  std::optional<std::int64_t> detach_action_start;
  bool just_placed = false;
  bool on_target_position = false;
  double completed_tolerance = 0.35;
  double completed_tolerance_angle = 0.35;
  double completed_tolerance_fragment_default = 0.5;
  double completed_tolerance_fragment = 0.5;
  bool target_translations_found = false;
  std::vector<engine::Node3D*> fragment_pins;
  std::map<engine::Node3D*, engine::Vec3> target_pin_positions;
  std::map<engine::Node3D*, engine::Transform> target_translations;
  std::optional<std::int64_t> last_collision_time;
  engine::Random rdg;
  engine::Node3D* pointer = nullptr;

  // The name of the world's handler for this body's own contact signal, as
  // the world scene gives it to the six continents ("" for every other piece).
  std::string body_shape_entered_handler;
  // The connection of the contact signal to fragment_collision, when connected.
  bool collision_reporting_connected() const { return collision_connection_ != 0; }
  void connect_collision_reporting();
  void disconnect_collision_reporting();

  // ---- motion and controls (continent.cpp)
  void addGravity(double delta);
  double calculate_current_speed();
  // Turn requests about the piece's radial axis; factor 0.25 from the keys, 2 from a wheel notch.
  void rotate_clockwise(double factor);
  void rotate_anticlockwise(double factor);
  bool allow_rotation();

  // ---- placement and completion (placement.cpp)
  void join_fragments();
  void resolve_fragment_tolerance();

  // ---- detach and unplace (detach.cpp)
  // True when the piece has just been pulled loose.
  bool check_for_detach();

  // ---- collisions (piece_collisions.cpp)
  // The contact handler of a pushed piece: a small explosion where the other
  // body's shape is, a collision sound and, on phones, a short buzz.
  void fragment_collision(std::uint64_t body_id, engine::Node* body, int body_shape, int own_shape);
  // The hit's strength from one body: the absolute components of its momentum, summed.
  static double _collision_force(const engine::RigidBody3D& body);
  // A collision shape's centre in world coordinates: the mean of its hull's points.
  static engine::Vec3 collision_shape_center(const engine::CollisionShape3D& shape);

  Universe* universe() const;

 protected:
  void on_enter_tree() override;
  void on_physics_process(double delta) override;

 private:
  bool initialised_ = false;
  std::uint64_t collision_connection_ = 0;
};

}  // namespace drift

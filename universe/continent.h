// Continent: the behaviour every piece carries — each whole continent,
// island and fragment body. It holds the piece's fields (selection and
// detach state, tolerances, placement targets) and, every physics tick,
// pulls the piece toward the world centre, so pieces rest on the globe.
// The selected piece follows the move and rotate actions, steers
// camera_pointer and is tested for placement; a rigid puzzle piece lying
// upside down is turned over. Pointer events over a piece select it by
// double click, hand drags on to the globe and turn on wheel notches.
// The world reads and sets these fields when it loads puzzles and selects
// pieces. Needs engine/scene and universe/.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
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
  // The pull toward the world centre that keeps the piece on the globe.
  void addGravity(double delta);
  double calculate_current_speed();
  // Turns a piece lying upside down over, checked every 25th tick of a rigid puzzle piece.
  void flipControl();
  // The selected piece's controls: the rotate actions, then a push toward the held direction.
  void moveContinent(double delta);
  // The point a push goes toward: direction "n", "w", "e" or "s" of the held
  // move action and its strength (0 to 1) pick one of the eight direction
  // markers; none when the world has no such marker.
  std::optional<engine::Vec3> select_direction_marker(std::string_view direction, double strength) const;
  // Turn requests about the piece's radial axis; factor 0.25 from the keys, 2 from a wheel notch.
  void rotate_clockwise(double factor);
  void rotate_anticlockwise(double factor);
  bool allow_rotation();
  // The camera glides after camera_pointer, which follows this piece.
  void focusCamera();
  void adjustCameraTarget();
  // Lays the eight direction markers out for this piece: heavier pieces get them further out.
  void repositionMarkers();
  // A pointer event over the piece: double-click selection, drags handed to the globe, wheel turns.
  void pointer_event(const engine::InputEvent& event);

  // ---- placement and completion (placement.cpp)
  // The placement test of the selected rigid piece, every physics tick of a puzzle.
  void join_fragments();
  // Reads the fragment's mesh, pin and shape targets from its continent's target descriptor.
  void resolve_target_translations();
  // The pin test, and the snap when every pin is within tolerance. A piece
  // without pins snaps at once: the level set-up calls this to put fragments
  // in place while the level loads.
  void calculate_distances_and_place();
  // The whole-body test of a continent or island against its initial position.
  void calculate_distances_and_place_completed();
  // The pin tolerance: a special one from the broken descriptor when its meshes are placed, else the default.
  void resolve_fragment_tolerance();
  // The ocean's wave from the piece, a shockwave sound, and a buzz on phones.
  void shockwave();
  // Restores the continent whole when its last mesh is placed.
  void finalizeCorrectlyPlacedContinent();
  void replaceWithOriginal();
  // True while the HUD counts this piece as placed (its own snap counted it);
  // false for a piece the level put on its target.
  bool placement_counted = false;

  // ---- detach and unplace (detach.cpp)
  // True when the piece has just been pulled loose.
  bool check_for_detach();
  // Pulls a placed piece loose, or says why it stays.
  void break_and_unplace();
  // The end of the pause after pulling loose: the placement test may snap the piece again.
  void mark_target_position();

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
  void on_input_event(const engine::InputEvent& event, engine::Vec3 position, engine::Vec3 normal,
                      int shape_index) override;

 private:
  // The present time in milliseconds from the tree's clock (0 outside a tree).
  std::int64_t now_msec() const;
  // The child named after the piece and "_flip_indikator", found without building its name.
  engine::Node3D* find_flip_indikator() const;
  // The select press of this tick came from a finger on the touch joystick.
  bool select_press_on_joystick() const;

  // ---- placement and completion (placement.cpp)
  // The camera follows the piece again and the direction markers are laid out around it.
  void follow_after_placement();
  // The level-24 hint about antartica_fragment_Sphere004.
  void show_level24_hint();
  void hide_level24_hint();
  // The piece's ghost marker in the world, or null.
  engine::Node3D* ghost_marker() const;

  bool initialised_ = false;
  std::uint64_t collision_connection_ = 0;
};

}  // namespace drift

// The pieces under the player's hands on the shipped world: which direction
// marker a held move action pushes toward, the speed cap, turns and their
// allowance, flip control, selection by double click, the camera pointer,
// the direction-marker layout, and how a pushed piece feels on the globe.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/input_map.h"
#include "engine/scene/camera_3d.h"
#include "tests/support/near.h"
#include "tests/support/world_fixture.h"

namespace drift {
namespace {

using engine::near;
using engine::Vec3;
namespace action = engine::action;
using Mode = engine::RigidBody3D::Mode;

class MotionTest : public testing::WorldFixture {
 protected:
  engine::InputMap& input() { return tree_.input(); }

  Vec3 marker_point(const std::string& key) const {
    for (const auto& [name, marker] : world()->getDirectionMarkers()) {
      if (name == key)
        return marker->converted_position();
    }
    ADD_FAILURE() << "no direction marker " << key;
    return Vec3(0.0);
  }

  // Moves the virtual clock on until it reads `msec`.
  void set_clock(std::int64_t msec) {
    const auto now = static_cast<std::int64_t>(tree_.ticks_msec());
    ASSERT_LE(now, msec);
    tree_.clock().advance((static_cast<double>(msec - now) + 0.0005) / 1000.0);
    ASSERT_EQ(static_cast<std::int64_t>(tree_.ticks_msec()), msec);
  }

  // The angular velocity about the piece's own radial axis (positive: anticlockwise from outside).
  static double radial_spin(const Continent& piece) {
    return glm::dot(piece.angular_velocity(), glm::normalize(piece.position()));
  }
};

TEST_F(MotionTest, HeldMoveActionsPickTheirDirectionMarker) {
  Universe* world = loaded_world();
  ASSERT_NE(world, nullptr);
  Continent* africa = world->piece("africa");
  ASSERT_NE(africa, nullptr);

  // Keys: the first of up, left, right and down that is held wins; the push goes toward its marker.
  struct Keys {
    const char* first;
    const char* second;
    const char* marker;
  };
  for (const Keys& keys :
       {Keys{action::MoveUp, action::MoveLeft, "n"}, Keys{action::MoveLeft, action::MoveRight, "w"},
        Keys{action::MoveRight, action::MoveDown, "e"}}) {
    SCOPED_TRACE(keys.marker);
    input().action_press(keys.first);
    input().action_press(keys.second);
    africa->set_linear_velocity(Vec3(0.0));
    africa->current_speed = 0.0;
    africa->moveContinent(1.0 / 60.0);
    const Vec3 expected = marker_point(keys.marker) * 0.75 / 60.0 / africa->mass();
    EXPECT_TRUE(near(africa->linear_velocity(), expected, 1e-6));  // the simulation keeps floats
    input().action_release(keys.first);
    input().action_release(keys.second);
  }

  // The joystick: strength bands, and the sideways lean in the upper row.
  struct Band {
    const char* direction;
    double strength;
    double x;  // the joystick's horizontal output, held as move left or right
    const char* marker;
  };
  const Band bands[] = {
      {"n", 0.8, 0.0, "n"},   {"n", 0.5, -0.87, "nw"}, {"n", 0.5, 0.87, "ne"}, {"n", 0.5, 0.0, "ne"},
      {"n", 0.66, -0.5, "w"}, {"n", 0.2, 0.0, "e"},    {"n", 0.67, -0.9, "n"}, {"n", 0.34, 0.0, "ne"},
      {"s", 0.2, 0.0, "w"},   {"s", 0.5, 0.0, "sw"},   {"s", 0.7, 0.0, "s"},   {"e", 0.33, 0.0, "s"},
      {"e", 0.5, 0.0, "se"},  {"e", 1.0, 0.0, "e"},    {"w", 0.5, 0.0, "sw"},  {"w", 0.1, 0.0, "sw"},
      {"w", 0.9, 0.0, "w"},
  };
  for (const Band& band : bands) {
    SCOPED_TRACE(std::string(band.direction) + " " + std::to_string(band.strength) + " " + band.marker);
    if (band.x < 0)
      input().action_press(action::MoveLeft, static_cast<float>(-band.x));
    if (band.x > 0)
      input().action_press(action::MoveRight, static_cast<float>(band.x));
    const auto point = africa->select_direction_marker(band.direction, band.strength);
    ASSERT_TRUE(point.has_value());
    EXPECT_TRUE(near(*point, marker_point(band.marker)));
    input().action_release(action::MoveLeft);
    input().action_release(action::MoveRight);
  }
}

TEST_F(MotionTest, TurnsActAboveTheSpeedCapAndOppositeTurnsCancel) {
  Universe* world = loaded_world();
  ASSERT_NE(world, nullptr);
  global()->game_initialized = true;
  Continent* africa = world->piece("africa");
  ASSERT_NE(africa, nullptr);
  ASSERT_EQ(africa->mode(), Mode::Rigid);
  world->selectContinent("africa");
  tree_.run_ticks(60);

  // Moved 0.05 during the last tick: no push, but the clockwise turn acts.
  input().action_press(action::MoveRight);
  input().action_press(action::RotateClockwise);
  africa->set_linear_velocity(Vec3(0.0));
  africa->set_angular_velocity(Vec3(0.0));
  const Vec3 radial = glm::normalize(africa->position());
  africa->set_position(africa->position() + 0.05 * radial);
  tree_.run_ticks(1);
  ASSERT_NEAR(*africa->current_speed, 0.05, 1e-6);
  const Vec3 v = africa->linear_velocity();
  EXPECT_LT(glm::length(v - glm::dot(v, radial) * radial), 1e-3) << "pushed above the speed cap";
  const double clockwise = radial_spin(*africa);
  EXPECT_LT(clockwise, -1e-3);

  // Below the cap the push goes on; both turns held give both requests every tick and no spin.
  input().action_press(action::RotateAnticlockwise);
  africa->set_angular_velocity(Vec3(0.0));
  africa->set_linear_velocity(Vec3(0.0));
  tree_.run_ticks(1);
  ASSERT_LE(*africa->current_speed, 0.04);
  const Vec3 pushed = africa->linear_velocity();
  EXPECT_GT(glm::length(pushed - glm::dot(pushed, radial) * radial), 1e-3);
  ASSERT_GE(africa->rotation_queue.size(), 2u);
  EXPECT_EQ(africa->rotation_queue[africa->rotation_queue.size() - 2], 1);
  EXPECT_EQ(africa->rotation_queue.back(), 0);
  EXPECT_LT(std::abs(radial_spin(*africa)), 0.01 * std::abs(clockwise));
  input().action_release(action::MoveRight);
  input().action_release(action::RotateClockwise);
  input().action_release(action::RotateAnticlockwise);
}

TEST_F(MotionTest, TurnAllowanceWindowAndQueue) {
  Universe* world = loaded_world();
  ASSERT_NE(world, nullptr);
  Continent* africa = world->piece("africa");
  ASSERT_NE(africa, nullptr);

  // Spinning at exactly 1.5 about one axis refuses a further turn the same way.
  africa->set_angular_velocity(Vec3(1.5, 0.0, 0.0));
  africa->rotation_queue = {1, 1, 1};
  EXPECT_FALSE(africa->allow_rotation());
  // The other way is allowed at once and on the next request; three the same way are not.
  for (const bool expected : {true, true, false}) {
    africa->rotation_queue.push_back(0);
    EXPECT_EQ(africa->allow_rotation(), expected);
    EXPECT_EQ(africa->rotation_queue.size(), 3u);
  }
  africa->set_angular_velocity(Vec3(0.0, -1.4999, 1.4999));
  EXPECT_TRUE(africa->allow_rotation());

  // A held piece not armed for detach never turns, and holding a turn on it grows nothing.
  africa->set_mode(Mode::Static);
  for (int i = 0; i < 10; ++i)
    africa->rotate_clockwise(0.25);
  EXPECT_FALSE(africa->allow_rotation());
  EXPECT_LE(africa->rotation_queue.size(), 4u);
  africa->detach_mode = true;
  africa->rotation_queue.push_back(0);
  EXPECT_TRUE(africa->allow_rotation()) << "a change of direction on an armed piece";
}

TEST_F(MotionTest, FlipControlTurnsOverAPieceWhoseIndicatorPointsInward) {
  Universe* world = loaded_world();
  ASSERT_NE(world, nullptr);
  struct Case {
    const char* piece;
    double indicator_distance;
    bool flips;
  };
  for (const Case& c : {Case{"africa", 6.99, true}, Case{"australia", 7.0, false}}) {
    SCOPED_TRACE(c.piece);
    Continent* piece = world->piece(c.piece);
    ASSERT_NE(piece, nullptr);
    piece->set_transform(engine::Transform(engine::Basis(), Vec3(0.0, 0.0, 10.0)));
    // Its converted position: the piece's origin plus twice the local offset.
    auto* indicator = piece->make_child<engine::Node3D>(std::string(c.piece) + "_flip_indikator");
    indicator->set_position(Vec3(0.0, 0.0, (c.indicator_distance - 10.0) / 2.0));
    ASSERT_NEAR(glm::length(indicator->converted_position()), c.indicator_distance, 1e-12);
    for (int i = 0; i < 24; ++i)
      piece->flipControl();
    EXPECT_TRUE(near(piece->transform().basis.z(), Vec3(0, 0, 1)));
    piece->flipControl();
    const std::string line = std::string("Flip control: ") + c.piece + " rotated for 180!";
    EXPECT_EQ(console_.contains(line), c.flips);
    // Turned about (position × x) = the y axis: the own z axis now points back.
    EXPECT_TRUE(near(piece->transform().basis.z(), Vec3(0, 0, c.flips ? -1 : 1), 1e-9));
    EXPECT_TRUE(near(piece->position(), Vec3(0, 0, 10)));
    EXPECT_EQ(piece->flip_frame_counter, 0);
  }
}

TEST_F(MotionTest, DoubleClickSelectsWithin500MsAndDeafensThePieceAsLong) {
  Universe* world = loaded_world();
  ASSERT_NE(world, nullptr);
  Continent* africa = world->piece("africa");
  Continent* australia = world->piece("australia");
  ASSERT_TRUE(africa && australia);
  const auto press = engine::InputEvent::make_mouse_button(engine::MouseButton::Left, true, {10, 10});
  const auto release = engine::InputEvent::make_mouse_button(engine::MouseButton::Left, false, {10, 10});

  // A first press anywhere on the screen, seen by every piece's tick.
  tree_.push_input(press);
  tree_.run_ticks(1);
  tree_.push_input(release);
  tree_.run_ticks(1);
  const std::int64_t first = africa->last_click;
  ASSERT_GT(first, 0);
  ASSERT_EQ(australia->last_click, first);

  set_clock(first + 500);
  africa->pointer_event(press);
  EXPECT_EQ(world->selectedContinent, "africa");
  ASSERT_EQ(africa->last_double_click, first + 500);
  set_clock(first + 501);
  australia->pointer_event(press);
  EXPECT_EQ(world->selectedContinent, "africa") << "501 ms apart is no double click";
  engine::Camera3D* camera = world->camera_int();
  EXPECT_TRUE(camera->is_interpolation_enabled());
  EXPECT_EQ(camera->interpolation_target(), world->camera_pointer());

  // For 500 ms the piece hears nothing: no wheel turn; afterwards it does.
  africa->rotation_queue.clear();
  const auto wheel = engine::InputEvent::make_mouse_button(engine::MouseButton::WheelUp, true, {10, 10});
  africa->pointer_event(wheel);
  set_clock(*africa->last_double_click + 500);
  africa->pointer_event(wheel);
  africa->pointer_event(engine::InputEvent::make_motion({20, 20}, {10, 10}));
  EXPECT_TRUE(africa->rotation_queue.empty());
  set_clock(*africa->last_double_click + 501);
  africa->pointer_event(wheel);
  EXPECT_FALSE(africa->last_double_click.has_value());
  EXPECT_EQ(africa->rotation_queue, std::vector<int>{0});

  // A wheel notch over another piece turns the selected one; with the globe selected nothing turns.
  australia->pointer_event(
      engine::InputEvent::make_mouse_button(engine::MouseButton::WheelDown, true, {1, 1}));
  EXPECT_EQ(africa->rotation_queue, (std::vector<int>{0, 1}));
  EXPECT_TRUE(australia->rotation_queue.empty());
  world->selectContinent("earth");
  australia->pointer_event(wheel);
  EXPECT_EQ(africa->rotation_queue.size(), 2u);
  EXPECT_TRUE(australia->rotation_queue.empty());
}

TEST_F(MotionTest, CameraPointerAndDirectionMarkerLayout) {
  Universe* world = loaded_world();
  ASSERT_NE(world, nullptr);
  Continent* africa = world->piece("africa");
  ASSERT_NE(africa, nullptr);

  // On desktop a piece at (0, 0, 10) puts the pointer at (0, 0, 22), facing the centre.
  africa->set_position(Vec3(0.0, 0.0, 10.0));
  africa->adjustCameraTarget();
  engine::Node3D* pointer = world->camera_pointer();
  EXPECT_TRUE(near(pointer->position(), Vec3(0.0, 0.0, 22.0)));
  EXPECT_TRUE(near(pointer->transform().basis.z(), Vec3(0.0, 0.0, 1.0), 1e-9));

  // Every marker at 2.2 × (S + m × (S − C)) on desktop, with the scene's own starting places.
  africa->set_mass(0.5);
  const Vec3 c = world->camera_int()->get_node_as<engine::Node3D>("center")->position();
  africa->repositionMarkers();
  const auto& starts = world->getDirectionMarkersInitPos();
  ASSERT_EQ(starts.size(), 8u);
  for (std::size_t i = 0; i < starts.size(); ++i) {
    const Vec3 s = starts[i].second;
    EXPECT_TRUE(near(world->getDirectionMarkers()[i].second->position(), 2.2 * (s + 0.5 * (s - c)), 1e-9))
        << starts[i].first;
  }
  // The worked example: S = (0, 1, 0), C at the origin, mass 0.5 → (0, 3.3, 0).
  world->direction_markers_starting_positions[0].second = Vec3(0.0, 1.0, 0.0);
  world->camera_int()->get_node_as<engine::Node3D>("center")->set_position(Vec3(0.0));
  africa->repositionMarkers();
  EXPECT_TRUE(near(world->getDirectionMarkers()[0].second->position(), Vec3(0.0, 3.3, 0.0), 1e-12));
}

// How a push feels: held move right for 2 s, the selected piece slides to
// the right of the view it started in, stays on the globe and settles after
// the release.
TEST_F(MotionTest, AHeldMoveRightSlidesThePieceRightAlongTheGlobeAndItSettles) {
  Universe* world = loaded_world();
  ASSERT_NE(world, nullptr);
  global()->game_initialized = true;
  Continent* africa = world->piece("africa");
  ASSERT_NE(africa, nullptr);
  ASSERT_EQ(africa->mode(), Mode::Rigid);
  world->selectContinent("africa");
  africa->focusCamera();
  africa->repositionMarkers();
  tree_.run_ticks(180);  // the camera glides onto the piece and the piece rests

  engine::Camera3D* camera = world->camera_int();
  engine::Camera3D start_view;
  start_view.set_transform(camera->global_transform());
  start_view.set_fov(camera->fov());
  const engine::Point2 viewport{1280, 720};
  const engine::Point2 before = start_view.unproject_position(africa->global_position(), viewport);
  const double radius = glm::length(africa->position());

  input().action_press(action::MoveRight);
  double max_speed = 0.0;
  for (int i = 0; i < 120; ++i) {
    tree_.run_ticks(1);
    max_speed = std::max(max_speed, *africa->current_speed);
    ASSERT_NEAR(glm::length(africa->position()), radius, 0.5) << "tick " << i;
  }
  input().action_release(action::MoveRight);
  const engine::Point2 after = start_view.unproject_position(africa->global_position(), viewport);
  EXPECT_GT(after.x - before.x, 50.0) << "from " << before.x << " to " << after.x;
  EXPECT_LT(std::abs(after.y - before.y), 0.5 * (after.x - before.x));
  EXPECT_LT(max_speed, 0.06) << "the speed cap holds the piece back";

  tree_.run_ticks(240);
  EXPECT_LT(*africa->current_speed, 0.002);
  EXPECT_NEAR(glm::length(africa->position()), radius, 0.5);
}

}  // namespace
}  // namespace drift

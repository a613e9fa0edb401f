// The globe under a drag on the shipped world: the turn angles of a drag
// motion and how they die away, the first motion of a drag, the camera
// distance guard, a drag that starts over a piece and goes on over the
// globe, and the edit mode's right click, through the picker as a player's
// pointer would go.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>

#include "engine/scene/camera_3d.h"
#include "tests/support/near.h"
#include "tests/support/world_fixture.h"
#include "universe/earth.h"

namespace drift {
namespace {

using engine::InputEvent;
using engine::MouseButton;
using engine::near;
using engine::Point2;
using engine::Vec3;

constexpr Point2 kViewport{1280, 720};

class GlobeTest : public testing::WorldFixture {
 protected:
  // The loaded world with the idle spin over, so only drags turn the view.
  Universe* still_world() {
    Universe* w = loaded_world();
    if (w)
      global()->game_initialized = true;
    return w;
  }
  void press_select(Point2 at) {
    tree_.push_input(InputEvent::make_mouse_button(MouseButton::Left, true, at));
    tree_.run_ticks(1);
  }
  engine::Transform pivot() const { return world()->camera_target()->transform(); }
};

TEST_F(GlobeTest, ADragMotionTurnsTheViewAndTheTurnDiesAway) {
  Universe* world = still_world();
  ASSERT_NE(world, nullptr);
  Earth* earth = world->earth();
  ASSERT_NE(earth, nullptr);
  world->selectContinent("africa");
  press_select({100, 100});
  ASSERT_TRUE(earth->clicked);
  ASSERT_TRUE(earth->initiateRotation);

  // The first motion only takes the place: it selects the globe and turns nothing.
  const engine::Transform start = pivot();
  earth->pointer_event(InputEvent::make_motion({100, 100}, {0, 0}), Vec3(0.0));
  EXPECT_EQ(world->selectedContinent, "earth");
  EXPECT_FALSE(earth->initiateRotation);
  tree_.run_ticks(5);
  EXPECT_TRUE(near(pivot(), start, 1e-12));

  // 10 pixels to the right: −1° about the screen's north-south axis, nothing about east-west.
  earth->pointer_event(InputEvent::make_motion({110, 100}, {10, 0}), Vec3(0.0));
  EXPECT_NEAR(*earth->angle_x, -0.017453292519943295, 1e-12);
  EXPECT_EQ(*earth->angle_y, 0.0);
  const Vec3 axis = *earth->axis_ns;
  double previous = std::abs(*earth->angle_x);
  double turned = 0.0;
  for (int i = 0; i < 60; ++i) {
    tree_.run_ticks(1);
    EXPECT_LT(std::abs(*earth->angle_x), previous);
    previous = std::abs(*earth->angle_x);
    turned += *earth->angle_x;
  }
  EXPECT_LT(previous, 1e-4);
  // The pivot has turned by the sum of the shrinking angles about that axis.
  const engine::Basis expected = engine::Basis::from_axis_angle(axis, turned) * start.basis;
  EXPECT_TRUE(near(engine::Transform(expected, start.origin), pivot(), 1e-6));

  // The release forgets the place.
  tree_.push_input(InputEvent::make_mouse_button(MouseButton::Left, false, {110, 100}));
  tree_.run_ticks(1);
  EXPECT_FALSE(earth->clicked);
  EXPECT_FALSE(earth->last_position.has_value());
}

TEST_F(GlobeTest, CameraDistanceGuardAtTwoPercent) {
  Universe* world = still_world();
  ASSERT_NE(world, nullptr);
  Earth* earth = world->earth();
  engine::Camera3D* camera = earth->camera();
  camera->set_position(Vec3(0.0, 0.0, 10.0));
  EXPECT_FALSE(earth->cameraDistanceControl());
  ASSERT_EQ(earth->initial_camera_distance, 10.0);
  struct Case {
    double distance;
    bool outside;
  };
  for (const Case c : {Case{10.2, false}, Case{10.21, true}, Case{9.8, false}, Case{9.79, true}}) {
    SCOPED_TRACE(c.distance);
    console_.clear();
    camera->set_position(Vec3(0.0, 0.0, c.distance));
    EXPECT_EQ(earth->cameraDistanceControl(), c.outside);
    EXPECT_EQ(console_.contains("Camera distance outside boundaries"), c.outside);
  }
  // Out of bounds, selecting the globe keeps the easing offset it had.
  earth->cameraOffset = Vec3(1.0, 2.0, 3.0);
  earth->selectEarth();
  EXPECT_EQ(earth->cameraOffset, Vec3(1.0, 2.0, 3.0));
  camera->set_position(Vec3(0.0, 0.0, 10.1));
  earth->selectEarth();
  EXPECT_TRUE(near(earth->cameraOffset, Vec3(0.0, 0.0, 1.01), 1e-12));
  EXPECT_FALSE(camera->is_interpolation_enabled());
}

// The easing takes its offset along the camera's own axes, which from a camera
// that followed a piece round the globe may point inward: it goes on outward
// where it points out, and stops at the distance of the first drag where it
// would carry the camera in (it would end inside the globe, 10 across).
TEST_F(GlobeTest, TheEasingNeverCarriesTheCameraIntoTheGlobe) {
  Universe* world = still_world();
  ASSERT_NE(world, nullptr);
  Earth* earth = world->earth();
  engine::Camera3D* camera = earth->camera();
  struct Case {
    double azimuth_degrees;
    bool eases_out;
  };
  for (const Case c : {Case{196.0, false}, Case{20.0, true}}) {
    SCOPED_TRACE(c.azimuth_degrees);
    const double a = glm::radians(c.azimuth_degrees);
    const Vec3 from = 22.0 * Vec3(std::sin(a), 0.0, std::cos(a));
    camera->set_transform(engine::Transform(engine::Basis::looking_at(-from), from));
    earth->initial_camera_distance.reset();
    world->selectContinent("africa");
    earth->selectEarth();
    ASSERT_EQ(earth->initial_camera_distance, 22.0);
    double nearest = 22.0;
    for (int tick = 0; tick < 120; ++tick) {
      tree_.run_ticks(1);
      nearest = std::min(nearest, glm::length(camera->position()));
    }
    EXPECT_GE(nearest, 22.0 * 0.98);
    EXPECT_EQ(glm::length(camera->position()) > 23.0, c.eases_out);
  }
}

// A drag from a piece onto the globe, in 2-pixel motions through the picker:
// after the first, every motion turns the view by the same 0.2°, over the
// piece and over the globe alike, though an earlier drag ended elsewhere.
TEST_F(GlobeTest, ADragFromAPieceOntoTheGlobeDoesNotJump) {
  Universe* world = still_world();
  ASSERT_NE(world, nullptr);
  Earth* earth = world->earth();
  tree_.set_pick_handler(
      [this](const InputEvent& e) { return physics_.route_pointer_event(tree_, e, kViewport); });
  engine::Camera3D* camera = world->camera_int();
  ASSERT_TRUE(camera->is_current());
  const auto body_at = [&](Point2 p) -> std::string {
    const auto hit = physics_.pick(*camera, p, kViewport);
    return hit && hit->body ? hit->body->name() : "";
  };

  // An earlier drag over the globe that ends far away.
  press_select({40, 40});
  tree_.push_input(InputEvent::make_motion({30, 30}, {-10, -10}));
  tree_.push_input(InputEvent::make_mouse_button(MouseButton::Left, false, {30, 30}));
  tree_.run_ticks(60);

  // A piece in view, and a path from it to open sea.
  std::optional<Point2> start;
  for (const char* name :
       {"africa", "south_america", "euroasia", "north_america", "australia", "antartica"}) {
    const Continent* piece = world->piece(name);
    if (!piece || camera->is_position_behind(piece->global_position()))
      continue;
    const Point2 p = camera->unproject_position(piece->global_position(), kViewport);
    if (body_at(p) == name) {
      start = p;
      break;
    }
  }
  ASSERT_TRUE(start.has_value()) << "no piece under its own centre";
  const std::string piece_name = body_at(*start);
  // The first way (right, left, down, up) that reaches open sea.
  std::optional<Point2> step;
  int steps_to_sea = 0;
  for (const Point2 way : {Point2{2, 0}, Point2{-2, 0}, Point2{0, 2}, Point2{0, -2}}) {
    int n = 1;
    while (n < 300 && body_at({start->x + way.x * static_cast<float>(n),
                               start->y + way.y * static_cast<float>(n)}) == piece_name)
      ++n;
    if (body_at({start->x + way.x * static_cast<float>(n), start->y + way.y * static_cast<float>(n)}) ==
        "earth") {
      step = way;
      steps_to_sea = n;
      break;
    }
  }
  ASSERT_TRUE(step.has_value()) << "no sea next to " << piece_name;

  world->selectContinent(piece_name);
  press_select(*start);
  const engine::Transform before = pivot();
  // The motions of one quick stroke, heard before the view turns under them.
  int over_piece = 0, over_globe = 0;
  for (int i = 1; i <= steps_to_sea + 5; ++i) {
    const Point2 at{start->x + step->x * static_cast<float>(i), start->y + step->y * static_cast<float>(i)};
    const std::string under = body_at(at);
    over_piece += under == piece_name ? 1 : 0;
    over_globe += under == "earth" ? 1 : 0;
    tree_.dispatch_input(InputEvent::make_motion(at, *step));
    ASSERT_TRUE(earth->angle_x && earth->angle_y);
    // The drag's first motion only takes its place.
    const double degrees = glm::radians(0.1);
    EXPECT_NEAR(*earth->angle_x, i == 1 ? 0.0 : -step->x * degrees, 1e-9)
        << "step " << i << " over " << under;
    EXPECT_NEAR(*earth->angle_y, i == 1 ? 0.0 : -step->y * degrees, 1e-9)
        << "step " << i << " over " << under;
  }
  tree_.run_ticks(1);
  EXPECT_GT(over_piece, 0);
  EXPECT_GT(over_globe, 0);
  EXPECT_EQ(world->selectedContinent, "earth");
  EXPECT_FALSE(near(pivot(), before, 1e-6));
}

// The author's right click over the globe in edit mode, through the picker:
// the point under the pointer is printed and the selected piece's placement
// recorded; outside edit mode, or with a ghost marker selected, nothing.
TEST_F(GlobeTest, ARightClickInEditModeRecordsThePointUnderThePointer) {
  Universe* world = still_world();
  ASSERT_NE(world, nullptr);
  tree_.set_pick_handler(
      [this](const InputEvent& e) { return physics_.route_pointer_event(tree_, e, kViewport); });
  engine::Camera3D* camera = world->camera_int();
  ASSERT_TRUE(camera->is_current());
  // Open sea near the middle of the view.
  std::optional<Point2> sea;
  for (float x = 640; x < 1000 && !sea; x += 8) {
    const auto hit = physics_.pick(*camera, {x, 360}, kViewport);
    if (hit && hit->body && hit->body->name() == "earth")
      sea = Point2{x, 360};
  }
  ASSERT_TRUE(sea.has_value()) << "no sea on the middle line";
  const auto right_click = [&] {
    console_.clear();
    tree_.push_input(InputEvent::make_mouse_button(MouseButton::Right, true, *sea));
    tree_.push_input(InputEvent::make_mouse_button(MouseButton::Right, false, *sea));
    tree_.run_ticks(1);
  };

  world->selectContinent("cuba");
  right_click();
  EXPECT_TRUE(lines_with("desni klik: ").empty());
  EXPECT_TRUE(world->level_descriptor.empty());

  world->EDIT_PUZZLE_MODE = true;
  right_click();
  const auto clicks = lines_with("desni klik: (");
  ASSERT_EQ(clicks.size(), 1u);
  // The printed point lies on the globe's surface (radius 10), under the pointer.
  double x = 0, y = 0, z = 0;
  ASSERT_EQ(std::sscanf(clicks[0].c_str(), "desni klik: (%lf, %lf, %lf)", &x, &y, &z), 3) << clicks[0];
  EXPECT_NEAR(std::sqrt(x * x + y * y + z * z), 10.0, 0.05) << clicks[0];
  const Point2 back = camera->unproject_position(Vec3(x, y, z), kViewport);
  EXPECT_NEAR(back.x, sea->x, 1.0);
  EXPECT_NEAR(back.y, sea->y, 1.0);
  EXPECT_EQ(console_.lines().back(), "Positions for cuba: 1");
  right_click();
  EXPECT_EQ(console_.lines().back(), "Positions for cuba: 2");

  world->selectContinentMesh("cuba_marker");
  right_click();
  EXPECT_TRUE(lines_with("desni klik: ").empty());
  EXPECT_EQ(world->level_descriptor.find("cuba")->get("positions").as_array().size(), 2u);
}

}  // namespace
}  // namespace drift

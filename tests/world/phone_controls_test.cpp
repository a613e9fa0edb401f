// The phone's controls on the shipped world (--platform Android), driven by
// touch events through the whole input path: where the joystick and the spin
// buttons sit, the joystick's sideways lean in the pieces' direction choice,
// a selected piece pushed by a held joystick, the light islands slid by the
// move keys, and the spin buttons holding the rotate actions while a finger
// is on them, beside a finger on the stick.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/input_map.h"
#include "engine/scene/camera_3d.h"
#include "engine/ui/gui.h"
#include "joystick/virtual_joystick.h"
#include "tests/support/near.h"
#include "tests/support/world_fixture.h"
#include "ui/phone_controls.h"

namespace drift {
namespace {

using engine::InputEvent;
using engine::Vec2;
using engine::Vec3;
namespace action = engine::action;
using Mode = engine::RigidBody3D::Mode;

class PhoneControlsTest : public testing::WorldFixture {
 protected:
  // The interface server of a 1280 × 720 window (one canvas unit per pixel); gone before the tree.
  engine::Gui& gui() {
    if (!gui_)
      gui_ = std::make_unique<engine::Gui>(tree_);
    return *gui_;
  }
  void TearDown() override { gui_.reset(); }

  VirtualJoystick* joystick() const {
    return world()->ui()->get_node_as<VirtualJoystick>("JoystickContainer/joystick");
  }
  SpinButton* spin(const char* name) const {
    return world()->ui()->get_node_as<SpinButton>(std::string("SpinContainer/") + name);
  }
  engine::InputMap& input() { return tree_.input(); }

  // A finger's event, queued as the window's pump would, and the frame that reads it.
  void finger(const InputEvent& e) {
    tree_.push_input(e);
    tree_.run_ticks(1);
  }
  void touch(int index, bool down, Vec2 at) { finger(InputEvent::make_touch(index, down, {at.x, at.y})); }
  void drag(int index, Vec2 at) { finger(InputEvent::make_drag(index, {at.x, at.y}, {})); }

  // The phone's world with a movable piece selected and the interface laid out.
  Universe* phone_world_with(const char* piece) {
    Universe* world = loaded_world("Android");
    if (!world)
      return nullptr;
    global()->game_initialized = true;
    gui();
    world->selectContinent(piece);
    gui().layout();
    return world;
  }

  Vec3 marker_point(const std::string& key) const {
    for (const auto& [name, marker] : world()->getDirectionMarkers()) {
      if (name == key)
        return marker->converted_position();
    }
    ADD_FAILURE() << "no direction marker " << key;
    return Vec3(0.0);
  }

  std::unique_ptr<engine::Gui> gui_;
};

TEST_F(PhoneControlsTest, TheJoystickSitsLowerLeftAndTheSpinButtonsLowerRightOnPhonesOnly) {
  Universe* world = loaded_world("Android");
  ASSERT_NE(world, nullptr);
  gui().layout();
  VirtualJoystick* stick = joystick();
  ASSERT_NE(stick, nullptr);
  SpinButton* upper = spin("ButtonAnticlockwise");
  SpinButton* lower = spin("ButtonClockwise");
  ASSERT_TRUE(upper && lower);
  EXPECT_EQ(upper->action(), action::RotateAnticlockwise);
  EXPECT_EQ(lower->action(), action::RotateClockwise);
  // Hidden until a movable piece is selected.
  EXPECT_FALSE(world->ui()->get_node_as<engine::Control>("JoystickContainer")->is_visible());
  EXPECT_FALSE(world->ui()->get_node_as<engine::Control>("SpinContainer")->is_visible());

  world->selectContinent("africa");
  gui().layout();
  const Vec2 canvas = gui().canvas_size();
  const engine::Rect ring = stick->base()->global_rect();
  EXPECT_LT(ring.end().x, canvas.x / 2);
  EXPECT_GT(ring.position.y, canvas.y / 2);
  EXPECT_LE(ring.end().y, canvas.y);
  EXPECT_GT(stick->base_radius().x, 60.0f) << "a ring a thumb can find";
  EXPECT_EQ(stick->centre(), ring.center());
  for (SpinButton* b : {upper, lower}) {
    const engine::Rect r = b->global_rect();
    EXPECT_GT(r.position.x, canvas.x / 2) << b->name();
    EXPECT_GT(r.position.y, canvas.y / 2) << b->name();
    EXPECT_LE(r.end().x, canvas.x) << b->name();
    EXPECT_LE(r.end().y, canvas.y) << b->name();
    EXPECT_GE(std::min(r.size.x, r.size.y), 96.0f) << b->name() << " is too small for a finger";
  }
  EXPECT_LT(upper->global_rect().end().y, lower->global_rect().position.y);

  // On a desktop the containers stay empty.
  tree_.root()->remove_child(world).reset();
  engine::set_os_name_override("Linux");
  Universe* desktop = add_world();
  ASSERT_NE(desktop, nullptr);
  EXPECT_EQ(desktop->ui()->get_node_or_null("JoystickContainer/joystick"), nullptr);
  EXPECT_EQ(desktop->ui()->get_node_or_null("SpinContainer/ButtonClockwise"), nullptr);
}

// The direction choice's upper row reads the stick's own horizontal output.
TEST_F(PhoneControlsTest, TheJoysticksLeanPicksTheDiagonalOfTheUpperRow) {
  Universe* world = phone_world_with("africa");
  ASSERT_NE(world, nullptr);
  Continent* africa = world->piece("africa");
  ASSERT_NE(africa, nullptr);
  VirtualJoystick* stick = joystick();
  ASSERT_NE(stick, nullptr);
  const Vec2 centre = stick->centre();

  struct Band {
    const char* direction;
    double strength;
    float lean;  // where the finger rests, sideways from the ring's centre
    const char* marker;
  };
  const Band bands[] = {
      {"n", 0.8, 0, "n"},    {"n", 0.5, -60, "nw"}, {"n", 0.5, 60, "ne"}, {"n", 0.5, 0, "ne"},
      {"n", 0.66, -40, "w"}, {"n", 0.2, 0, "e"},    {"n", 0.2, -30, "w"}, {"n", 0.67, -70, "n"},
      {"n", 0.34, 0, "ne"},  {"s", 0.2, -40, "w"},  {"s", 0.5, 40, "sw"}, {"s", 0.7, 0, "s"},
      {"e", 0.33, 0, "s"},   {"e", 0.5, -50, "se"}, {"e", 1.0, 0, "e"},   {"w", 0.5, 50, "sw"},
      {"w", 0.1, 0, "sw"},   {"w", 0.9, 0, "w"},
  };
  for (const Band& band : bands) {
    SCOPED_TRACE(std::string(band.direction) + " " + std::to_string(band.strength) + " " + band.marker);
    touch(0, true, centre);
    drag(0, centre + Vec2{band.lean, 0});
    ASSERT_EQ(stick->return_x_axis() < 0, band.lean < 0);
    const auto point = africa->select_direction_marker(band.direction, band.strength);
    ASSERT_TRUE(point.has_value());
    EXPECT_TRUE(engine::near(*point, marker_point(band.marker)));
    touch(0, false, centre);
  }
}

// Held up for 2 s through touches, the selected piece slides up the view; lifting the finger lets it settle.
TEST_F(PhoneControlsTest, AHeldJoystickPushesTheSelectedPiece) {
  Universe* world = phone_world_with("africa");
  ASSERT_NE(world, nullptr);
  Continent* africa = world->piece("africa");
  ASSERT_NE(africa, nullptr);
  ASSERT_EQ(africa->mode(), Mode::Rigid);
  africa->focusCamera();
  africa->repositionMarkers();
  tree_.run_ticks(180);

  engine::Camera3D* camera = world->camera_int();
  engine::Camera3D start_view;
  start_view.set_transform(camera->global_transform());
  start_view.set_fov(camera->fov());
  const engine::Point2 viewport{1280, 720};
  const engine::Point2 before = start_view.unproject_position(africa->global_position(), viewport);

  VirtualJoystick* stick = joystick();
  ASSERT_NE(stick, nullptr);
  const Vec2 centre = stick->centre();
  // The first finger comes with its mouse stand-in, as on a phone.
  touch(0, true, centre);
  finger(InputEvent::make_mouse_button(engine::MouseButton::Left, true, {centre.x, centre.y}));
  for (int i = 1; i <= 10; ++i) {
    drag(0, centre + Vec2{0, -9.0f * static_cast<float>(i)});
    finger(InputEvent::make_motion({centre.x, centre.y - 9.0f * static_cast<float>(i)}, {0, -9}));
  }
  EXPECT_TRUE(stick->is_pressed());
  EXPECT_FLOAT_EQ(input().get_action_strength(action::MoveUp), 1.0f);
  tree_.run_ticks(110);
  EXPECT_EQ(world->selectedContinent, "africa") << "the stick's finger selected nothing else";

  const engine::Point2 after = start_view.unproject_position(africa->global_position(), viewport);
  EXPECT_LT(after.y - before.y, -50.0) << "from " << before.y << " to " << after.y;
  EXPECT_LT(std::abs(after.x - before.x), 0.5 * (before.y - after.y));

  touch(0, false, centre + Vec2{0, -90});
  finger(InputEvent::make_mouse_button(engine::MouseButton::Left, false, {centre.x, centre.y - 90}));
  for (const char* move : {action::MoveUp, action::MoveDown, action::MoveLeft, action::MoveRight})
    EXPECT_FALSE(input().is_action_pressed(move)) << move;
  tree_.run_ticks(240);
  EXPECT_LT(*africa->current_speed, 0.002);
}

// The light islands (five times their authored friction) grip the globe no
// harder than any piece does: on a phone, whose direction markers lie nearer
// and push more weakly than a desktop's, each move key held for a second
// slides the heaviest of them well along the globe, with nothing in the way.
TEST_F(PhoneControlsTest, EachMoveKeySlidesTheHeaviestLightIslandsAlongTheGlobe) {
  Universe* world = loaded_world("Android");
  ASSERT_NE(world, nullptr);
  global()->game_initialized = true;
  const std::vector<std::string> islands = {"new_guinea", "madagascar", "nunavut"};
  for (std::size_t i = world->child_count(); i-- > 0;) {
    auto* piece = dynamic_cast<Continent*>(world->child(i));
    if (piece && std::find(islands.begin(), islands.end(), piece->name()) == islands.end())
      piece->queue_free();
  }
  tree_.run_ticks(1);
  for (const std::string& name : islands) {
    Continent* island = world->piece(name);
    ASSERT_NE(island, nullptr) << name;
    ASSERT_LT(island->mass(), 1.0) << name;
    world->selectContinent(name);
    island->focusCamera();
    island->repositionMarkers();
    tree_.run_ticks(120);  // the camera glides onto it and it rests
    for (const char* move : {action::MoveUp, action::MoveDown, action::MoveLeft, action::MoveRight}) {
      const Vec3 from = island->position();
      input().action_press(move);
      tree_.run_ticks(60);
      input().action_release(move);
      tree_.run_ticks(60);
      const Vec3 to = island->position();
      const double arc =
          glm::length(from) * std::acos(std::min(1.0, glm::dot(glm::normalize(from), glm::normalize(to))));
      EXPECT_GT(arc, 0.5) << name << " pushed by " << move;
    }
  }
}

TEST_F(PhoneControlsTest, SpinButtonsHoldTheRotateActionsBesideAFingerOnTheStick) {
  Universe* world = phone_world_with("africa");
  ASSERT_NE(world, nullptr);
  Continent* africa = world->piece("africa");
  ASSERT_NE(africa, nullptr);
  VirtualJoystick* stick = joystick();
  ASSERT_NE(stick, nullptr);
  const Vec2 centre = stick->centre();
  touch(0, true, centre);
  drag(0, centre + Vec2{40, 0});
  ASSERT_TRUE(input().is_action_pressed(action::MoveRight));

  struct Case {
    const char* button;
    const char* held;
    const char* not_held;
    double spin_sign;  // anticlockwise from outside is positive about the radial axis
  };
  for (const Case& c :
       {Case{"ButtonAnticlockwise", action::RotateAnticlockwise, action::RotateClockwise, 1.0},
        Case{"ButtonClockwise", action::RotateClockwise, action::RotateAnticlockwise, -1.0}}) {
    SCOPED_TRACE(c.button);
    SpinButton* button = spin(c.button);
    ASSERT_NE(button, nullptr);
    const Vec2 at = button->global_rect().center();
    africa->set_angular_velocity(Vec3(0.0));
    touch(1, true, at);
    EXPECT_TRUE(input().is_action_pressed(c.held));
    EXPECT_FALSE(input().is_action_pressed(c.not_held));
    tree_.run_ticks(20);
    const double spin = glm::dot(africa->angular_velocity(), glm::normalize(africa->position()));
    EXPECT_GT(spin * c.spin_sign, 0.0) << spin;
    // The stick's finger went on driving meanwhile.
    EXPECT_EQ(stick->touch_index(), 0);
    EXPECT_TRUE(input().is_action_pressed(action::MoveRight));
    touch(1, false, at);
    EXPECT_FALSE(input().is_action_pressed(c.held));
  }

  // A finger held on a spin button when the selection hides the controls stops turning at once.
  SpinButton* upper = spin("ButtonAnticlockwise");
  touch(1, true, upper->global_rect().center());
  ASSERT_TRUE(input().is_action_pressed(action::RotateAnticlockwise));
  world->selectContinent("earth");
  tree_.run_ticks(1);
  EXPECT_FALSE(input().is_action_pressed(action::RotateAnticlockwise));
  EXPECT_FALSE(input().is_action_pressed(action::MoveRight));
  touch(1, false, upper->global_rect().center());
  touch(0, false, centre);
}

TEST_F(PhoneControlsTest, ATouchOnTheStickIsNoHalfOfADoubleTapOnAPiece) {
  Universe* world = phone_world_with("africa");
  ASSERT_NE(world, nullptr);
  Continent* australia = world->piece("australia");
  ASSERT_NE(australia, nullptr);
  VirtualJoystick* stick = joystick();
  ASSERT_NE(stick, nullptr);
  const auto first_finger = [&](Vec2 at) {
    for (bool down : {true, false}) {
      touch(0, down, at);
      finger(InputEvent::make_mouse_button(engine::MouseButton::Left, down, {at.x, at.y}));
    }
  };
  const auto tap_on_australia = InputEvent::make_mouse_button(engine::MouseButton::Left, true, {5, 5});

  // A quick touch of the stick, then one tap on another piece: still africa.
  first_finger(stick->centre());
  const std::int64_t before = australia->last_click;
  australia->pointer_event(tap_on_australia);
  EXPECT_EQ(world->selectedContinent, "africa") << "the stick's touch made a double tap";
  EXPECT_EQ(australia->last_click, before);

  // A touch on the world is the first half of one.
  first_finger({640, 400});
  EXPECT_GT(australia->last_click, before);
  australia->pointer_event(tap_on_australia);
  EXPECT_EQ(world->selectedContinent, "australia");
}

}  // namespace
}  // namespace drift

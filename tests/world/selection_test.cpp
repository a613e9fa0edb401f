// Selecting on the shipped world: the puzzle clock and the control hints, a
// ghost marker's selection, which placed pieces may be pulled loose, the
// level-1 hint switch, the three pieces whose collisions report, the ghost
// markers kept between puzzles, the direction markers and flip indicators.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/timer.h"
#include "engine/scene/camera_3d.h"
#include "engine/ui/control.h"
#include "engine/ui/label.h"
#include "tests/support/near.h"
#include "tests/support/world_fixture.h"
#include "universe/marker.h"
#include "universe/names.h"

namespace drift {
namespace {

using engine::near;
using engine::Vec3;
using Mode = engine::RigidBody3D::Mode;

class SelectionTest : public testing::WorldFixture {
 protected:
  bool shown(const char* path) const {
    const auto* control = world()->ui()->get_node_as<engine::Control>(path);
    EXPECT_NE(control, nullptr) << path;
    return control && control->is_visible();
  }
  int count_lines(const std::string& line) const {
    const auto& lines = console_.lines();
    return static_cast<int>(std::count(lines.begin(), lines.end(), line));
  }
};

TEST_F(SelectionTest, TheFirstSelectionStartsTheClockAndAGhostMarkerLeavesClockAndControls) {
  Universe* world = loaded_world();
  ASSERT_NE(world, nullptr);
  UI* ui = world->ui();
  // In edit mode, or once the puzzle stands at 100 %, no selection starts the clock.
  world->EDIT_PUZZLE_MODE = true;
  world->selectContinent("earth");
  EXPECT_FALSE(ui->puzzle_in_progress);
  EXPECT_TRUE(world->collisions_reporting);
  world->EDIT_PUZZLE_MODE = false;
  ui->completed_percentage = 100;
  world->selectContinent("earth");
  EXPECT_FALSE(ui->puzzle_in_progress);
  EXPECT_FALSE(ui->start_time);

  // Dragging the globe before any puzzle starts the clock; the globe shows no controls.
  ui->completed_percentage = 0;
  world->selectContinent("earth");
  EXPECT_TRUE(ui->puzzle_in_progress);
  ASSERT_TRUE(ui->start_time);
  EXPECT_FALSE(shown("WASDContainer"));
  tree_.run_ticks(30);
  const auto started = ui->start_time;

  // A rigid piece: its turn queue and detach mode cleared, the desktop controls with level 1's hints shown.
  Continent* africa = world->piece("africa");
  ASSERT_NE(africa, nullptr);
  africa->rotation_queue = {1, 1, 0};
  africa->detach_mode = true;
  world->selectContinent("africa");
  EXPECT_EQ(ui->start_time, started);
  EXPECT_TRUE(africa->rotation_queue.empty());
  EXPECT_FALSE(africa->detach_mode);
  EXPECT_TRUE(shown("WASDContainer"));
  EXPECT_TRUE(shown("MousewheelContainer"));
  EXPECT_FALSE(shown("JoystickContainer"));
  const auto* hint = ui->get_node_as<engine::Label>("WASDContainer/GridContainer/LabelTop");
  ASSERT_NE(hint, nullptr);
  EXPECT_EQ(hint->text(), "Move continent");

  world->createContinentMarkers();
  auto* marker = world->get_node_as<Marker>("cuba_marker");
  ASSERT_NE(marker, nullptr);
  ui->puzzle_in_progress = false;  // even a stopped clock stays as it is
  marker->selectMarker();
  EXPECT_EQ(world->selectedContinent, "cuba_marker");
  EXPECT_FALSE(ui->puzzle_in_progress);
  EXPECT_EQ(ui->start_time, started);
  EXPECT_TRUE(shown("WASDContainer"));
  EXPECT_TRUE(shown("MousewheelContainer"));
  // The camera glides toward the pointer, set over the marker and facing the centre.
  engine::Node3D* pointer = world->camera_pointer();
  engine::Camera3D* camera = world->camera_int();
  EXPECT_TRUE(near(pointer->position(), marker->position() * global()->camera_factor));
  const Vec3 facing = pointer->global_transform().basis * Vec3(0, 0, -1);
  EXPECT_TRUE(near(glm::normalize(facing), -glm::normalize(marker->position()), 1e-9));
  EXPECT_EQ(camera->interpolation_target(), pointer);
  EXPECT_TRUE(camera->is_interpolation_enabled());
  EXPECT_TRUE(camera->is_current());
}

TEST_F(SelectionTest, OnlyAPlacedFragmentOrIslandSelectedAfterItsSnapMayBePulledLoose) {
  Universe* world = loaded_world("Android");
  ASSERT_NE(world, nullptr);
  world->createContinentMarkers();
  Continent* cuba = world->piece("cuba");
  Continent* africa = world->piece("africa");
  Continent* iceland = world->piece("iceland");
  ASSERT_TRUE(cuba && africa && iceland);
  const std::string found = "Detach cadidate found: cuba";

  // The snap's own selection: no detach mode, the controls hidden.
  cuba->set_mode(Mode::Static);
  cuba->just_placed = true;
  world->selectContinent("cuba");
  EXPECT_FALSE(cuba->just_placed);
  EXPECT_FALSE(cuba->detach_mode);
  EXPECT_FALSE(shown("JoystickContainer"));
  EXPECT_EQ(count_lines(found), 0);

  // The next selection arms it, with the phone's controls.
  cuba->detach_action_start = 1234;
  world->selectContinent("cuba");
  EXPECT_TRUE(cuba->detach_mode);
  EXPECT_FALSE(cuba->detach_action_start);
  EXPECT_TRUE(shown("JoystickContainer"));
  EXPECT_TRUE(shown("SpinContainer"));
  EXPECT_FALSE(shown("WASDContainer"));
  EXPECT_EQ(count_lines(found), 1);

  // A placed whole continent never; nor a placed island without its ghost marker.
  africa->set_mode(Mode::Static);
  world->selectContinent("africa");
  EXPECT_FALSE(africa->detach_mode);
  EXPECT_FALSE(shown("JoystickContainer"));
  iceland->set_mode(Mode::Static);
  world->remove_child(world->get_node("iceland_marker")).reset();
  world->selectContinent("iceland");
  EXPECT_FALSE(iceland->detach_mode);

  // Once the puzzle is finished, nothing.
  world->ui()->puzzle_finished = true;
  cuba->detach_mode = false;
  world->selectContinent("cuba");
  EXPECT_FALSE(cuba->detach_mode);
  EXPECT_FALSE(shown("SpinContainer"));
  EXPECT_EQ(count_lines(found), 1);
  for (const std::string& line : console_.lines())
    EXPECT_EQ(line.rfind("Detach cadidate found: ", 0) == 0, line == found) << line;
}

TEST_F(SelectionTest, LevelOnesKeyFragmentSwapsTheHintForTenSeconds) {
  Universe* world = loaded_world();
  ASSERT_NE(world, nullptr);
  auto* label1 = world->ui()->get_node_as<engine::Control>("Tutorial/Label1_desktop");
  ASSERT_NE(label1, nullptr);
  label1->show();
  world->selectContinent("south_america_fragment_Sphere001");
  EXPECT_EQ(world->tutorial_label, 3);
  EXPECT_FALSE(shown("Tutorial/Label1_desktop"));
  EXPECT_FALSE(shown("Tutorial/Label1_mobile"));
  EXPECT_TRUE(shown("Tutorial/Label3_mobile"));
  auto* timer = world->get_node_as<engine::Timer>("tutorial_label_3_timer");
  ASSERT_NE(timer, nullptr);
  EXPECT_TRUE(timer->one_shot());
  tree_.run_ticks(590);
  EXPECT_TRUE(shown("Tutorial/Label3_mobile"));
  tree_.run_ticks(20);
  EXPECT_FALSE(shown("Tutorial/Label3_mobile"));

  // Again while the label is 3, and on another level: nothing.
  label1->show();
  world->selectContinent("south_america_fragment_Sphere001");
  EXPECT_TRUE(shown("Tutorial/Label1_desktop"));
  EXPECT_FALSE(shown("Tutorial/Label3_mobile"));
  world->tutorial_label = 1;
  global()->set_progress("current", 2);
  world->selectContinent("south_america_fragment_Sphere001");
  EXPECT_EQ(world->tutorial_label, 1);
  EXPECT_FALSE(shown("Tutorial/Label3_mobile"));
}

TEST_F(SelectionTest, AtMostTheLastThreePushedPiecesReportTheirCollisions) {
  Universe* world = loaded_world();
  ASSERT_NE(world, nullptr);
  std::vector<Continent*> pieces;
  for (const char* name : {"africa", "cuba", "japan", "iceland"}) {
    pieces.push_back(world->piece(name));
    ASSERT_NE(pieces.back(), nullptr) << name;
    world->monitorCollisionsForFragment(*pieces.back());
  }
  world->monitorCollisionsForFragment(*pieces[2]);  // pushed again: not listed twice
  EXPECT_EQ(world->monitored_fragments, (std::vector<std::string>{"cuba", "japan", "iceland"}));
  EXPECT_EQ(count_lines("Collisions monitoring activated for japan"), 1);
  EXPECT_EQ(count_lines("Collisions monitoring deactivated for africa"), 1);
  // The first lost its handler but not its contact monitoring.
  EXPECT_FALSE(pieces[0]->collision_reporting_connected());
  EXPECT_TRUE(pieces[0]->reports_contacts());
  for (std::size_t i = 1; i < pieces.size(); ++i) {
    EXPECT_TRUE(pieces[i]->collision_reporting_connected()) << pieces[i]->name();
    EXPECT_EQ(pieces[i]->max_contacts_reported(), 100);
  }

  // A placed piece is not listed; a dropped name whose body has left is just forgotten.
  Continent* greenland = world->piece("greenland");
  greenland->set_mode(Mode::Static);
  world->monitorCollisionsForFragment(*greenland);
  world->remove_child(pieces[1]).reset();
  world->monitorCollisionsForFragment(*world->piece("madagascar"));
  EXPECT_EQ(world->monitored_fragments, (std::vector<std::string>{"japan", "iceland", "madagascar"}));
  EXPECT_EQ(count_lines("Collisions monitoring deactivated for cuba"), 0);
}

TEST_F(SelectionTest, WholeBodyGhostMarkersTakeTheirRecordedPoseAndReturnEveryPuzzle) {
  Universe* world = loaded_world();
  ASSERT_NE(world, nullptr);
  EXPECT_EQ(world->continent_markers.size(), kContinents.size() + kIslands.size());
  // The africa scene's material, the one the start-up's iOS fix adjusts, draws every marker.
  ASSERT_NE(world->marker_material, nullptr);
  EXPECT_EQ(world->marker_material, world->continent_markers.at("africa")->mesh()->surface_get_material(0));
  // A pose whose transform and rotation disagree, and a mesh at 1.5 scale, tell the sources apart.
  const engine::Transform placed(engine::Basis::from_euler(Vec3(0.2, 0.1, 0.0)), Vec3(1.0, 9.0, 2.0));
  const Vec3 turned(0.4, -1.1, 0.25);
  engine::Dictionary record;
  record.set("transform", placed);
  record.set("rotation", turned);
  world->initial_marker_positions.set("cuba", std::move(record));
  Continent* cuba = world->piece("cuba");
  engine::Node3D* mesh = nullptr;
  for (engine::Node* child : cuba->children()) {
    if (auto* candidate = dynamic_cast<engine::MeshInstance3D*>(child))
      mesh = candidate;
  }
  ASSERT_NE(mesh, nullptr);
  mesh->set_scale(Vec3(1.5));
  world->piece("japan")->set_mode(Mode::Static);
  world->make_child<Continent>("africa_fragment_Sphere900");

  world->createContinentMarkers();
  auto* marker = world->get_node_as<Marker>("cuba_marker");
  ASSERT_NE(marker, nullptr);
  EXPECT_TRUE(marker->visible());
  EXPECT_TRUE(near(marker->position(), placed.origin));
  EXPECT_TRUE(near(marker->rotation(), turned));
  EXPECT_TRUE(near(marker->scale(), Vec3(1.5)));
  for (int s = 0; s < marker->get_surface_override_material_count(); ++s)
    EXPECT_EQ(marker->get_surface_override_material(s), world->marker_material);
  EXPECT_EQ(marker->pointer, world->camera_pointer());
  // Rigid whole bodies only: no marker for a static one or for a fragment.
  EXPECT_EQ(world->get_node_or_null("japan_marker"), nullptr);
  EXPECT_EQ(world->get_node_or_null("africa_fragment_Sphere900_marker"), nullptr);
  EXPECT_EQ(world->continent_markers.size(), 1u);

  // The reset takes them out; a fragment's marker is dropped, the whole bodies' are kept and come back.
  world->make_child<Marker>("africa_fragment_Sphere900_marker");
  world->remove_ghost_markers();
  for (engine::Node* child : world->children())
    EXPECT_FALSE(ends_with(child->name(), kMarkerSuffix)) << child->name();
  EXPECT_EQ(world->continent_markers.size(), kContinents.size() + kIslands.size());
  EXPECT_EQ(world->continent_markers.at("cuba").get(), marker);
  world->createContinentMarkers();
  EXPECT_EQ(world->get_node_as<Marker>("cuba_marker"), marker);
  EXPECT_TRUE(near(marker->position(), placed.origin));
}

TEST_F(SelectionTest, DirectionMarkersInKeyOrderAndFlipIndicatorsInThePiecesFrame) {
  Universe* world = loaded_world();
  ASSERT_NE(world, nullptr);
  struct Expected {
    const char* key;
    const char* path;
    int right;  // sign of x across the view
    int up;     // sign of y
  };
  const Expected table[] = {
      {"n", "main_directions/direction_n", 0, 1},
      {"s", "main_directions/direction_s", 0, -1},
      {"e", "main_directions/direction_e", 1, 0},
      {"w", "main_directions/direction_w", -1, 0},
      {"nw", "additional_directions/direction_nw", -1, 1},
      {"ne", "additional_directions/direction_ne", 1, 1},
      {"sw", "additional_directions/direction_sw", -1, -1},
      {"se", "additional_directions/direction_se", 1, -1},
  };
  const auto& markers = world->getDirectionMarkers();
  const auto& starts = world->getDirectionMarkersInitPos();
  ASSERT_EQ(markers.size(), 8u);
  ASSERT_EQ(starts.size(), 8u);
  const auto sign = [](double v) { return v > 1e-9 ? 1 : (v < -1e-9 ? -1 : 0); };
  for (std::size_t i = 0; i < 8; ++i) {
    const Expected& e = table[i];
    EXPECT_EQ(markers[i].first, e.key);
    EXPECT_EQ(starts[i].first, e.key);
    EXPECT_EQ(markers[i].second, world->camera_int()->get_node(e.path)) << e.key;
    EXPECT_EQ(starts[i].second, markers[i].second->position()) << e.key;
    EXPECT_EQ(sign(starts[i].second.x), e.right) << e.key;
    EXPECT_EQ(sign(starts[i].second.y), e.up) << e.key;
  }

  // 0.3 P outward from the piece, even when the piece is turned in its node (here nearly upside
  // down, as the Antarctic fragments are): the indicator lies outside, its converted position at
  // 1.6 P, so flip control leaves the piece as it lies. It then turns and moves with the piece.
  Continent* cuba = world->piece("cuba");
  const Vec3 p(2.0, 8.0, -4.0);
  const engine::Basis turned = engine::Basis::from_euler(Vec3(3.0, 1.0, -0.2));
  ASSERT_LT(glm::dot(turned.m * p, p), 0.0);
  cuba->set_transform(engine::Transform(turned, p));
  world->create_fragment_flip_indikator(*cuba);
  auto* indicator = cuba->get_node_as<engine::Node3D>("cuba_flip_indikator");
  ASSERT_NE(indicator, nullptr);
  EXPECT_TRUE(near(indicator->global_position() - cuba->global_position(), 0.3 * p));
  EXPECT_TRUE(near(indicator->converted_position(), 1.6 * p));
  EXPECT_EQ(cuba->flip_indikator, indicator);
  const Vec3 local = indicator->position();
  cuba->set_position(Vec3(0.0, 0.0, 10.0));
  world->create_fragment_flip_indikator(*cuba);
  EXPECT_EQ(cuba->get_node_as<engine::Node3D>("cuba_flip_indikator"), indicator);
  int indicators = 0;
  for (engine::Node* child : cuba->children())
    indicators += starts_with(child->name(), "cuba_flip_indikator");
  EXPECT_EQ(indicators, 1);
  EXPECT_TRUE(near(indicator->position(), local));
}

}  // namespace
}  // namespace drift

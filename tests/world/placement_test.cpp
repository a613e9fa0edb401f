// Placing pieces on the shipped world: the pin test and its boundary, the
// fragment snap, the whole-body test of islands and continents, the special
// pin tolerances, the shockwave, and a continent made whole by its last fragment.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "engine/platform/vibration.h"
#include "engine/scene/animation_player.h"
#include "engine/scene/material.h"
#include "engine/ui/control.h"
#include "tests/support/near.h"
#include "tests/support/puzzle_pieces.h"
#include "universe/marker.h"

namespace drift {
namespace {

using engine::Vec3;
using Mode = engine::RigidBody3D::Mode;

// Calls join_fragments, resolve_fragment_tolerance and shockwave directly on pieces of a world and
// checks what they leave behind. A test first gets a world, whole or with one continent broken,
// then moves a piece or rewrites the data it is measured against, and then makes the call. Results
// are read from the piece's own flags and mode, the world's placement records and selection, the
// interface counters and the console lines. Counters and console lines add up over a test, so the
// order of the steps matters.
class PlacementTest : public testing::PuzzleFixture {};

TEST_F(PlacementTest, APinAtExactlyTheToleranceSnapsAndOneJustBeyondDoesNot) {
  Universe* world = broken_world("africa", 2);
  ASSERT_NE(world, nullptr);
  std::vector<Continent*> pieces = fragments(*world, "africa");
  ASSERT_GE(pieces.size(), 2u);
  Continent& near_miss = *pieces[0];
  Continent& hit = *pieces[1];
  // Both pieces go through a first test three units away, so the asserts can confirm that targets
  // and pins exist before any tolerance is derived from farthest_pin.
  for (Continent* piece : {&near_miss, &hit}) {
    // Far away the first test only reads the targets.
    put_on_target(*world, *piece, Vec3(0, 3, 0));
    piece->join_fragments();
    ASSERT_TRUE(piece->target_translations_found);
    ASSERT_FALSE(piece->fragment_pins.empty()) << piece->name();
    EXPECT_FALSE(piece->on_target_position);
    EXPECT_EQ(piece->mode(), Mode::Rigid);
    // Half a unit off, as a player leaves it.
    put_on_target(*world, *piece, Vec3(0.3, 0.4, 0));
  }
  // A pure shift moves each pin by the same amount, so the farthest pin is off by the length of
  // (0.3, 0.4, 0), the square root of 0.09 + 0.16, which is 0.5.
  EXPECT_NEAR(farthest_pin(hit), 0.5, 1e-3) << "the targets match the mesh's target pose";

  // nextafter gives the largest double below the measured distance, so the farthest pin misses the
  // tolerance by the smallest step a double can express. The piece that must fail goes first,
  // which lets the counter be checked at zero before the hit raises it.
  near_miss.completed_tolerance_fragment = std::nextafter(farthest_pin(near_miss), 0.0);
  near_miss.join_fragments();
  EXPECT_FALSE(near_miss.on_target_position);
  EXPECT_EQ(world->ui()->completed_fragments, 0);

  // With the tolerance equal to the distance, the snap happens only if the comparison includes
  // equality.
  hit.completed_tolerance_fragment = farthest_pin(hit);
  hit.join_fragments();
  EXPECT_EQ(count_lines("Target position for fragment achieved"), 1);
  EXPECT_TRUE(hit.on_target_position);
  EXPECT_EQ(hit.mode(), Mode::Static);
  auto* marker = world->get_node_as<Marker>(hit.name() + "_marker");
  ASSERT_NE(marker, nullptr);
  EXPECT_FALSE(marker->visible());
  // The body is checked against its marker and, below, the mesh against the recorded target pose.
  // Both must hold, since a body on its marker could still carry a mesh that sits off its target.
  EXPECT_TRUE(engine::near(hit.global_transform(), marker->global_transform(), 1e-9));
  const engine::Node3D* mesh = mesh_of(hit);
  EXPECT_TRUE(engine::near(mesh->global_transform(),
                           world->puzzle_target_descriptors["africa"].meshes.at(mesh->name()), 1e-9));
  EXPECT_LT(farthest_pin(hit), 1e-6);
  EXPECT_TRUE(world->placed_continent_meshes["africa"][mesh->name()]);
  // The refused piece belongs to the same continent, so this shows that placement is recorded per
  // mesh and not for the continent as a whole.
  EXPECT_FALSE(world->placed_continent_meshes["africa"][mesh_of(near_miss)->name()]);
  EXPECT_EQ(world->selectedContinent, hit.name());
  EXPECT_FALSE(hit.detach_mode) << "the snap's own selection does not arm the piece for detaching";
  EXPECT_EQ(world->ui()->completed_fragments, 1);
  // A placed piece is not tested again.
  hit.join_fragments();
  // The second call finds on_target_position already set; counting the piece again would give 2
  // here and spoil the percentage shown to the player.
  EXPECT_EQ(world->ui()->completed_fragments, 1);
}

TEST_F(PlacementTest, OnLevel24TheAntarticaFragmentNearItsTargetShowsTheHintOnce) {
  Universe* world = broken_world("antartica", 2);
  ASSERT_NE(world, nullptr);
  Continent* piece = world->piece("antartica_fragment_Sphere004");
  ASSERT_NE(piece, nullptr);
  // Puts the piece the given distance off along z and tests it. The piece must stay unplaced at
  // each distance, because a placed piece is not tested again and the later steps would then prove
  // nothing.
  const auto test_at = [&](double distance) {
    put_on_target(*world, *piece, Vec3(0, 0, distance));
    piece->join_fragments();
    EXPECT_FALSE(piece->on_target_position);
  };
  test_at(1.2);
  EXPECT_EQ(count_lines("Showing level 24 tutorial"), 0) << "only on level 24";
  global()->set_progress("current", 24);
  // With the level now right, 1.5 is still too far and 1.2 is near enough, so the hint's limit
  // lies between the two.
  test_at(1.5);
  EXPECT_FALSE(world->ui()->tutorial_24_active);
  test_at(1.2);
  EXPECT_TRUE(world->ui()->tutorial_24_active);
  // The piece is still unplaced and just as near, so a repeated test would show the hint again if
  // nothing remembered that it had been shown.
  test_at(1.2);
  EXPECT_EQ(count_lines("Showing level 24 tutorial"), 1);
}

TEST_F(PlacementTest, TheWholeBodyTestWeighsDistanceAndAngleByTheBodysTolerances) {
  Universe* world = loaded_world();
  ASSERT_NE(world, nullptr);
  struct Case {
    const char* body;
    double distance;
    bool parallel;  // the record's triple parallel to the present one, else 0.5 rad off
    bool snaps;
  };
  // The angle is 0.5 rad where parallel is false and zero where it is true. Cuba passes because
  // 0.5 is under 0.525 for both measures. South America is refused at angle zero, so there the
  // distance of 0.4 alone is too much.
  const Case cases[] = {
      {.body = "cuba", .distance = 0.5, .parallel = false, .snaps = true},  // island: 0.525, 0.525
      {.body = "africa", .distance = 0.5, .parallel = false, .snaps = false},
      {.body = "australia", .distance = 0.3, .parallel = true, .snaps = true},
      {.body = "south_america", .distance = 0.4, .parallel = true, .snaps = false},
      {.body = "madagascar", .distance = 0.3, .parallel = false, .snaps = true},
  };
  std::int64_t placed = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    Continent* body = world->piece(c.body);
    ASSERT_NE(body, nullptr);
    // The reference lets the test edit the world's own record in place. The target is moved to
    // suit the body, instead of the body being moved to the target.
    engine::Value& record = world->initial_continent_positions[c.body];
    Vec3 present = body->rotation();
    Vec3 rotation;
    if (c.parallel) {
      // The triples (0, 1.3, 0) and (0, 1, 0) differ in length but point the same way, so the
      // angle between them is zero.
      body->set_rotation(Vec3(0, 1.3, 0));
      present = body->rotation();
      rotation = Vec3(0, 1, 0);
    } else {
      // n is a unit vector at right angles to the present triple, so the next line turns that
      // triple by 0.5 rad about n and keeps its length. This needs a present triple that is
      // neither zero nor parallel to (0.3, 0.7, 0.1), or normalize would divide by zero.
      const Vec3 n = glm::normalize(glm::cross(present, Vec3(0.3, 0.7, 0.1)));
      rotation = std::cos(0.5) * present + std::sin(0.5) * glm::cross(n, present);
    }
    record.as_dictionary().set("rotation", rotation);
    record.as_dictionary().set("translation", body->converted_position() + Vec3(0, 0, c.distance));
    body->join_fragments();
    EXPECT_EQ(body->on_target_position, c.snaps);
    EXPECT_EQ(body->mode(), c.snaps ? Mode::Static : Mode::Rigid);
    if (c.snaps) {
      ++placed;
      // The record's "transform" was not edited, so a snapped body lands on the original pose and
      // not on the translation and rotation written above.
      EXPECT_TRUE(engine::near(body->global_transform(), record.get("transform").as_transform(), 1e-9));
      EXPECT_EQ(world->selectedContinent, c.body);
    }
    // Checked after refused bodies too, so the running total goes 1, 1, 2, 2, 3.
    EXPECT_EQ(world->ui()->completed_fragments, placed);
  }
  EXPECT_EQ(count_lines("Target position for continent/island achieved"), 3);
}

TEST_F(PlacementTest, SpecialTolerancesFollowThePlacedMeshesAndTheLastSatisfiedRecordWins) {
  Universe* world = broken_world("antartica", 2);
  ASSERT_NE(world, nullptr);
  Continent* piece = world->piece("antartica_fragment_Sphere003");
  ASSERT_NE(piece, nullptr);
  // Sphere003: 0.65 once Sphere005 is placed, 0.8 once Sphere005 and Sphere004 are.
  struct Case {
    bool sphere004, sphere005;
    double tolerance;
  };
  // With both meshes placed, both records are satisfied and the later one, 0.8, wins over 0.65.
  // Sphere004 alone satisfies neither, since each record also asks for Sphere005, and the default
  // of 0.5 applies.
  const Case cases[] = {{.sphere004 = true, .sphere005 = true, .tolerance = 0.8},
                        {.sphere004 = false, .sphere005 = true, .tolerance = 0.65},
                        {.sphere004 = true, .sphere005 = false, .tolerance = 0.5},
                        {.sphere004 = false, .sphere005 = false, .tolerance = 0.5}};
  for (const Case& c : cases) {
    world->placed_continent_meshes["antartica"]["Sphere004"] = c.sphere004;
    world->placed_continent_meshes["antartica"]["Sphere005"] = c.sphere005;
    // No case expects 0.9, so a call that left the tolerance untouched would fail in each of them.
    // It is set again on each pass to clear the previous result.
    piece->completed_tolerance_fragment = 0.9;  // as a level's "tolerance" gives it
    piece->resolve_fragment_tolerance();
    EXPECT_DOUBLE_EQ(piece->completed_tolerance_fragment, c.tolerance) << c.sphere004 << c.sphere005;
  }
  EXPECT_EQ(count_lines("Special tolerance for antartica_fragment_Sphere003 set to 0.8"), 1);
  EXPECT_EQ(count_lines("Special tolerance for antartica_fragment_Sphere003 set to 0.65"), 1);
  EXPECT_EQ(count_lines("Fragment tolerance set to default: 0.5"), 2);
  // The record is printed on each of the four calls, whether or not it is satisfied.
  EXPECT_EQ(count_lines(R"(Special tolerance: {"value": 0.65, "dependent_on": ["Sphere005"]})"), 4);

  // A fragment without a list gets the default; the edit mode changes nothing.
  Continent* plain = world->piece("antartica_fragment_Sphere001");
  plain->completed_tolerance_fragment = 0.8;
  plain->resolve_fragment_tolerance();
  EXPECT_DOUBLE_EQ(plain->completed_tolerance_fragment, 0.5);
  world->EDIT_PUZZLE_MODE = true;
  // The tolerance was brought down to 0.5 by the call before, so it has to be raised again to tell
  // a kept value from the default.
  plain->completed_tolerance_fragment = 0.8;
  plain->resolve_fragment_tolerance();
  EXPECT_DOUBLE_EQ(plain->completed_tolerance_fragment, 0.8);
}

TEST_F(PlacementTest, TheShockwaveRunsOverTheOceanWithOneOfThreeSoundsAndBuzzesOnlyAPhoneThatAllowsIt) {
  Universe* world = loaded_world();
  ASSERT_NE(world, nullptr);
  Continent* body = world->piece("cuba");
  ASSERT_NE(body, nullptr);
  // The vibration record is reached through free functions and not through the world, so it is
  // emptied before the first wave.
  engine::clear_vibration_record();
  body->shockwave();
  auto* ocean = world->get_node_as<engine::MeshInstance3D>("earth/Sphere002");
  ASSERT_NE(ocean, nullptr);
  auto material = std::dynamic_pointer_cast<engine::ShaderMaterial>(ocean->get_active_material(0));
  ASSERT_NE(material, nullptr);
  // The value is kept in a named variable because get_if returns a pointer into it, which is still
  // read further down.
  const engine::ShaderValue origin_value = material->get_shader_parameter("shockwave_origin");
  const auto* origin = std::get_if<glm::dvec3>(&origin_value);
  ASSERT_NE(origin, nullptr);
  EXPECT_TRUE(engine::near(*origin, body->global_position()));
  // The radius is the wave's own: the animation runs it out from the origin.
  EXPECT_EQ(material->get_shader_parameter_real("shockwave_width"), 1.0);
  EXPECT_EQ(material->get_shader_parameter_real("shockwave_strength"), 1.0);
  auto* animation = world->get_node_as<engine::AnimationPlayer>("earth/AnimationPlayer");
  ASSERT_NE(animation, nullptr);
  EXPECT_EQ(animation->current_animation(), "Shockwave");
  EXPECT_EQ(animation->current_position(), 0.0) << "the wave plays from its start";
  EXPECT_TRUE(engine::vibration_record().empty()) << "no buzz on a desktop";

  std::map<std::string, int> sounds;
  // With the wave above this makes 600 calls, about 200 for each of three equally likely sounds.
  // The limits of 150 and 250 are over four standard deviations away, one being about 11.5.
  for (int i = 0; i < 599; ++i)
    body->shockwave();
  for (const std::string& line : console_.lines()) {
    // The prefix is 14 characters long, so substr(14) leaves just the sound's name.
    if (line.rfind("playing sound ", 0) == 0)
      ++sounds[line.substr(14)];
  }
  ASSERT_EQ(sounds.size(), 3u);
  for (const auto& [sound, times] : sounds) {
    EXPECT_TRUE(sound == "shockwave_1" || sound == "shockwave_2" || sound == "shockwave_3") << sound;
    EXPECT_GT(times, 150) << sound;
    EXPECT_LT(times, 250) << sound;
  }

  global()->is_mobile = true;
  global()->settings.set("vibration", false);
  body->shockwave();
  EXPECT_TRUE(engine::vibration_record().empty());
  global()->settings.set("vibration", true);
  body->shockwave();
  // The single entry comes from the last call, the first with both the phone flag and the setting
  // on.
  EXPECT_EQ(engine::vibration_record(), std::vector<int>{250});
}

TEST_F(PlacementTest, TheLastFragmentRestoresTheWholeContinentOnceSelectedAndWithoutControls) {
  Universe* world = broken_world("africa", 2);
  ASSERT_NE(world, nullptr);
  UI* ui = world->ui();
  std::vector<Continent*> pieces = fragments(*world, "africa");
  ASSERT_EQ(pieces.size(), 7u);
  // Taken while the fragments still exist, to be compared with the material of the body that
  // replaces them.
  const auto material = pieces.back()->physics_material_override();
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    Continent* piece = pieces[i];
    put_on_target(*world, *piece, Vec3(0, 0.2, 0));
    piece->join_fragments();
    ASSERT_TRUE(piece->on_target_position) << piece->name();
    EXPECT_EQ(ui->completed_fragments, static_cast<std::int64_t>(i + 1));
    // The line must be absent after each of the first six pieces and appear once with the seventh,
    // so the continent is not finalized early.
    EXPECT_EQ(count_lines("Continent africa finalized by placing"), i + 1 == pieces.size() ? 1 : 0);
  }
  EXPECT_EQ(ui->completed_percentage, 100);
  // The swap is looked at two ticks after the last snap. From here on the pointers in pieces are
  // not used; the fragments are looked up again.
  tree_.run_ticks(2);
  EXPECT_TRUE(fragments(*world, "africa").empty());
  Continent* whole = world->piece("africa");
  ASSERT_NE(whole, nullptr);
  EXPECT_EQ(whole->mode(), Mode::Static);
  EXPECT_EQ(whole->physics_material_override(), material);
  EXPECT_TRUE(whole->reports_contacts());
  const engine::Value& record = world->initial_continent_positions["africa"];
  // Position and rotation are compared with two separate entries of the record, the transform's
  // origin and the rotation triple, the second with a wider margin.
  EXPECT_TRUE(engine::near(whole->global_position(), record.get("transform").as_transform().origin, 1e-9));
  EXPECT_TRUE(engine::near(whole->rotation(), record.get("rotation").as_vec3(), 1e-6));
  EXPECT_EQ(world->selectedContinent, "africa");
  for (const char* controls : {"WASDContainer", "MousewheelContainer"})
    EXPECT_FALSE(ui->get_node_as<engine::Control>(controls)->is_visible()) << controls;
  // piece() returns a single body, so a second one of the same name would go unnoticed without
  // this count over the world's children.
  int wholes = 0;
  for (engine::Node* child : world->children())
    wholes += child->name() == "africa" ? 1 : 0;
  EXPECT_EQ(wholes, 1);
  EXPECT_EQ(ui->completed_fragments, 7) << "restoring the continent adds nothing";
}

}  // namespace
}  // namespace drift

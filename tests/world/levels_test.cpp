// Mini puzzles on the shipped world: where a level puts its bodies and how it
// twists them, fixed fragments, the focus, the shapes' rescale, level 24's
// head start, every shipped level's piece count, missing and malformed level
// files, and the level a run starts with.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/assets/packaged_path.h"
#include "engine/notation/notation.h"
#include "engine/scene/collision_shape_3d.h"
#include "engine/scene/mesh_instance_3d.h"
#include "tests/support/fixture_levels.h"
#include "tests/support/world_fixture.h"
#include "universe/names.h"

namespace drift {
namespace {

using engine::Basis;
using engine::Transform;
using engine::Value;
using engine::Vec3;

// Drives puzzle loads on a running world and checks the bodies, the HUD and the console lines they
// leave behind. Most tests go through load_level, while the two start-level tests set start_level
// before the preload ends and let the world load by itself. Expected values come from the shipped
// level files, or from dictionaries built here, written out as notation and offered under numbers
// above the thirty shipped ones. Console output is compared as whole lists or counted from an
// index taken before a load, so a surplus message fails a test as much as a missing one.
class LevelsTest : public testing::WorldFixture {
 protected:
  // loadMiniPuzzle takes no level number; it works from the "current" progress, so that must be
  // written first or the previous level would be loaded again.
  void load_level(Universe& world, std::int64_t level) {
    global()->set_progress("current", level);
    world.loadMiniPuzzle();
  }

  // The pieces the HUD counts: rigid bodies in rigid mode, broken scenes aside.
  static int rigid_pieces(const Universe& world) {
    int count = 0;
    for (engine::Node* child : world.children()) {
      auto* body = dynamic_cast<engine::RigidBody3D*>(child);
      // The cast gives null for markers, the HUD and other nodes that are not rigid bodies, and
      // the && chain then stops before touching body. The bool adds 0 or 1.
      count += body && body->mode() == engine::RigidBody3D::Mode::Rigid && !contains(body->name(), "_broken");
    }
    return count;
  }

  // A function that returns a value cannot use ASSERT, so a file that fails to read is recorded as
  // a failure and the caller carries on with an empty dictionary.
  static engine::Dictionary shipped_level(int level) {
    auto value = engine::read_notation_file(
        engine::packaged_file("data/levels/level_" + std::to_string(level) + ".res"));
    EXPECT_TRUE(value.ok());
    return value.ok() ? value->as_dictionary() : engine::Dictionary();
  }

  static engine::Dictionary descriptor(const std::string& difficulty, const std::string& description) {
    engine::Dictionary d;
    d.set("difficulty", difficulty);
    d.set("description", description);
    return d;
  }

  // Builds a body's entry with nothing but its possible places. A list of one leaves the load no
  // choice, which tests use when the place must be known beforehand.
  static engine::Dictionary placed_at(const engine::Array& positions) {
    engine::Dictionary d;
    d.set("positions", positions);
    return d;
  }
};

// The turn carrying one basis onto another, as an axis and an angle in degrees.
struct Turn {
  Vec3 axis;
  // Lies between 0 and 180, so it carries no sense of turning: a turn the other way shows up as
  // the opposite axis.
  double degrees;
};
Turn turn_between(const Basis& from, const Basis& to) {
  // The transpose stands in for the inverse, which holds only while the basis is a pure rotation;
  // a scaled basis would give a wrong angle.
  const glm::dmat3 r = to.m * glm::transpose(from.m);
  // A rotation's trace is 1 + 2 cos(angle): for 30 degrees it is 2.732, giving 0.866 and back to
  // 30. Rounding can push the quotient just past 1, where acos would return NaN, hence the clamp.
  const double angle = std::acos(std::clamp((r[0][0] + r[1][1] + r[2][2] - 1.0) / 2.0, -1.0, 1.0));
  // glm indexes column first, so r[1][2] is row 2 of column 1. These differences give the axis
  // times 2 sin(angle), so its length vanishes when there is no turn and normalizing it would
  // divide by zero.
  const Vec3 axis(r[1][2] - r[2][1], r[2][0] - r[0][2], r[0][1] - r[1][0]);
  return {glm::length(axis) > 0 ? glm::normalize(axis) : Vec3(0.0), glm::degrees(angle)};
}

TEST_F(LevelsTest, EachBodyLandsOnOneOfItsPlacesAboutEquallyOftenTwistedByWholeDegreesAboutItsRadialAxis) {
  const engine::Dictionary level_3 = shipped_level(3);
  const engine::Array& japan = level_3.get("japan").get("positions").as_array();
  const engine::Array& philipines = level_3.get("philipines").get("positions").as_array();
  ASSERT_EQ(japan.size(), 2u);
  // Two places of japan and one borrowed from philipines make three, so an even choice can be told
  // from one that favours the first or last.
  const engine::Array three = {japan[0], japan[1], philipines[1]};
  engine::Dictionary level;
  level.set("descriptor", descriptor("1", "Three places"));
  level.set("japan", placed_at(three));
  engine::Dictionary untwisted = placed_at({philipines[0]});
  // The control body: one place and no twist, so it must sit exactly where the file says after
  // every load, while japan moves about.
  untwisted.set("skip_random_rotation", true);
  level.set("philipines", untwisted);
  testing::FixtureLevels fixture({{31, engine::to_notation(level)}});
  Universe* world = loaded_world();
  ASSERT_NE(world, nullptr);

  constexpr int kLoads = 120;
  int landed[3] = {0, 0, 0};
  std::set<int> twists;
  for (int load = 0; load < kLoads; ++load) {
    load_level(*world, 31);
    const Transform at = world->piece("japan")->global_transform();
    int chosen = -1;
    for (int i = 0; i < 3; ++i) {
      // Only the origin identifies the place, because the twist changes the basis. A turn about
      // the line from the globe's centre through the body leaves the origin where it was.
      if (glm::length(at.origin - three[i].as_transform().origin) < 1e-9)
        chosen = i;
    }
    ASSERT_GE(chosen, 0) << "japan is at none of its places";
    ++landed[chosen];
    const Turn twist = turn_between(three[chosen].as_transform().basis, at.basis);
    // Both vectors have unit length, so the product is 1 when the twist axis points outward and -1
    // when it points inward. Anything between means the body was tilted off the surface.
    const double along = glm::dot(twist.axis, glm::normalize(at.origin));
    ASSERT_NEAR(std::abs(along), 1.0, 1e-6) << "the twist is not about the radial axis";
    // Checked before the rounding below, which would otherwise hide a fractional angle: 12.4
    // degrees would pass as 12.
    ASSERT_NEAR(twist.degrees, std::round(twist.degrees), 1e-6);
    ASSERT_GE(std::lround(twist.degrees), 5);
    ASSERT_LE(std::lround(twist.degrees), 45);
    // The sign restores the sense that the unsigned angle lost: 12 degrees about the inward axis
    // is stored as -12.
    twists.insert(static_cast<int>(std::lround(twist.degrees)) * (along > 0 ? 1 : -1));
    ASSERT_TRUE(
        world->piece("philipines")->global_transform().is_equal_approx(philipines[0].as_transform(), 1e-12));
  }
  for (int count : landed) {
    // An even split is 40 landings per place, and 21 to 59 are accepted. The standard deviation is
    // about 5, so chance alone rarely leaves this band.
    EXPECT_GT(count, kLoads / 3 - 20);
    EXPECT_LT(count, kLoads / 3 + 20);
  }
  // Both senses, and a good spread of the 41 angles.
  EXPECT_LT(*twists.begin(), 0);
  // The set is sorted, so its first and last members are the extremes. Zero cannot occur, as
  // angles below 5 have already failed.
  EXPECT_GT(*twists.rbegin(), 0);
  // Two senses of 41 angles make 82 possible values, and 120 even draws would hit about 63 of
  // them. More than 40 leaves room for chance yet catches a narrow range.
  EXPECT_GT(twists.size(), 40u);
}

TEST_F(LevelsTest, ALoadReadsTheFileResetsTheHudAndFillsTheStartPanel) {
  Universe* world = loaded_world();
  ASSERT_NE(world, nullptr);
  // This flag and the fragment count below are set to values a fresh puzzle must not have, so the
  // checks afterwards prove that the load resets them.
  world->super_puzzle_active = true;
  world->ui()->completed_fragments = 3;
  load_level(*world, 3);

  const std::string path =
      std::filesystem::absolute(engine::packaged_file("data/levels/level_3.res")).string();
  // Comparing the whole list also proves that the file was read once for this load, not twice.
  EXPECT_EQ(lines_with("Level descriptor file reloaded: "),
            std::vector<std::string>{"Level descriptor file reloaded: " + path});
  EXPECT_FALSE(world->super_puzzle_active);
  EXPECT_TRUE(world->puzzle_mode);
  UI* hud = world->ui();
  EXPECT_EQ(hud->total_fragments, 2);
  EXPECT_EQ(hud->completed_fragments, 0);
  EXPECT_EQ(hud->progress_text(), "Puzzle 3\n0% complete");
  EXPECT_FALSE(hud->puzzle_in_progress);
  EXPECT_EQ(hud->start_panel_difficulty, 1);
  EXPECT_EQ(hud->start_panel_description, shipped_level(3).get("descriptor").get("description").as_text());
  for (std::string_view name : kContinents)
    EXPECT_EQ(world->piece(name)->mode(), engine::RigidBody3D::Mode::Static) << name;
  for (std::string_view name : kIslands) {
    // Level 3 lists just these two islands. The others must be static and back at their initial
    // transforms, so a load is also responsible for bodies its level never mentions.
    const bool listed = name == "japan" || name == "philipines";
    Continent* body = world->piece(name);
    EXPECT_EQ(body->mode(), listed ? engine::RigidBody3D::Mode::Rigid : engine::RigidBody3D::Mode::Static)
        << name;
    EXPECT_EQ(body->flip_control_disabled, listed) << name;
    if (!listed) {
      EXPECT_TRUE(body->global_transform().is_equal_approx(
          world->initial_continent_positions.get(std::string(name)).get("transform").as_transform(), 1e-9))
          << name;
    }
  }
}

TEST_F(LevelsTest, AContinentsShapesAreRescaledOnceInTheLifeOfTheWorld) {
  Universe* world = loaded_world();
  ASSERT_NE(world, nullptr);
  engine::Dictionary level;
  level.set("descriptor", descriptor("1", "Africa alone"));
  level.set("africa", placed_at({world->initial_continent_positions.get("africa").get("transform")}));
  testing::FixtureLevels fixture({{31, engine::to_notation(level)}});
  // Looks the body up by name on each call instead of keeping a pointer, so the same lambda serves
  // after africa has been destroyed and made anew.
  auto shape = [&](const char* name) {
    return world->piece("africa")->get_node_as<engine::CollisionShape3D>(name);
  };
  ASSERT_NE(shape("CollisionShape2"), nullptr);
  // The expected 0.095 is 0.1 times 0.95, so the result depends on the scale the shape already
  // had. A load that assigned a fixed scale would not pass.
  shape("CollisionShape1")->set_scale(Vec3(0.1));

  load_level(*world, 31);
  EXPECT_NEAR(shape("CollisionShape1")->scale().x, 0.095, 1e-12);
  EXPECT_NEAR(shape("CollisionShape2")->scale().y, 1.02, 1e-12);
  load_level(*world, 31);
  // Applying the factor a second time would give 1.02 times 1.02, or 1.0404, well outside the
  // tolerance.
  EXPECT_NEAR(shape("CollisionShape2")->scale().y, 1.02, 1e-12);
  EXPECT_EQ(world->modified_shapes, std::vector<std::string>{"africa"});

  // A whole Africa made anew (as after a break) keeps its authored shapes.
  world->remove_child(world->piece("africa")).reset();
  // The old body is gone, so this load has to make a new one. Its name is already in
  // modified_shapes, and the scale of 1.0 below shows that the rescale is not repeated for the new
  // body.
  load_level(*world, 31);
  auto* rebuilt = world->get_node_as<Continent>("africa");
  ASSERT_NE(rebuilt, nullptr) << "the rebuilt whole continent is not a piece";
  EXPECT_EQ(rebuilt->mode(), engine::RigidBody3D::Mode::Rigid);
  EXPECT_NEAR(shape("CollisionShape2")->scale().y, 1.0, 1e-12);
  if (world->continent_material) {
    EXPECT_EQ(rebuilt->physics_material_override(), world->continent_material);
  }
  EXPECT_EQ(world->ui()->total_fragments, 1);
}

TEST_F(LevelsTest, AMissingLevelFileLeavesAFreshWorldAsItIsAndRepeatsAnEarlierLevel) {
  Universe* world = loaded_world();
  ASSERT_NE(world, nullptr);
  // Taken before the failed load, since the only proof that nothing happened is that pose and mode
  // are the same afterwards.
  const Transform japan = world->piece("japan")->global_transform();
  const auto mode = world->piece("japan")->mode();
  load_level(*world, 99);
  EXPECT_EQ(
      lines_with("level_99.res"),
      std::vector<std::string>{"[game] warning: Puzzle 99 has no level file data/levels/level_99.res and no "
                               "level was loaded before; the world stays as it is"});
  EXPECT_FALSE(world->puzzle_mode);
  EXPECT_TRUE(world->level_descriptor.empty());
  EXPECT_EQ(world->piece("japan")->global_transform(), japan);
  EXPECT_EQ(world->piece("japan")->mode(), mode);

  // From here an earlier level exists to fall back on, which turns a missing file from a warning
  // into a silent repeat.
  load_level(*world, 3);
  const std::size_t before = console_.lines().size();
  load_level(*world, 98);
  EXPECT_EQ(console_.lines().size() - before, 0u) << console_.lines().back();
  // The title takes the requested number while the pieces counted below are still the two of level
  // 3.
  EXPECT_EQ(world->ui()->progress_text(), "Puzzle 98\n0% complete");
  EXPECT_EQ(world->ui()->total_fragments, 2);
  EXPECT_EQ(world->piece("japan")->mode(), engine::RigidBody3D::Mode::Rigid);
}

TEST_F(LevelsTest, AMalformedBodyEntryIsOneLineAndLeftOutAndAMalformedDescriptorRefusesTheLevel) {
  const engine::Dictionary level_3 = shipped_level(3);
  engine::Dictionary level;
  level.set("descriptor", descriptor("2", "Mixed bag"));
  // A valid entry under a name that is no body. The entries that follow each break one other
  // thing: a place that is no transform, a tolerance given as a word, a whole body marked fixed,
  // and a number where a dictionary belongs.
  level.set("atlantis", level_3.get("japan"));
  level.set("japan", placed_at({Value(1)}));
  engine::Dictionary iceland = placed_at(level_3.get("japan").get("positions").as_array());
  iceland.set("tolerance", "wide");
  level.set("iceland", iceland);
  engine::Dictionary fixed;
  fixed.set("fixed_position", true);
  level.set("madagascar", fixed);
  level.set("cuba", Value(3));
  // The one sound entry, placed last, so it is set up only if the load carries on past the five
  // bad ones.
  level.set("philipines", level_3.get("philipines"));
  engine::Dictionary mars = level;
  engine::Dictionary bad_head = descriptor("2", "Off world");
  engine::Dictionary broken;
  broken.set("mars", 2);
  bad_head.set("broken", broken);
  // Apart from its descriptor this level equals level 33, including the sound philipines entry, so
  // anything moved by loading it would show that bodies were set up before the descriptor was
  // accepted.
  mars.set("descriptor", bad_head);
  testing::FixtureLevels fixture({{33, engine::to_notation(level)}, {34, engine::to_notation(mars)}});
  Universe* world = loaded_world();
  ASSERT_NE(world, nullptr);
  load_level(*world, 33);

  const std::vector<std::string> warnings = lines_with("[game] warning: ");
  // Must be an ASSERT: the loop below indexes entries by the number of warnings, and a sixth would
  // read past the array.
  ASSERT_EQ(warnings.size(), 5u) << ::testing::PrintToString(warnings);
  const char* entries[] = {"\"atlantis\"", "\"japan\"", "\"iceland\"", "\"madagascar\"", "\"cuba\""};
  for (std::size_t i = 0; i < warnings.size(); ++i) {
    // A search from the end limited to position 0 is a starts-with test. Matching by index also
    // requires the warnings to come in file order.
    EXPECT_EQ(warnings[i].rfind(std::string("[game] warning: data/levels/level_33.res: ") + entries[i], 0),
              0u)
        << warnings[i];
  }
  EXPECT_EQ(world->piece("philipines")->mode(), engine::RigidBody3D::Mode::Rigid);
  EXPECT_EQ(world->piece("japan")->mode(), engine::RigidBody3D::Mode::Static);
  EXPECT_EQ(world->piece("iceland")->mode(), engine::RigidBody3D::Mode::Static);
  EXPECT_EQ(world->ui()->total_fragments, 1);

  // The descriptor is wrong: nothing of level 34 is set up, and level 33 stays on the globe.
  const Transform philipines = world->piece("philipines")->global_transform();
  load_level(*world, 34);
  EXPECT_EQ(
      lines_with("[game] error: "),
      std::vector<std::string>{"[game] error: data/levels/level_34.res: \"descriptor\": \"broken\" names "
                               "\"mars\", no continent; the level is not loaded"});
  EXPECT_EQ(world->piece("philipines")->global_transform(), philipines);
  // The refused file must not become the level the world remembers as loaded.
  EXPECT_EQ(world->level_descriptor_file, "data/levels/level_33.res");
  EXPECT_EQ(world->ui()->total_fragments, 1);
}

TEST_F(LevelsTest, TheStartLevelBeginsAsSoonAsThePreloadIsDone) {
  Universe* world = start_world();
  ASSERT_NE(world, nullptr);
  // Has to be set before the preload finishes, because that is when the world acts on it.
  world->start_level = "5";
  ASSERT_TRUE(wait_for_preload(*world));
  // The request is used up once it is served, so it cannot start the level again.
  EXPECT_FALSE(world->start_level);
  EXPECT_EQ(global()->progress("current"), 5);
  EXPECT_TRUE(global()->game_initialized);
  EXPECT_EQ(world->ui()->total_fragments, 4);
  // A plain load leaves this false and waits at the start panel; a start level goes straight into
  // play, so the panel and the menu must both be hidden.
  EXPECT_TRUE(world->ui()->puzzle_in_progress);
  EXPECT_FALSE(world->ui()->menu->is_visible());
  EXPECT_FALSE(world->ui()->get_node_as<engine::Control>("PuzzleStartFinished")->is_visible());
  EXPECT_EQ(lines_with("Level descriptor file reloaded: ").size(), 1u);
}

TEST_F(LevelsTest, TheSuperStartLevelBeginsTheSuperPuzzle) {
  Universe* world = start_world();
  ASSERT_NE(world, nullptr);
  world->start_level = "super";
  ASSERT_TRUE(wait_for_preload(*world));
  EXPECT_TRUE(world->super_puzzle_active);
  EXPECT_TRUE(global()->game_initialized);
  EXPECT_FALSE(world->ui()->menu->is_visible());
  EXPECT_EQ(world->ui()->progress_text(), "Super Puzzle ");
  // Unlike a start level with a number, the super puzzle begins without marking a mini puzzle as
  // in progress.
  EXPECT_FALSE(world->ui()->puzzle_in_progress);
}

TEST_F(LevelsTest, EveryShippedLevelLoadsCleanlyWithItsPieceCount) {
  // Counted from the level files and the broken descriptors: the listed whole bodies and
  // fragments, the fragments the level leaves where the break put them, but no fixed
  // fragment; for a hard level every island, unbroken continent and fragment.
  const int expected[30] = {1, 2, 2, 2, 4, 4, 3, 2, 3, 3, 3,  4,  5,  3,  3,
                            7, 6, 8, 6, 6, 8, 8, 7, 5, 7, 29, 31, 38, 38, 45};
  Universe* world = loaded_world();
  ASSERT_NE(world, nullptr);
  // Guards the table above, which has one entry per shipped level; a changed total must stop the
  // test before the counts are compared.
  ASSERT_EQ(global()->mini_puzzle_total, 30);
  // One world takes all thirty levels in turn, so fragments or rigid bodies left over from one
  // level would spoil the count of the next.
  for (int level = 1; level <= 30; ++level) {
    const std::size_t before = console_.lines().size();
    load_level(*world, level);
    EXPECT_EQ(world->ui()->total_fragments, expected[level - 1]) << "level " << level;
    if (level != 24) {
      EXPECT_EQ(world->ui()->completed_fragments, 0) << "level " << level;
    }
    // Level 24's two fragments home are static by now; a hard level leaves every piece rigid.
    EXPECT_EQ(rigid_pieces(*world) + (level == 24 ? 2 : 0), expected[level - 1]) << "level " << level;
    // Looks only at lines added by this load, so a message is blamed on the level that caused it.
    // Warnings and errors both carry the "[game]" mark.
    for (std::size_t i = before; i < console_.lines().size(); ++i) {
      const std::string& line = console_.lines()[i];
      EXPECT_EQ(line.find("[game]"), std::string::npos) << "level " << level << ": " << line;
    }
  }
}

TEST_F(LevelsTest, Level24StartsWithTwoFragmentsHomeAndTheHudCountingThem) {
  Universe* world = loaded_world();
  ASSERT_NE(world, nullptr);
  // Switched on beforehand so that the check after the load proves it was cleared.
  world->ui()->tutorial_24_active = true;
  load_level(*world, 24);
  EXPECT_FALSE(world->ui()->tutorial_24_active);
  for (const char* name : {"antartica_fragment_Sphere002", "antartica_fragment_Sphere003"}) {
    Continent* fragment = world->piece(name);
    ASSERT_NE(fragment, nullptr) << name;
    auto* marker = world->get_node_as<engine::Node3D>(std::string(name) + "_marker");
    ASSERT_NE(marker, nullptr) << name;
    EXPECT_TRUE(fragment->on_target_position) << name;
    EXPECT_EQ(fragment->mode(), engine::RigidBody3D::Mode::Static) << name;
    EXPECT_FALSE(marker->visible()) << name;
    // Cuts the body's name down to its mesh: "antartica_fragment_Sphere002" becomes "Sphere002",
    // the key used in the target and placed tables.
    const std::string mesh_name = std::string(name).substr(std::string(name).find("Sphere"));
    auto* mesh = fragment->get_node_as<engine::Node3D>(mesh_name);
    ASSERT_NE(mesh, nullptr);
    // Targets are stored per mesh, so the mesh's own global transform is compared, not that of the
    // fragment body carrying it.
    EXPECT_TRUE(mesh->global_transform().is_equal_approx(
        world->puzzle_target_descriptors["antartica"].meshes.at(mesh_name), 1e-9))
        << name;
  }
  EXPECT_TRUE(world->placed_continent_meshes["antartica"]["Sphere002"]);
  EXPECT_TRUE(world->placed_continent_meshes["antartica"]["Sphere003"]);
  EXPECT_EQ(world->ui()->total_fragments, 5);
  EXPECT_EQ(world->ui()->completed_fragments, 2);
  // Two of five fragments home is 40 percent, so fragments placed by the load count as progress.
  EXPECT_EQ(world->ui()->completed_percentage, 40);
  EXPECT_EQ(world->selectedContinent, "antartica_fragment_Sphere003");
  EXPECT_EQ(lines_with("Target position for fragment achieved").size(), 2u);
}

TEST_F(LevelsTest, AFreeModeBreakUnderWayWhenAPuzzleStartsBreaksNothingIntoIt) {
  Universe* world = loaded_world();
  ASSERT_NE(world, nullptr);
  // Started 25 ticks before its break, or broken and still letting its fragments in one a tick.
  for (int ticks_before : {5, 27}) {
    // The load in the previous round left puzzle mode on, so it is switched off again to start the
    // break from free mode.
    world->puzzle_mode = false;
    world->breaking_collision(nullptr, "africa");
    tree_.run_ticks(ticks_before);
    load_level(*world, 3);
    // Long enough for a pending break to fall due: 5 ticks before the load and 40 after it pass
    // the 25 the break waits. With 27 the break has already happened, and the load must bring the
    // whole africa back.
    tree_.run_ticks(40);
    EXPECT_NE(world->piece("africa"), nullptr) << ticks_before;
    for (engine::Node* child : world->children())
      EXPECT_FALSE(contains(child->name(), "_fragment_")) << child->name() << " after " << ticks_before;
  }
}

TEST_F(LevelsTest, FixedFragmentsStartOnTheirMarkersStaticPlacedAndUncounted) {
  Universe* world = loaded_world();
  ASSERT_NE(world, nullptr);
  load_level(*world, 1);
  const engine::Dictionary level = shipped_level(1);
  int fixed = 0;
  for (const auto& [key, entry] : level) {
    // Only the key's presence is tested, which skips the descriptor and the loose fragment.
    if (!entry.has("fixed_position"))
      continue;
    ++fixed;
    Continent* fragment = world->piece(key);
    ASSERT_NE(fragment, nullptr) << key;
    auto* marker = world->get_node_as<engine::Node3D>(key + "_marker");
    ASSERT_NE(marker, nullptr) << key;
    EXPECT_EQ(fragment->mode(), engine::RigidBody3D::Mode::Static) << key;
    EXPECT_TRUE(fragment->global_transform().is_equal_approx(marker->global_transform(), 1e-9)) << key;
    EXPECT_FALSE(marker->visible()) << key;
    const std::string mesh = key.substr(key.find("Sphere"));
    EXPECT_TRUE(world->placed_continent_meshes["south_america"][mesh]) << key;
  }
  // Keeps the loop from passing by finding nothing to check.
  EXPECT_EQ(fixed, 11);
  EXPECT_FALSE(world->placed_continent_meshes["south_america"]["Sphere001"]);
  Continent* loose = world->piece("south_america_fragment_Sphere001");
  ASSERT_NE(loose, nullptr);
  EXPECT_EQ(loose->mode(), engine::RigidBody3D::Mode::Rigid);
  EXPECT_TRUE(loose->flip_control_disabled);
  // Twelve fragments are checked here, yet the eleven fixed ones stay out of the total, so placing
  // the loose one completes the level.
  EXPECT_EQ(world->ui()->total_fragments, 1);
  EXPECT_EQ(world->selectedContinent, "south_america_fragment_Sphere001_marker");
  EXPECT_EQ(lines_with("Broken found in puzzle: "),
            std::vector<std::string>{"Broken found in puzzle: south_america, 9"});
}

TEST_F(LevelsTest, OfTwoBodiesToFocusOnStartTheLaterInTheFileIsFocused) {
  const engine::Dictionary level_3 = shipped_level(3);
  engine::Dictionary level;
  level.set("descriptor", descriptor("1", "Two to focus"));
  for (const char* name : {"japan", "philipines"}) {
    engine::Dictionary entry = level_3.get(name).as_dictionary();
    entry.set("focus_on_start", true);
    // Insertion order becomes file order, which decides the outcome: japan is written first and
    // philipines, the expected focus, second.
    level.set(name, entry);
  }
  testing::FixtureLevels fixture({{31, engine::to_notation(level)}});
  Universe* world = loaded_world();
  ASSERT_NE(world, nullptr);
  load_level(*world, 31);
  EXPECT_EQ(world->selectedContinent, "philipines_marker");
}

}  // namespace
}  // namespace drift

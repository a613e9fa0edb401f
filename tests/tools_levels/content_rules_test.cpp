// The data rules find the faults that would break a level, a broken version
// or its targets in the game, and pass sound files.
#include <gtest/gtest.h>

#include <functional>

#include "engine/scene/collision_shape_3d.h"
#include "level_fixtures.h"
#include "tools/levels/content_rules.h"
#include "universe/recorders.h"

namespace drift::tools {
namespace {

using engine::Array;
using engine::Dictionary;
using engine::Value;

// The key is a continent with a version number and the value is that version's mesh names. South
// America 4 ends at Sphere003, and africa 2 exists although the sound level never breaks Africa;
// the cases below rely on both.
const BrokenCatalogue kCatalogue = {
    {{"south_america", 4}, {"Sphere001", "Sphere002", "Sphere003"}},
    {{"africa", 2}, {"Sphere001", "Sphere002"}},
};

// A rigid transform at a body's radius.
engine::Transform on_globe() {
  return test::surface_frame(-20, -60);
}

// A medium level that meets every rule.
Dictionary sound_level() {
  // Every case below starts from this level, so it has to pass untouched. Sphere003 is broken off
  // but has no entry, and the two moved starts are equal: neither counts as a problem.
  Dictionary descriptor;
  descriptor.set("difficulty", "2");
  descriptor.set("description", "Both halves.");
  Dictionary broken;
  broken.set("south_america", 4);
  descriptor.set("broken", broken);
  Dictionary level;
  level.set("descriptor", descriptor);
  Dictionary moved;
  moved.set("positions", Array{on_globe(), on_globe()});
  level.set("south_america_fragment_Sphere001", moved);
  Dictionary fixed;
  fixed.set("fixed_position", true);
  fixed.set("skip_random_rotation", true);
  level.set("south_america_fragment_Sphere002", fixed);
  Dictionary island;
  island.set("positions", Array{on_globe()});
  island.set("tolerance", 0.6);
  island.set("focus_on_start", true);
  level.set("cuba", island);
  return level;
}

// The entry under key, to edit.
Dictionary& entry(Dictionary& level, const std::string& key) {
  // The reference points into the level, so an edit through it changes the level itself. The key
  // must already hold a dictionary, as the keys written by sound_level do.
  return level[key].as_dictionary();
}

TEST(LevelRules, SoundLevelsPass) {
  EXPECT_EQ(level_problems(sound_level(), kCatalogue), std::vector<std::string>{});
  // A version may be written as a text holding the number.
  Dictionary level = sound_level();
  entry(entry(level, "descriptor"), "broken").set("south_america", "4");
  EXPECT_EQ(level_problems(level, kCatalogue), std::vector<std::string>{});
  // The game reads a tolerance written as a whole number.
  entry(level, "cuba").set("tolerance", 1);
  EXPECT_EQ(level_problems(level, kCatalogue), std::vector<std::string>{});
}

// Each case makes one fault in a fresh sound level, and only the first reported problem is
// compared. The order of the checks matters too: a side effect of an edit may be reported as well,
// but only after the fault named by the case.
TEST(LevelRules, EachFaultIsFound) {
  struct Case {
    const char* fault;
    std::function<void(Dictionary&)> spoil;
    const char* says;
  };
  const std::vector<Case> cases = {
      {"descriptor after a body",
       [](Dictionary& l) {
         Dictionary moved;
         moved.set("positions", Array{on_globe()});
         Dictionary out;
         out.set("iceland", moved);
         // The dictionary keeps the order in which keys were added, so a body can only come before
         // the descriptor if the level is rebuilt with iceland put in first.
         for (auto& [k, v] : l) {
           out.set(k, v);
         }
         l = out;
       },
       "not \"descriptor\""},
      {"difficulty as a number", [](Dictionary& l) { entry(l, "descriptor").set("difficulty", 2); },
       "difficulty"},
      {"no description", [](Dictionary& l) { entry(l, "descriptor").erase("description"); }, "description"},
      {"hard without broken",
       [](Dictionary& l) {
         // The South American fragment entries stay although their continent is no longer broken,
         // so the missing "broken" has to be reported ahead of anything said about them.
         entry(l, "descriptor").set("difficulty", "3");
         entry(l, "descriptor").erase("broken");
       },
       "needs \"broken\""},
      {"version that does not exist",
       [](Dictionary& l) { entry(entry(l, "descriptor"), "broken").set("south_america", 9); },
       "no broken version"},
      {"version as a real",
       [](Dictionary& l) { entry(entry(l, "descriptor"), "broken").set("south_america", 4.0); },
       "no whole number"},
      {"fragment of a continent left whole",
       [](Dictionary& l) {
         // Africa 2 with its Sphere001 is in the catalogue, but this level's "broken" names South
         // America alone. A fragment is looked for in the versions the level uses, not in all that
         // exist.
         Dictionary moved;
         moved.set("positions", Array{on_globe()});
         l.set("africa_fragment_Sphere001", moved);
       },
       "no such fragment"},
      {"fragment the version lacks",
       [](Dictionary& l) {
         Dictionary moved;
         moved.set("positions", Array{on_globe()});
         l.set("south_america_fragment_Sphere007", moved);
       },
       "no such fragment"},
      {"the broken continent whole",
       [](Dictionary& l) {
         // Version 4's fragments take the continent's place, so an entry for the whole continent
         // names a body the level has given up.
         Dictionary moved;
         moved.set("positions", Array{on_globe()});
         l.set("south_america", moved);
       },
       "breaks it"},
      {"no such body",
       [](Dictionary& l) {
         Dictionary moved;
         moved.set("positions", Array{on_globe()});
         l.set("atlantis", moved);
       },
       "no body"},
      {"empty positions", [](Dictionary& l) { entry(l, "cuba").set("positions", Array{}); }, "\"positions\""},
      {"neither positions nor fixed", [](Dictionary& l) { entry(l, "cuba").erase("positions"); },
       "\"positions\""},
      {"fixed without the skip",
       [](Dictionary& l) { entry(l, "south_america_fragment_Sphere002").erase("skip_random_rotation"); },
       "twisted off"},
      {"fixed island",
       [](Dictionary& l) {
         // The skip is set as well, so that a fixed body without it, which is a fault of its own,
         // cannot be what gets reported here.
         entry(l, "cuba").set("fixed_position", true);
         entry(l, "cuba").set("skip_random_rotation", true);
       },
       "fragments only"},
      {"scaled position",
       [](Dictionary& l) {
         // A uniform scale of 1.2 keeps the axes at right angles but makes them 1.2 long, so a
         // check of the angles alone would let this pass.
         engine::Transform t = on_globe();
         t.basis = t.basis.scaled_local(engine::Vec3(1.2));
         entry(l, "cuba").set("positions", Array{t});
       },
       "not a rotation"},
      {"position inside the globe",
       [](Dictionary& l) {
         // Only the origin is halved. The basis is still a proper rotation, which leaves the
         // distance from the globe's centre as the one thing wrong.
         engine::Transform t = on_globe();
         t.origin *= 0.5;
         entry(l, "cuba").set("positions", Array{t});
       },
       "off the globe"},
      {"position as a point",
       [](Dictionary& l) { entry(l, "cuba").set("positions", Array{engine::Vec3(0, 0, 10)}); },
       "not a rigid transform"},
      {"misspelt key", [](Dictionary& l) { entry(l, "cuba").set("skip_random_rotations", true); },
       "unknown key"},
      {"tolerance as a text", [](Dictionary& l) { entry(l, "cuba").set("tolerance", "0.6"); }, "tolerance"},
      {"tolerance of zero", [](Dictionary& l) { entry(l, "cuba").set("tolerance", 0.0); }, "tolerance"},
      {"nothing to solve",
       [](Dictionary& l) {
         // These are the two entries with "positions". What is left is the fixed Sphere002, so no
         // piece has to be moved by the player.
         l.erase("cuba");
         l.erase("south_america_fragment_Sphere001");
       },
       "nothing to solve"},
  };
  for (const Case& c : cases) {
    Dictionary level = sound_level();
    c.spoil(level);
    const std::vector<std::string> problems = level_problems(level, kCatalogue);
    // This must be an ASSERT, because the next line reads front(), which an empty vector does not
    // have. A failure here ends the test, so later cases are not run.
    ASSERT_FALSE(problems.empty()) << c.fault;
    EXPECT_NE(problems.front().find(c.says), std::string::npos) << c.fault << ": " << problems.front();
  }
}

TEST(LevelRules, ScrambledLevelMustFitTheGrid) {
  // Three versions of ten pieces each. The names may repeat because only the length of each list
  // enters the count.
  BrokenCatalogue catalogue;
  for (const char* c : {"africa", "south_america", "north_america"}) {
    catalogue[{c, 1}] = std::vector<std::string>(10, "Sphere");
  }
  Dictionary broken;
  broken.set("africa", 1);
  broken.set("south_america", 1);
  // 16 islands, 4 whole continents, 20 fragments.
  EXPECT_EQ(scrambled_piece_count(broken, catalogue), 40);
  // Written as a text, the version must still be counted. One whole continent goes and ten
  // fragments come: 16 islands + 3 continents + 30 fragments = 49.
  broken.set("north_america", "1");
  EXPECT_EQ(scrambled_piece_count(broken, catalogue), 49);
  // An eleventh piece for North America brings the total to 50, which the level rules must refuse.
  // The count is taken from the catalogue, so the level itself needs no further change.
  catalogue[{"north_america", 1}].push_back("Sphere");
  Dictionary descriptor;
  descriptor.set("difficulty", "3");
  descriptor.set("description", "Too many.");
  descriptor.set("broken", broken);
  Dictionary level;
  level.set("descriptor", descriptor);
  const std::vector<std::string> problems = level_problems(level, catalogue);
  // Exactly one problem is expected: the rest of the descriptor is valid, and a level of
  // difficulty 3 needs no body entries.
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find("50 pieces"), std::string::npos) << problems[0];
}

// The three African fragments own two shapes each, so the ranges are 1 to 2, 3 to 4 and 5 to 6.
// The members are public because the case functions reach them through a plain BrokenRules
// reference, which protected access would refuse inside a derived test.
class BrokenRules : public ::testing::Test {
 public:
  // EachFaultIsFound calls this again before every case, so it has to replace everything a case
  // can alter. The broken root is not a child of the world, so replacing the world does not take
  // the fixture's nodes with it.
  void SetUp() override {
    world_ = test::make_world();
    fixture_ =
        test::make_broken(*world_, "africa", 2, {{-30, 0, -10, 45}, {0, 30, -10, 20}, {0, 30, 20, 45}});
  }
  // Returns the record inside the descriptor, not a copy, so that setting a key here is seen by
  // the next call of problems().
  Dictionary& record(const std::string& mesh) { return fixture_.descriptor[mesh].as_dictionary(); }
  std::vector<std::string> problems() {
    return broken_descriptor_problems(fixture_.descriptor, *fixture_.root);
  }

  std::unique_ptr<engine::Node> world_;
  test::BrokenFixture fixture_;
};

TEST_F(BrokenRules, GeneratedDescriptorPasses) {
  EXPECT_EQ(problems(), std::vector<std::string>{});
  // A mesh whose decomposition gave no shape has an empty range, and may carry special tolerances.
  fixture_.root->remove_child(fixture_.root->get_node("CollisionShape6"));
  fixture_.root->remove_child(fixture_.root->get_node("CollisionShape5"));
  // With shapes 5 and 6 gone, Sphere003 still starts at 5 and now ends at 4. An end one below the
  // start means no shapes, and the ranges still join up and cover the four that remain.
  record("Sphere003").set("shape_to", 4);
  Dictionary tolerance;
  tolerance.set("value", 0.8);
  // Both names are meshes of this same scene, as the rule on "dependent_on" demands; a name from
  // outside it is one of the faults below.
  tolerance.set("dependent_on", Array{"Sphere001", "Sphere002"});
  record("Sphere003").set("tolerances", Array{tolerance});
  EXPECT_EQ(problems(), std::vector<std::string>{});
}

TEST_F(BrokenRules, EachFaultIsFound) {
  struct Case {
    const char* fault;
    std::function<void(BrokenRules&)> spoil;
    const char* says;
  };
  // Sphere001 ends at shape 2. Starting Sphere002 at 4 therefore leaves shape 3 without an owner,
  // while starting at 2 gives shape 2 two owners. Sphere003 ending at 5 leaves out shape 6, and
  // ending at 7 asks for a shape the scene does not have.
  const std::vector<Case> cases = {
      {"gap between ranges", [](BrokenRules& t) { t.record("Sphere002").set("shape_from", 4); },
       "do not follow"},
      {"overlapping ranges", [](BrokenRules& t) { t.record("Sphere002").set("shape_from", 2); },
       "do not follow"},
      {"last shape left out", [](BrokenRules& t) { t.record("Sphere003").set("shape_to", 5); },
       "of the scene's 6"},
      {"range past the shapes", [](BrokenRules& t) { t.record("Sphere003").set("shape_to", 7); },
       "CollisionShape7"},
      {"mesh without a record", [](BrokenRules& t) { t.fixture_.descriptor.erase("Sphere002"); },
       "no record"},
      {"record without a mesh",
       [](BrokenRules& t) {
         // The copied record also claims shapes 5 and 6 a second time, yet the missing mesh must
         // be the first problem reported.
         Dictionary extra = t.record("Sphere003");
         t.fixture_.descriptor.set("Sphere009", extra);
       },
       "no \"Sphere\" mesh"},
      {"mass as a whole number", [](BrokenRules& t) { t.record("Sphere001").set("mass", 2); }, "mass"},
      {"shape away from its mesh",
       [](BrokenRules& t) {
         // CollisionShape3 is the first shape of Sphere002 and was made at that mesh's position.
         // Moving the node alone breaks the match while all the ranges stay right.
         dynamic_cast<engine::Node3D*>(t.fixture_.root->get_node("CollisionShape3"))
             ->set_position(engine::Vec3(1, 0, 0));
       },
       "not at its mesh's position"},
      {"tolerance on an unknown mesh",
       [](BrokenRules& t) {
         Dictionary tolerance;
         tolerance.set("value", 0.8);
         tolerance.set("dependent_on", Array{"Sphere042"});
         t.record("Sphere001").set("tolerances", Array{tolerance});
       },
       "lacks"},
  };
  for (const Case& c : cases) {
    // The spoil functions change the scene as well as the descriptor, so copying the descriptor
    // back would not be enough to undo the case before.
    SetUp();
    c.spoil(*this);
    const std::vector<std::string> found = problems();
    ASSERT_FALSE(found.empty()) << c.fault;
    EXPECT_NE(found.front().find(c.says), std::string::npos) << c.fault << ": " << found.front();
  }
}

TEST(TargetRules, RecordedTargetsPassAndFaultsAreFound) {
  const std::unique_ptr<engine::Node> world = test::make_world();
  // Two strips give Sphere001 and Sphere002, pin1 to pin4 and CollisionShape1 to CollisionShape4,
  // which are the names the cases below use.
  test::BrokenFixture fixture =
      test::make_broken(*world, "cuba", 1, {{20, 23, -85, -80}, {20, 23, -80, -74}});
  const auto* cuba = dynamic_cast<engine::Node3D*>(world->get_node("cuba"));
  const Dictionary targets = record_fragment_targets(*fixture.root, *cuba);
  EXPECT_EQ(target_descriptor_problems(targets, *fixture.root), std::vector<std::string>{});
  // Collision shapes may be missing: they then keep their pose on a snap.
  Dictionary without_shape = targets;
  without_shape.erase("CollisionShape2");
  EXPECT_EQ(target_descriptor_problems(without_shape, *fixture.root), std::vector<std::string>{});

  struct Case {
    const char* fault;
    std::function<void(Dictionary&)> spoil;
    const char* says;
  };
  // Pins are recorded as points, meshes and shapes as rigid transforms. Pins and meshes must be
  // there, and a key that names no node is refused even when its value is a valid point, as with
  // pin99.
  const std::vector<Case> cases = {
      {"missing pin", [](Dictionary& d) { d.erase("pin3"); }, "\"pin3\": missing"},
      {"missing mesh", [](Dictionary& d) { d.erase("Sphere001"); }, "\"Sphere001\": missing"},
      {"pin as a transform", [](Dictionary& d) { d.set("pin1", engine::Transform()); }, "not a 3D point"},
      {"mesh as a point", [](Dictionary& d) { d.set("Sphere002", engine::Vec3(1, 2, 3)); },
       "not a rigid transform"},
      {"shape as a point", [](Dictionary& d) { d.set("CollisionShape1", engine::Vec3(1, 2, 3)); },
       "not a rigid transform"},
      {"stray key", [](Dictionary& d) { d.set("pin99", engine::Vec3(1, 2, 3)); }, "no part of the scene"},
  };
  for (const Case& c : cases) {
    // Each case edits its own copy, so the recorded targets stay whole for the next one.
    Dictionary spoilt = targets;
    c.spoil(spoilt);
    const std::vector<std::string> found = target_descriptor_problems(spoilt, *fixture.root);
    ASSERT_FALSE(found.empty()) << c.fault;
    EXPECT_NE(found.front().find(c.says), std::string::npos) << c.fault << ": " << found.front();
  }
}

}  // namespace
}  // namespace drift::tools

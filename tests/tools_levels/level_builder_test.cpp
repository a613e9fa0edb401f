// Level files built from plans on a small world: what each kind of start
// writes, that every start is clear of every other body, and the rules the
// game needs from the result.
#include <gtest/gtest.h>

#include <map>
#include <numbers>

#include "engine/core/print.h"
#include "level_fixtures.h"
#include "tools/levels/content_rules.h"
#include "tools/levels/level_builder.h"

namespace drift::tools {
namespace {

// Turns degrees into radians, as from_axis_angle takes them here: 45 degrees become about 0.785.
constexpr double kDegree = std::numbers::pi / 180.0;

// The world, its broken versions and the catalogue are static and built once for the whole suite.
// A test that changed them would change what the later tests see.
class LevelBuilder : public ::testing::Test {
 protected:
  // The scene comes first, because the broken versions are cut and laid against its continents.
  // LevelWorld comes last, because it takes over the finished list of versions.
  static void SetUpTestSuite() {
    world_root_ = test::make_world().release();
    std::vector<BrokenPieces> versions;
    // Lays one version and notes its mesh names under the same continent and number, so the
    // catalogue given to the rules always agrees with the world given to the builder. The
    // fixture's nodes are freed when the call ends.
    const auto add = [&](const std::string& continent, int version, const std::vector<test::Box>& boxes) {
      test::BrokenFixture fixture = test::make_broken(*world_root_, continent, version, boxes);
      versions.push_back(test::lay_broken(*world_root_, fixture, continent, version));
      catalogue_[{continent, version}] = fixture.descriptor.keys();
    };
    // Four compact quarters.
    add("south_america", 1,
        {{-35, -15, -75, -57.5}, {-15, 5, -75, -57.5}, {-35, -15, -57.5, -40}, {-15, 5, -57.5, -40}});
    // Three strips, the first long and narrow.
    add("south_america", 2, {{-35, 5, -75, -67}, {-35, 5, -67, -56}, {-35, 5, -56, -40}});
    add("antartica", 1, {{-78, -64, 0, 15}, {-78, -64, 15, 30}, {-78, -64, 30, 45}, {-78, -64, 45, 60}});
    // By now lay_broken has taken each broken root out of the scene again, so the whole bodies are
    // measured in a world that holds no fragments.
    world_ = new LevelWorld(whole_body_shapes(*world_root_), std::move(versions));
  }
  // Frees in reverse order of building, so that the level world does not outlive the scene it was
  // made from.
  static void TearDownTestSuite() {
    delete world_;
    delete world_root_;
  }

  // The body named by a level entry, given the level's broken versions.
  static const BodyShape* body_named(const std::string& name, const engine::Value& broken) {
    // Whole bodies are tried first, then the fragments of the versions this level uses. Fragments
    // of different versions share names, such as south_america_fragment_Sphere001, so the version
    // decides which shape is meant.
    if (const BodyShape* whole = world_->find_whole(name)) {
      return whole;
    }
    for (const auto& [continent, version] : broken.as_dictionary()) {
      // The version must be one that the suite has laid, since its fragments are read straight
      // away.
      const BrokenPieces* v = world_->find_broken(continent, static_cast<int>(version.as_int()));
      for (const BodyShape& f : v->fragments) {
        if (f.name == name) {
          return &f;
        }
      }
    }
    return nullptr;
  }

  // Every start footprint of every body (all twists the load may give), and
  // every staying body at its place: no two bodies may share a cell.
  static void expect_clear_starts(const engine::Dictionary& level) {
    const engine::Value& broken = level.find("descriptor")->get("broken");
    std::map<std::string, std::vector<Footprint>> starts;
    for (const auto& [name, entry] : level) {
      // A fixed piece has no "positions" and is skipped here. It is not forgotten: further down it
      // counts as a body that stays at its target.
      if (name == "descriptor" || !entry.has("positions")) {
        continue;
      }
      const BodyShape* body = body_named(name, broken);
      // In a helper, ASSERT leaves only the helper. The calling test goes on, marked as failed.
      ASSERT_NE(body, nullptr) << name;
      for (const engine::Value& p : entry.get("positions").as_array()) {
        const engine::Transform start = p.as_transform();
        // The triangles are laid out at the target, so the target's turn is undone before the
        // start's is applied. A start equal to the target gives the identity. No shift is needed,
        // as moving over the globe is a turn about its centre.
        const engine::Basis motion = start.basis * body->target.basis.inverse();
        const engine::Vec3 axis = glm::normalize(start.origin);
        // The twist turns the body about the line from the globe's centre through its start, so
        // its origin stays put. From -45 to 45 in steps of 5 that makes 19 footprints for each
        // start; with the skip the loop runs once, at 0.
        const double twist = entry.has("skip_random_rotation") ? 0.0 : 45.0;
        for (double degrees = -twist; degrees <= twist; degrees += 5.0) {
          starts[name].push_back(footprint_of(
              body->triangles, engine::Basis::from_axis_angle(axis, degrees * kDegree) * motion));
        }
      }
    }
    std::vector<const BodyShape*> everyone;
    for (const BodyShape& b : world_->whole()) {
      // A broken continent is left out because its fragments, added next, stand in its place. With
      // both in the list, the fragments would overlap their own continent.
      if (!broken.has(b.name)) {
        everyone.push_back(&b);
      }
    }
    for (const auto& [continent, version] : broken.as_dictionary()) {
      for (const BodyShape& f :
           world_->find_broken(continent, static_cast<int>(version.as_int()))->fragments) {
        everyone.push_back(&f);
      }
    }
    for (const auto& [name, footprints] : starts) {
      Occupancy others;
      for (const BodyShape* b : everyone) {
        // A body's own starts may overlap each other, since it takes only one of them at a time.
        if (b->name == name) {
          continue;
        }
        // Whatever has no start list stays at its target: whole bodies without an entry, fixed
        // fragments, and fragments the level does not mention.
        const auto moved = starts.find(b->name);
        if (moved == starts.end()) {
          others.add(world_->footprint(*b), 0.0);
        } else {
          // All starts and twists of the other body are filled in together, so the result holds
          // for whichever pair of starts comes up.
          for (const Footprint& f : moved->second) {
            others.add(f, 0.0);
          }
        }
      }
      for (const Footprint& f : footprints) {
        EXPECT_EQ(others.overlap(f), 0) << name << " overlaps another body";
      }
    }
  }

  // Names come back in the order of the level, which lets a test check what was written first.
  static std::vector<std::string> with_positions(const engine::Dictionary& level) {
    std::vector<std::string> out;
    for (const auto& [name, entry] : level) {
      if (entry.has("positions")) {
        out.push_back(name);
      }
    }
    return out;
  }

  static engine::Node* world_root_;
  static LevelWorld* world_;
  static BrokenCatalogue catalogue_;
};

engine::Node* LevelBuilder::world_root_ = nullptr;
LevelWorld* LevelBuilder::world_ = nullptr;
BrokenCatalogue LevelBuilder::catalogue_;

TEST_F(LevelBuilder, TutorialMovesOnlyACompactSphere001AndFixesTheRest) {
  // Version 0 leaves the choice of version to the builder. The closing 2 is the number of starts
  // wanted for each moved piece.
  const LevelPlan plan{1, "0", "Welcome.", {{"south_america", 0, FragmentStart::Tutorial}}, {}, 2};
  const auto level = build_level(plan, *world_);
  ASSERT_TRUE(level.has_value());
  EXPECT_TRUE(level_problems(*level, catalogue_).empty());
  // Version 1's first quarter is a better first piece than version 2's narrow strip.
  EXPECT_EQ(level->find("descriptor")->get("broken").get("south_america"), engine::Value(1));
  EXPECT_EQ(level->keys(),
            (std::vector<std::string>{"descriptor", "south_america_fragment_Sphere001",
                                      "south_america_fragment_Sphere002", "south_america_fragment_Sphere003",
                                      "south_america_fragment_Sphere004"}));
  const engine::Value& piece = *level->find("south_america_fragment_Sphere001");
  EXPECT_EQ(piece.get("positions").as_array().size(), 2u);
  EXPECT_TRUE(piece.has("focus_on_start"));
  const BodyShape* body =
      body_named("south_america_fragment_Sphere001", level->find("descriptor")->get("broken"));
  for (const engine::Value& p : piece.get("positions").as_array()) {
    // This is the straight line between the two origins, not the way along the surface. A start
    // too close would leave the player almost nothing to do.
    const double distance = glm::length(p.as_transform().origin - body->target.origin);
    EXPECT_GE(distance, displacement_for("0").min_distance);
  }
  for (const char* fixed : {"south_america_fragment_Sphere002", "south_america_fragment_Sphere003",
                            "south_america_fragment_Sphere004"}) {
    const engine::Value& entry = *level->find(fixed);
    EXPECT_TRUE(entry.has("fixed_position") && entry.has("skip_random_rotation") && !entry.has("positions"))
        << fixed;
  }
  expect_clear_starts(*level);
}

TEST_F(LevelBuilder, Level24LeavesTwoForTheSetUpAndStartsSphere004WithinTheHintsReach) {
  const LevelPlan plan{24, "2", "The pole.", {{"antartica", 0, FragmentStart::Level24}}, {}, 2};
  const auto level = build_level(plan, *world_);
  ASSERT_TRUE(level.has_value());
  EXPECT_TRUE(level_problems(*level, catalogue_).empty());
  // No entry at all differs from a fixed one: the level file says nothing about these two pieces
  // and leaves them to the set-up.
  EXPECT_FALSE(level->has("antartica_fragment_Sphere002"));
  EXPECT_FALSE(level->has("antartica_fragment_Sphere003"));
  const engine::Value& key = *level->find("antartica_fragment_Sphere004");
  // Twisted at load, its pins could leave the hint's reach.
  EXPECT_TRUE(key.has("skip_random_rotation"));
  const BodyShape* body =
      body_named("antartica_fragment_Sphere004", level->find("descriptor")->get("broken"));
  // Without pins the loops below would check nothing and still pass.
  ASSERT_FALSE(body->pins.empty());
  for (const engine::Value& p : key.get("positions").as_array()) {
    for (const PinShape& pin : body->pins) {
      // The pin is carried to where the start puts it and measured from its target. Above the pin
      // tolerance it is not yet in place; below the hint's reach the hint can still find it. Both
      // must hold for every pin at every start.
      const double d = glm::length(p.as_transform().xform(pin.in_body) - pin.target);
      EXPECT_GT(d, kPinTolerance);
      EXPECT_LT(d, kLevel24HintReach);
    }
  }
  EXPECT_TRUE(level->find("antartica_fragment_Sphere001")->has("positions"));
  expect_clear_starts(*level);
}

TEST_F(LevelBuilder, MediumLevelMovesTheRimPiecesItAsksForAndWholeBodies) {
  // The 2 after Displaced asks for two moved fragments, and the 3 for three starts each. With
  // iceland that makes three moved bodies, and the other two of the four quarters are fixed.
  const LevelPlan plan{10,          "2", "Pieces.", {{"south_america", 1, FragmentStart::Displaced, 2}},
                       {"iceland"}, 3};
  const auto level = build_level(plan, *world_);
  ASSERT_TRUE(level.has_value());
  EXPECT_TRUE(level_problems(*level, catalogue_).empty());
  const std::vector<std::string> moved = with_positions(*level);
  ASSERT_EQ(moved.size(), 3u);
  // Whole bodies are written ahead of fragments, and the first moved body is the one that gets the
  // focus.
  EXPECT_EQ(moved.front(), "iceland");
  EXPECT_TRUE(level->find("iceland")->has("focus_on_start"));
  EXPECT_EQ(level->find("iceland")->get("positions").as_array().size(), 3u);
  int fixed = 0;
  for (const auto& [name, entry] : *level) {
    fixed += entry.has("fixed_position");
  }
  EXPECT_EQ(fixed, 2);
  expect_clear_starts(*level);
  // The same plan gives the same file.
  EXPECT_EQ(build_level(plan, *world_), level);
}

TEST_F(LevelBuilder, HardLevelHoldsItsDescriptorAlone) {
  // The plan asks for no starts, and even the broken pieces get no entries. The versions in
  // "broken" keep the order of the plan.
  const LevelPlan plan{26, "3", "Scrambled.", {{"south_america", 2}, {"antartica", 1}}, {}, 0};
  const auto level = build_level(plan, *world_);
  ASSERT_TRUE(level.has_value());
  EXPECT_EQ(level->keys(), std::vector<std::string>{"descriptor"});
  EXPECT_EQ(level->find("descriptor")->get("broken").as_dictionary().keys(),
            (std::vector<std::string>{"south_america", "antartica"}));
  EXPECT_TRUE(level_problems(*level, catalogue_).empty());
}

TEST_F(LevelBuilder, PlansTheWorldCannotMeetAreRefusedWithALine) {
  // The suite laid no South America 7, a continent cannot be both broken and moved whole, and
  // atlantis is not in the world.
  const std::vector<LevelPlan> plans = {
      {5, "1", "No such version.", {{"south_america", 7, FragmentStart::Displaced, -1}}, {}, 2},
      {6,
       "1",
       "Broken and whole at once.",
       {{"south_america", 1, FragmentStart::Displaced, -1}},
       {"south_america"},
       2},
      {7, "1", "Unknown body.", {}, {"atlantis"}, 2},
  };
  for (const LevelPlan& plan : plans) {
    // A new capture for each plan, so the count of one line is for that plan alone.
    engine::PrintCapture capture;
    EXPECT_FALSE(build_level(plan, *world_).has_value()) << plan.description;
    ASSERT_EQ(capture.lines().size(), 1u) << plan.description;
    EXPECT_TRUE(capture.lines()[0].starts_with("[tools] error: level_" + std::to_string(plan.number) + ": "))
        << capture.lines()[0];
  }
}

}  // namespace
}  // namespace drift::tools

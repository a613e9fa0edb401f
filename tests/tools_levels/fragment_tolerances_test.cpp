// Special tolerances go to thin fragments wedged between two others, spread
// over the continents, and are written into the generator's records
// without disturbing them.
#include <gtest/gtest.h>

#include "level_fixtures.h"
#include "tools/levels/fragment_tolerances.h"

namespace drift::tools {
namespace {

TEST(SpecialTolerances, ThinWedgedPiecesAreChosenWithTheirTwoNeighbours) {
  const std::unique_ptr<engine::Node> world = test::make_world();
  std::vector<BrokenPieces> versions;
  const auto add = [&](const std::string& continent, int version, const std::vector<test::Box>& boxes) {
    test::BrokenFixture fixture = test::make_broken(*world, continent, version, boxes);
    versions.push_back(test::lay_broken(*world, fixture, continent, version));
  };
  // A 4° sliver between two wide strips; the outer strips have one neighbour each.
  add("south_america", 3, {{-35, 5, -75, -62}, {-35, 5, -62, -58}, {-35, 5, -58, -40}});
  // Quarters: compact pieces, none thin.
  add("south_america", 1,
      {{-35, -15, -75, -57.5}, {-15, 5, -75, -57.5}, {-35, -15, -57.5, -40}, {-15, 5, -57.5, -40}});
  // Africa's sliver is wider (8°), so it ranks after South America's.
  add("africa", 2, {{-30, 30, -10, 10}, {-30, 30, 10, 18}, {-30, 30, 18, 45}});
  // A second South American sliver, 3° wide: the thinnest of all, but its continent has one already.
  add("south_america", 4, {{-35, 5, -75, -65}, {-35, 5, -65, -62}, {-35, 5, -62, -40}});
  const LevelWorld level_world(whole_body_shapes(*world), std::move(versions));

  const auto chosen = choose_special_tolerances(
      level_world, {{"south_america", 1}, {"africa", 2}, {"south_america", 3}, {"south_america", 4}}, 3);
  ASSERT_EQ(chosen.size(), 3u);
  EXPECT_EQ(chosen[0].continent, "south_america");
  EXPECT_EQ(chosen[0].version, 4);
  EXPECT_EQ(chosen[0].mesh, "Sphere002");
  EXPECT_EQ(chosen[1].continent, "africa");
  EXPECT_EQ(chosen[1].mesh, "Sphere002");
  EXPECT_EQ(chosen[2].continent, "south_america");
  EXPECT_EQ(chosen[2].version, 3);
  ASSERT_EQ(chosen[0].records.size(), 2u);
  // Wider with one neighbour placed, wider still with both.
  EXPECT_EQ(chosen[0].records[0].dependent_on.size(), 1u);
  EXPECT_EQ(chosen[0].records[1].dependent_on, (std::vector<std::string>{"Sphere001", "Sphere003"}));
  EXPECT_GT(chosen[0].records[0].value, kPinTolerance);
  EXPECT_GT(chosen[0].records[1].value, chosen[0].records[0].value);

  // Versions outside the list are never chosen; the count caps the choice.
  EXPECT_TRUE(choose_special_tolerances(level_world, {{"south_america", 1}}, 3).empty());
  EXPECT_EQ(choose_special_tolerances(level_world, {{"south_america", 3}, {"africa", 2}}, 1).size(), 1u);
}

TEST(SpecialTolerances, WrittenAtTheEndOfTheirRecordAndStaleOnesDropped) {
  engine::Dictionary descriptor;
  for (const char* mesh : {"Sphere001", "Sphere002"}) {
    engine::Dictionary record;
    record.set("mass", 1.25);
    record.set("shape_from", 1);
    record.set("shape_to", 3);
    record.set("population_factor", 0);
    descriptor.set(mesh, record);
  }
  engine::Dictionary stale;
  stale.set("value", 2.0);
  stale.set("dependent_on", engine::Array{});
  descriptor["Sphere001"].as_dictionary().set("tolerances", engine::Array{stale});

  const SpecialTolerance choice{"africa", 4, "Sphere002", 0.1, {{0.8, {"Sphere001"}}}};
  const engine::Dictionary out = with_special_tolerances(descriptor, {choice}, "africa", 4);
  EXPECT_EQ(out.keys(), descriptor.keys());
  EXPECT_EQ(out.find("Sphere001")->as_dictionary().keys(),
            (std::vector<std::string>{"mass", "shape_from", "shape_to", "population_factor"}));
  EXPECT_EQ(out.find("Sphere002")->as_dictionary().keys(),
            (std::vector<std::string>{"mass", "shape_from", "shape_to", "population_factor", "tolerances"}));
  const engine::Value& record = out.find("Sphere002")->get("tolerances").as_array().at(0);
  EXPECT_EQ(record.get("value"), engine::Value(0.8));
  EXPECT_EQ(record.get("dependent_on"), engine::Value(engine::Array{"Sphere001"}));
  // Another version's file keeps no tolerances at all.
  const engine::Dictionary other = with_special_tolerances(descriptor, {choice}, "africa", 5);
  EXPECT_FALSE(other.find("Sphere001")->has("tolerances"));
  EXPECT_FALSE(other.find("Sphere002")->has("tolerances"));
}

}  // namespace
}  // namespace drift::tools

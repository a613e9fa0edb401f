// The edit mode on the shipped world: recording the selected piece's
// placements, saving the level being edited, and the two on-demand
// recordings, which write the shipped files byte for byte from the world in
// place (the content pipeline records with the same recorders).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/assets/packaged_path.h"
#include "engine/notation/notation.h"
#include "tests/support/file_text.h"
#include "tests/support/world_fixture.h"

namespace drift {
namespace {

namespace fs = std::filesystem;
using engine::testing::file_text;

class EditModeTest : public testing::WorldFixture {
 protected:
  // A content folder of the test's own to write into (the engine context resets after the test).
  fs::path writable_content() {
    fs::create_directories(content_.path() / "data" / "levels");
    engine::set_content_dir(content_.path());
    return content_.path();
  }
  static std::string shipped(const std::string& packaged) {
    return file_text(fs::path(DRIFT_CONTENT_DIR) / packaged);
  }

  engine::testing::TempDir content_{"edit_content"};
};

TEST_F(EditModeTest, EachRecordingAppendsTheSelectedPiecesPlacement) {
  Universe* world = loaded_world();
  ASSERT_NE(world, nullptr);
  Continent* cuba = world->piece("cuba");
  ASSERT_NE(cuba, nullptr);
  // Edit mode off: nothing recorded.
  world->selectContinent("cuba");
  world->addPositionToDescriptor();
  EXPECT_TRUE(world->level_descriptor.empty());

  world->EDIT_PUZZLE_MODE = true;
  std::vector<engine::Transform> placements;
  for (int i = 0; i < 3; ++i) {
    cuba->set_position(engine::Vec3(1.0 + i, 9.0, -2.0 * i));
    placements.push_back(cuba->global_transform());
    world->addPositionToDescriptor();
    EXPECT_EQ(console_.lines().back(), "Positions for cuba: " + std::to_string(i + 1));
  }
  const engine::Value* entry = world->level_descriptor.find("cuba");
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->as_dictionary().keys(), (std::vector<std::string>{"positions"}));
  const engine::Array& positions = entry->get("positions").as_array();
  ASSERT_EQ(positions.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i)
    EXPECT_EQ(positions[i], engine::Value(placements[i])) << i;

  // With a ghost marker selected nothing; with the globe selected, the globe.
  world->selectContinentMesh("cuba_marker");
  world->addPositionToDescriptor();
  EXPECT_EQ(world->level_descriptor.keys(), (std::vector<std::string>{"cuba"}));
  world->selectContinent("earth");
  world->addPositionToDescriptor();
  EXPECT_EQ(console_.lines().back(), "Positions for earth: 1");
}

TEST_F(EditModeTest, TheSavedLevelHoldsTheRecordedBodyEntriesOnly) {
  Universe* world = loaded_world();
  ASSERT_NE(world, nullptr);
  world->EDIT_PUZZLE_MODE = true;
  world->CURRENT_EDIT_PUZZLE = 5;
  const fs::path content = writable_content();
  for (const char* name : {"cuba", "japan", "cuba"}) {
    world->selectContinent(name);
    world->addPositionToDescriptor();
  }
  const std::size_t lines = console_.lines().size();
  world->savePuzzleLevelDescriptor();
  EXPECT_EQ(console_.lines().size(), lines);
  const auto saved = engine::read_notation_file(content / "data" / "levels" / "level_5.res");
  ASSERT_TRUE(saved.ok()) << engine::Error(saved.error()).message();
  EXPECT_EQ(*saved, engine::Value(world->level_descriptor));
  EXPECT_EQ(saved->as_dictionary().keys(), (std::vector<std::string>{"cuba", "japan"}));
  for (const auto& [name, body] : saved->as_dictionary()) {
    EXPECT_EQ(body.as_dictionary().keys(), (std::vector<std::string>{"positions"})) << name;
  }
  EXPECT_EQ(saved->get("cuba").get("positions").as_array().size(), 2u);

  // A level that cannot be written says so in one line.
  fs::remove_all(content / "data" / "levels");
  world->savePuzzleLevelDescriptor();
  ASSERT_EQ(console_.lines().size(), lines + 1);
  EXPECT_EQ(console_.lines().back().rfind("[game] error: Cannot save ", 0), 0u) << console_.lines().back();
  EXPECT_NE(console_.lines().back().find("level_5.res"), std::string::npos);
}

TEST_F(EditModeTest, TheOnDemandRecordingsWriteTheShippedFilesFromTheWorldInPlace) {
  Universe* world = loaded_world();
  ASSERT_NE(world, nullptr);
  // Every body back exactly where the world scene has it.
  for (const auto& [name, record] : world->initial_continent_positions) {
    Continent* body = world->piece(name);
    ASSERT_NE(body, nullptr) << name;
    body->set_transform(record.get("transform").as_transform());
  }
  const fs::path content = writable_content();
  world->saveOrigianlAndIslandTargetPosition();
  EXPECT_EQ(console_.lines().back(), "Original and island target positions saved");
  const std::string initial = "data/initial_continents_and_island_positions.res";
  EXPECT_EQ(file_text(content / initial), shipped(initial));

  // A broken version prepared beside its whole continent.
  const auto& scene = world->preloaded_broken_continents.at("south_america_1");
  std::unique_ptr<engine::Node> instance = scene->instantiate();
  auto* broken = dynamic_cast<engine::RigidBody3D*>(instance.get());
  ASSERT_NE(broken, nullptr);
  ASSERT_EQ(broken->name(), "south_america_broken_1");
  world->add_child(std::move(instance));
  world->broken_continents["south_america"] = broken;
  world->saveFragmentTargetPosition("south_america");
  EXPECT_EQ(console_.lines().back(), "Fragment target positions saved: south_america_broken_1");
  const std::string targets = "data/south_america_broken_1_targets.res";
  EXPECT_EQ(file_text(content / targets), shipped(targets));
  EXPECT_EQ(world->get_node_or_null("south_america"), nullptr);
}

}  // namespace
}  // namespace drift

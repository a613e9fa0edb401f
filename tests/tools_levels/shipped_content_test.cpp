// The committed content as the game will read it: every data file reads
// back, the position and target files match the scenes they were recorded
// from, and every level file meets the rules. Each test skips, saying so,
// while the content it checks has not been generated yet.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

#include "engine/assets/scene_file.h"
#include "engine/core/file_io.h"
#include "engine/notation/notation.h"
#include "tests/support/loaded_scene.h"
#include "tools/geo/body_regions.h"
#include "tools/levels/body_shapes.h"
#include "tools/levels/build_levels.h"
#include "tools/levels/content_rules.h"
#include "tools/levels/level_builder.h"
#include "tools/levels/level_plan.h"
#include "universe/recorders.h"

namespace drift::tools {
namespace {

namespace fs = std::filesystem;

// The tests read the content folder named at build time and either record the scenes afresh to
// compare with the stored files or run the rule checkers over them. Small helpers turn a path into
// a parsed value or a scene instance, and report trouble as an empty result that the tests assert
// on. The broken scenes found on disk decide which descriptor and target files must exist. The
// level tests share a fixture that loads the levels and the fragment names of each broken version
// before the test body runs.
const fs::path kContent = DRIFT_CONTENT_DIR;
// Built from kContent, as the paths further down are built from both, so the order of these
// definitions matters: globals in one source file are initialised from top to bottom.
const fs::path kData = kContent / "data";

// The file's value; a read fault fails the test.
std::optional<engine::Value> read(const fs::path& path) {
  auto parsed = engine::read_notation_file(path);
  if (!parsed.ok()) {
    // ADD_FAILURE marks the test failed but does not stop it, so callers must still assert that
    // the result holds a value before using it.
    ADD_FAILURE() << parsed.error().message();
    return std::nullopt;
  }
  return std::move(parsed).value();
}

// An instance of the scene file, or null.
std::unique_ptr<engine::Node> instance_of(const fs::path& path) {
  const auto scene = engine::testing::loaded_scene(path);
  return scene ? scene->instantiate() : nullptr;
}

// Every broken scene in the content folder: (continent, version).
std::vector<std::pair<std::string, int>> broken_scenes() {
  std::vector<std::pair<std::string, int>> out;
  // The list is grouped by continent in the order of kContinentNames. Its first entry serves
  // elsewhere as the probe for whether the targets have been generated.
  for (std::string_view c : kContinentNames) {
    for (int v : broken_versions_in(kContent, std::string(c))) {
      out.emplace_back(std::string(c), v);
    }
  }
  return out;
}

// "<continent>_broken_<version>".
std::string root_name(const std::pair<std::string, int>& scene) {
  // South America in version 1 gives "south_america_broken_1". Scene files, descriptors, target
  // files and the scene's root node all go by this name.
  return scene.first + "_broken_" + std::to_string(scene.second);
}

// The broken scene's file.
fs::path scene_path(const std::pair<std::string, int>& scene) {
  return kContent / "continents" / scene.first / (root_name(scene) + ".glb");
}

const fs::path kWorldScene = kContent / "universe" / "universe.glb";
const fs::path kInitial = kData / "initial_continents_and_island_positions.res";
const fs::path kMarkers = kData / "initial_marker_positions.res";

// The six continents and sixteen islands.
std::vector<std::string> all_bodies() {
  std::vector<std::string> out(kContinentNames.begin(), kContinentNames.end());
  out.insert(out.end(), kIslandNames.begin(), kIslandNames.end());
  return out;
}

TEST(ShippedContent, EveryDataFileReadsBackInItsOwnForm) {
  int files = 0;
  // The walk goes into subfolders, so the level files are covered along with the descriptors and
  // targets.
  for (const auto& entry : fs::recursive_directory_iterator(kData)) {
    if (!entry.is_regular_file() || entry.path().extension() != ".res") {
      continue;
    }
    ++files;
    const std::optional<engine::Value> value = read(entry.path());
    ASSERT_TRUE(value.has_value()) << entry.path();
    // The tools write through the notation, so writing what was read gives the
    // same text: a whole number stays whole, a real stays real, nothing is
    // lost. misc.res is written by hand and need only read back.
    if (entry.path().filename() != "misc.res") {
      EXPECT_EQ(engine::to_notation(*value), engine::read_text_file(entry.path()).value_or(""))
          << entry.path();
    }
  }
  if (files == 0) {
    GTEST_SKIP() << "content/data holds no data files yet";
  }
}

TEST(ShippedContent, InitialPositionsMatchTheWorldScene) {
  if (!fs::exists(kInitial) || !fs::exists(kMarkers)) {
    GTEST_SKIP() << "initial positions not generated yet";
  }
  const std::optional<engine::Value> initial = read(kInitial);
  const std::optional<engine::Value> markers = read(kMarkers);
  ASSERT_TRUE(initial && markers);
  std::vector<std::string> names = all_bodies();
  std::vector<std::string> keys = initial->as_dictionary().keys();
  // Both lists are sorted because bodies may stand in another order in the scene than in the name
  // lists. Comparing whole lists catches an extra body as well as a missing one.
  std::sort(names.begin(), names.end());
  std::sort(keys.begin(), keys.end());
  EXPECT_EQ(keys, names);
  for (const std::string& name : names) {
    const engine::Value& record = initial->get(name);
    EXPECT_TRUE(record.get("transform").is_transform() && record.get("translation").is_vec3() &&
                record.get("rotation").is_vec3())
        << name;
    const engine::Value& marker = markers->get(name);
    ASSERT_TRUE(marker.get("transform").is_transform() && marker.get("rotation").is_vec3()) << name;
  }
  const std::unique_ptr<engine::Node> world = instance_of(kWorldScene);
  ASSERT_NE(world, nullptr);
  // The whole dictionary is compared, so a body moved in the world scene without recording again
  // fails here, even though the checks of form above still pass.
  EXPECT_EQ(*initial, engine::Value(record_initial_positions(*world))) << "recorded from another world scene";
  EXPECT_EQ(*markers, engine::Value(record_marker_positions(*world))) << "recorded from another world scene";
}

TEST(ShippedContent, BrokenDescriptorsMatchTheirScenes) {
  const auto scenes = broken_scenes();
  // One descriptor is enough to count the stage as run, and from then on every scene must have its
  // own. With no broken scenes this is false and the test skips, so scenes.front() below has an
  // element to return.
  const bool described = std::any_of(scenes.begin(), scenes.end(), [](const auto& scene) {
    return fs::exists(kData / (root_name(scene) + ".res"));
  });
  if (!described) {
    GTEST_SKIP() << "broken descriptors not generated yet";
  }
  int special = 0;
  for (const auto& scene : scenes) {
    const std::unique_ptr<engine::Node> root = instance_of(scene_path(scene));
    ASSERT_NE(root, nullptr) << root_name(scene);
    // The game names the target file after the root.
    EXPECT_EQ(root->name(), root_name(scene));
    const fs::path file = kData / (root_name(scene) + ".res");
    ASSERT_TRUE(fs::exists(file)) << file;
    const std::optional<engine::Value> descriptor = read(file);
    ASSERT_TRUE(descriptor.has_value());
    // An empty list means the descriptor is in order. Each problem is added as its own failure, so
    // one run shows them all.
    for (const std::string& problem : broken_descriptor_problems(*descriptor, *root)) {
      ADD_FAILURE() << root_name(scene) << ": " << problem;
    }
    for (const auto& [mesh, record] : descriptor->as_dictionary()) {
      // has() adds 0 or 1, so this counts the fragments with tolerances of their own over all
      // scenes together.
      special += record.has("tolerances");
    }
  }
  // The levels stage adds its special tolerances once the targets exist.
  if (fs::exists(kData / (root_name(scenes.front()) + "_targets.res"))) {
    EXPECT_GE(special, 2);
  }
}

TEST(ShippedContent, TargetDescriptorsMatchTheirScenesLaidOverTheWorld) {
  const auto scenes = broken_scenes();
  // The empty check must come first, since front() on an empty vector is undefined. The first
  // scene's target file stands for the whole stage: once it exists, a missing one for another
  // scene is a failure, not a skip.
  if (scenes.empty() || !fs::exists(kData / (root_name(scenes.front()) + "_targets.res"))) {
    GTEST_SKIP() << "target descriptors not generated yet";
  }
  const std::unique_ptr<engine::Node> world = instance_of(kWorldScene);
  ASSERT_NE(world, nullptr);
  for (const auto& scene : scenes) {
    const fs::path file = kData / (root_name(scene) + "_targets.res");
    ASSERT_TRUE(fs::exists(file)) << file;
    const std::optional<engine::Value> targets = read(file);
    ASSERT_TRUE(targets.has_value());
    std::unique_ptr<engine::Node> root = instance_of(scene_path(scene));
    ASSERT_NE(root, nullptr);
    // This has to run while root still owns the scene: the move into the world below leaves root
    // null.
    for (const std::string& problem : target_descriptor_problems(*targets, *root)) {
      ADD_FAILURE() << root_name(scene) << "_targets: " << problem;
    }
    // The world takes ownership, and the scene is reached through the returned pointer from here
    // on. It must hang in the world before recording, because the targets are global poses.
    auto* placed = static_cast<engine::Node3D*>(world->add_child(std::move(root)));
    const auto* continent = dynamic_cast<const engine::Node3D*>(world->get_node_or_null(scene.first));
    ASSERT_NE(continent, nullptr);
    EXPECT_EQ(*targets, engine::Value(record_fragment_targets(*placed, *continent)))
        << root_name(scene) << ": recorded from other scenes";
    // The world is loaded once and reused, so each scene is taken out again before the next is
    // laid over its continent.
    world->remove_child(placed);
  }
}

// Loads everything anew for each test, so no state passes from one to the next. A skip or a failed
// assertion in SetUp keeps the test body from running, so the tests can rely on total_ levels
// being loaded and on a catalogue entry for each broken scene.
class ShippedLevels : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(kData / "levels")) {
      GTEST_SKIP() << "content/data/levels not generated yet";
    }
    const std::optional<engine::Value> misc = read(kData / "misc.res");
    ASSERT_TRUE(misc.has_value());
    // Read first because it sets how many level files must exist.
    total_ = static_cast<int>(misc->get("total_puzzles").as_int());
    for (const auto& scene : broken_scenes()) {
      const std::optional<engine::Value> descriptor = read(kData / (root_name(scene) + ".res"));
      ASSERT_TRUE(descriptor.has_value());
      // A descriptor is keyed by fragment mesh, so the length of this list is also the number of
      // fragments in that version.
      catalogue_[scene] = descriptor->as_dictionary().keys();
    }
    for (int n = 1; n <= total_; ++n) {
      const fs::path file = kData / "levels" / ("level_" + std::to_string(n) + ".res");
      ASSERT_TRUE(fs::exists(file)) << file;
      const std::optional<engine::Value> level = read(file);
      ASSERT_TRUE(level.has_value());
      levels_.push_back(*level);
    }
  }
  // Levels count from 1 and the vector from 0, so level 24 is levels_[23]. A number past the end
  // throws instead of reading outside the vector.
  const engine::Value& level(int n) const { return levels_.at(static_cast<std::size_t>(n - 1)); }
  static const engine::Value& descriptor(const engine::Value& level) { return level.get("descriptor"); }
  static int broken_version(const engine::Value& level, const std::string& continent) {
    return broken_version_of(descriptor(level).get("broken").get(continent));
  }

  int total_ = 0;
  BrokenCatalogue catalogue_;
  std::vector<engine::Value> levels_;
};

TEST_F(ShippedLevels, EveryLevelMeetsTheRules) {
  ASSERT_EQ(total_, 30);
  std::map<std::string, int> difficulties;
  for (int n = 1; n <= total_; ++n) {
    for (const std::string& problem : level_problems(level(n), catalogue_)) {
      ADD_FAILURE() << "level_" << n << ": " << problem;
    }
    const engine::Value& d = descriptor(level(n));
    ++difficulties[d.get("difficulty").as_text()];
    // Two sentences at most.
    const std::string& text = d.get("description").as_text();
    // Counts end marks, not sentences, so a decimal point uses up one of the two and an ellipsis
    // typed as three dots already fails.
    EXPECT_LE(std::count(text.begin(), text.end(), '.') + std::count(text.begin(), text.end(), '!') +
                  std::count(text.begin(), text.end(), '?'),
              2)
        << "level_" << n << ": " << text;
    const std::size_t broken = d.get("broken").as_dictionary().size();
    if (d.get("difficulty").as_text() == "1") {
      EXPECT_EQ(broken, 0u) << "level_" << n << " is easy";
    }
    if (d.get("difficulty").as_text() == "2") {
      EXPECT_TRUE(broken == 1 || broken == 2) << "level_" << n;
    }
  }
  // Exactly one level has difficulty "0", and the check on level 1 below pins down which. A
  // difficulty that no level uses reads as 0 here, because operator[] adds the missing entry.
  EXPECT_EQ(difficulties["0"], 1);
  EXPECT_GE(difficulties["3"], 5);
  EXPECT_EQ(descriptor(level(1)).get("difficulty"), engine::Value("0"));
}

// Hard levels scramble every body onto the 49 points of the grid: the
// islands, the whole continents and the fragments of the broken ones.
TEST_F(ShippedLevels, EveryHardLevelScramblesAtMost49Pieces) {
  int hard = 0;
  for (int n = 1; n <= total_; ++n) {
    const engine::Value& d = descriptor(level(n));
    if (d.get("difficulty").as_text() != "3")
      continue;
    ++hard;
    // Starts from every body whole: 16 islands + 6 continents = 22 pieces.
    int pieces = static_cast<int>(kIslandNames.size() + kContinentNames.size());
    for (const auto& [continent, version] : d.get("broken").as_dictionary()) {
      // Breaking a continent swaps one whole piece for its fragments, hence the -1: a single
      // continent in five fragments gives 22 + 5 - 1 = 26. A version without a scene makes at()
      // throw.
      pieces += static_cast<int>(catalogue_.at({continent, broken_version_of(version)}).size()) - 1;
    }
    EXPECT_LE(pieces, 49) << "level_" << n;
  }
  // Without a minimum the loop above would also pass if no level were hard.
  EXPECT_GE(hard, 5);
}

// The super puzzle breaks all six continents, each in one of the versions it
// draws from: every one of the 5^6 draws must fit the grid with the islands.
TEST_F(ShippedLevels, EverySuperPuzzleDrawFitsTheGrid) {
  const std::vector<int>& versions = super_puzzle_versions();
  ASSERT_EQ(versions.size(), 5u);
  // fragments[c][i] is the number of fragments of continent c in the i-th super puzzle version.
  // The index is the place in the versions list, not the version number.
  std::vector<std::vector<int>> fragments(kContinentNames.size());
  for (std::size_t c = 0; c < kContinentNames.size(); ++c) {
    for (int v : versions) {
      const auto found = catalogue_.find({std::string(kContinentNames[c]), v});
      ASSERT_NE(found, catalogue_.end()) << kContinentNames[c] << " has no version " << v;
      fragments[c].push_back(static_cast<int>(found->second.size()));
    }
  }
  // Each of the 15625 draws is read as a six-digit number in base 5, lowest digit first. Draw 7 is
  // 2 + 1 × 5, so the first continent takes entry 2 of the list, the second entry 1 and the others
  // entry 0.
  for (int draw = 0; draw < 5 * 5 * 5 * 5 * 5 * 5; ++draw) {
    int total = 0;
    for (std::size_t c = 0, rest = draw; c < fragments.size(); ++c, rest /= 5) {
      total += fragments[c][rest % 5];
    }
    // No whole continents remain in this puzzle, so the fragments may fill what the 16 islands
    // leave of the grid: 49 - 16 = 33.
    EXPECT_LE(total, 33) << "draw " << draw;
    EXPECT_LE(total + static_cast<int>(kIslandNames.size()), 49) << "draw " << draw;
  }
}

TEST_F(ShippedLevels, TutorialMovesSphere001AndFixesEveryOtherFragment) {
  const engine::Value& tutorial = level(1);
  const int version = broken_version(tutorial, "south_america");
  // The version is part of the catalogue key used below, so the test stops here if South America
  // is not broken in this level.
  ASSERT_GT(version, 0);
  EXPECT_EQ(descriptor(tutorial).get("broken").as_dictionary().size(), 1u);
  for (const std::string& mesh : catalogue_.at({"south_america", version})) {
    const engine::Value& entry = tutorial.get("south_america_fragment_" + mesh);
    if (mesh == "Sphere001") {
      EXPECT_FALSE(entry.get("positions").as_array().empty());
    } else {
      EXPECT_TRUE(entry.has("fixed_position")) << mesh;
    }
  }
  // The tutorial file may hold nothing but the descriptor and South America's fragments, so an
  // entry for an island or another continent fails.
  for (const std::string& key : tutorial.as_dictionary().keys()) {
    EXPECT_TRUE(key == "descriptor" || key.starts_with("south_america_fragment_")) << key;
  }
}

TEST_F(ShippedLevels, Level24StartsSphere004WithinTheHintsReach) {
  const engine::Value& pole = level(24);
  const int version = broken_version(pole, "antartica");
  ASSERT_GT(version, 0);
  const std::vector<std::string>& meshes = catalogue_.at({"antartica", version});
  // These fragments are looked up by name, so the version of Antarctica chosen for this level must
  // contain all three.
  for (const char* mesh : {"Sphere002", "Sphere003", "Sphere004"}) {
    EXPECT_NE(std::find(meshes.begin(), meshes.end(), mesh), meshes.end()) << mesh;
  }
  // The set-up places these two itself.
  EXPECT_FALSE(pole.has("antartica_fragment_Sphere002"));
  EXPECT_FALSE(pole.has("antartica_fragment_Sphere003"));

  const std::unique_ptr<engine::Node> world = instance_of(kWorldScene);
  ASSERT_NE(world, nullptr);
  const std::pair<std::string, int> scene{"antartica", version};
  auto* placed = static_cast<engine::Node3D*>(world->add_child(instance_of(scene_path(scene))));
  // Called for its effect, and the returned targets are dropped: it lays the broken scene over
  // Antarctica. The shapes on the next line must be taken after it, or they would describe the
  // scene where it was loaded.
  record_fragment_targets(*placed, *dynamic_cast<const engine::Node3D*>(world->get_node("antartica")));
  const std::vector<BodyShape> fragments = fragment_shapes(*placed, "antartica");
  const auto key = std::find_if(fragments.begin(), fragments.end(),
                                [](const BodyShape& f) { return f.name == "antartica_fragment_Sphere004"; });
  ASSERT_NE(key, fragments.end());
  // The distance check below takes the first pin, and front() needs at least one.
  ASSERT_FALSE(key->pins.empty());
  const engine::Value& entry = pole.get("antartica_fragment_Sphere004");
  EXPECT_TRUE(entry.has("skip_random_rotation"));
  ASSERT_FALSE(entry.get("positions").as_array().empty());
  for (const engine::Value& p : entry.get("positions").as_array()) {
    // The first pin out of tolerance decides whether the hint shows.
    const PinShape& first = key->pins.front();
    // The start pose carries the pin from the body's coordinates into the world, and d is how far
    // it then lies from its target. Every listed start must pass, since each is checked in turn.
    const double d = glm::length(p.as_transform().xform(first.in_body) - first.target);
    // Both bounds are strict: the pin must start out of tolerance, yet nearer than the reach of
    // the hint.
    EXPECT_GT(d, kPinTolerance);
    EXPECT_LT(d, kLevel24HintReach);
  }
}

}  // namespace
}  // namespace drift::tools

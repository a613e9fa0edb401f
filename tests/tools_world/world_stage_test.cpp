// The world stage as the pipeline runs it: every scene it promises, the same
// bytes from the same geography, and a plain failure on bad input.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/print.h"
#include "tests/tools_world/world_content.h"
#include "tools/world/world_scenes.h"

namespace drift::tools {
namespace {

namespace fs = std::filesystem;

// Every file under dir by its path inside it, with its bytes.
std::map<std::string, std::string> read_tree(const fs::path& dir) {
  // Keys are relative to dir, so two trees under different roots can be compared entry by entry.
  std::map<std::string, std::string> files;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(dir)) {
    if (entry.is_regular_file()) {
      std::ifstream in(entry.path(), std::ios::binary);
      // Binary mode above keeps the bytes untranslated, and generic_string gives forward slashes
      // on every platform, so keys match literals such as "universe/universe.glb".
      files[fs::relative(entry.path(), dir).generic_string()] =
          std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
  }
  return files;
}

TEST(WorldStage, WritesTheWorldTheWholeContinentsEveryGhostMarkerAndTheLoadingScene) {
  std::set<std::string> names;
  for (const auto& [path, bytes] : read_tree(world_content_dir())) {
    names.insert(path);
  }
  EXPECT_TRUE(names.count("universe/universe.glb"));
  for (const char* c : {"africa", "south_america", "north_america", "australia", "antartica", "euroasia"}) {
    EXPECT_TRUE(names.count(std::string("continents/") + c + "/" + c + ".glb")) << c;
  }
  int markers = 0;
  for (const std::string& name : names) {
    // rfind with position 0 can match only at the start, so this is a prefix test and not a search
    // through the whole path.
    markers += name.rfind("continent_markers/", 0) == 0 ? 1 : 0;
  }
  EXPECT_EQ(markers, 22);
  EXPECT_TRUE(names.count("ui/LoadingScene.glb"));
  // The total, 30, closes the set: with the checks above passed, one stray file makes it 31 and
  // fails here.
  EXPECT_EQ(names.size(), 1u + 6u + 22u + 1u);
}

TEST(WorldStage, TheSameGeographyGivesTheSameBytes) {
  const fs::path again = fs::path(DRIFT_BINARY_DIR) / "tools_world" / "content_again";
  // Leftovers of a run that stopped at an ASSERT below would otherwise be read as part of the
  // second tree.
  fs::remove_all(again);
  ASSERT_TRUE(build_world_scenes(real_geography(), again));
  const std::map<std::string, std::string> first = read_tree(world_content_dir());
  const std::map<std::string, std::string> second = read_tree(again);
  // Equal counts, plus every first path being found in second, prove that neither tree has a file
  // the other lacks.
  ASSERT_EQ(first.size(), second.size());
  for (const auto& [path, bytes] : first) {
    ASSERT_TRUE(second.count(path)) << path;
    // Compared inside EXPECT_TRUE because EXPECT_EQ would print both binary files on a mismatch.
    EXPECT_TRUE(second.at(path) == bytes) << path << " differs between two runs";
  }
  fs::remove_all(again);
}

TEST(WorldStage, FailsWithALineOnBadInput) {
  engine::PrintCapture capture;
  EXPECT_FALSE(build_world_scenes(Geography{}, fs::path(DRIFT_BINARY_DIR) / "tools_world" / "unused"));
  EXPECT_EQ(capture.lines().size(), 1u);

  // Iceland alone, into a content folder that is a file.
  const Geography& real = real_geography();
  Geography iceland;
  // One index picks a body and its mesh, so both are copied together to keep the two lists in
  // step.
  for (std::size_t i = 0; i < real.bodies.size(); ++i) {
    if (real.bodies[i].name == "iceland") {
      iceland.bodies.push_back(real.bodies[i]);
      iceland.meshes.push_back(real.meshes[i]);
    }
  }
  ASSERT_EQ(iceland.bodies.size(), 1u);
  const fs::path blocked = fs::path(DRIFT_BINARY_DIR) / "tools_world" / "blocked";
  // An ofstream does not create missing folders, so the parent has to exist first.
  fs::create_directories(blocked.parent_path());
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // build meets it.
  std::ofstream(blocked) << "not a folder";
  // Drops the line from the empty geography, leaving only what the second build prints.
  capture.clear();
  EXPECT_FALSE(build_world_scenes(iceland, blocked));
  bool named = false;
  for (const std::string& line : capture.lines()) {
    named = named || line.find((blocked / "continent_markers" / "iceland.glb").string()) != std::string::npos;
  }
  EXPECT_TRUE(named) << "no line names the scene that could not be written";
  fs::remove(blocked);
}

}  // namespace
}  // namespace drift::tools

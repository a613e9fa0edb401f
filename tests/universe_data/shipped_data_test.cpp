// Every shipped level, broken descriptor and target descriptor reads with the
// game's readers, and each broken version a level names has its files where
// the path helpers say.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "engine/assets/packaged_path.h"
#include "engine/notation/notation.h"
#include "universe/broken_descriptor.h"
#include "universe/level_file.h"
#include "universe/target_descriptor.h"

namespace drift {
namespace {

namespace fs = std::filesystem;

class ShippedData : public ::testing::Test {
 protected:
  // Runs before each test body, so the content folder is set before any packaged path is looked
  // up.
  void SetUp() override { engine::set_content_dir(DRIFT_CONTENT_DIR); }

  // The file's value; a read fault fails the test.
  static std::optional<engine::Value> read(const fs::path& path) {
    auto parsed = engine::read_notation_file(path);
    if (!parsed.ok()) {
      // ASSERT macros can't be used in a function that returns a value, so a fault is recorded
      // with ADD_FAILURE and the empty result tells the caller to stop.
      ADD_FAILURE() << parsed.error().message();
      return std::nullopt;
    }
    return std::move(parsed).value();
  }
};

TEST_F(ShippedData, EveryLevelReadsAndItsBrokenVersionsHaveTheirFiles) {
  const std::optional<engine::Value> misc = read(engine::packaged_file("data/misc.res"));
  ASSERT_TRUE(misc.has_value());
  const std::int64_t total = misc->get("total_puzzles").as_int();
  // Without this a count of zero would skip the loop and the test would pass having read no level.
  ASSERT_GT(total, 0);
  for (int n = 1; n <= total; ++n) {
    const std::optional<engine::Value> value = read(engine::packaged_file(level_file_path(n)));
    ASSERT_TRUE(value.has_value()) << n;
    const auto level = read_level(*value);
    ASSERT_TRUE(level.ok()) << level_file_path(n) << ": " << level.error().message();
    // The list accepts only the exact key "descriptor", while read_level takes any key beginning
    // with it, so a level can pass the one and fail the other.
    const auto listed = find_list_descriptor(*value);
    ASSERT_TRUE(listed.ok()) << level_file_path(n) << ": " << listed.error().message();
    EXPECT_EQ(listed->description, level->descriptor.description);
    for (const auto& [continent, version] : level->descriptor.broken) {
      EXPECT_TRUE(fs::exists(engine::packaged_file(broken_descriptor_path(continent, version))));
      EXPECT_TRUE(fs::exists(engine::packaged_file(target_descriptor_path(continent, version))));
      EXPECT_TRUE(fs::exists(engine::packaged_scene(broken_scene_path(continent, version))));
    }
  }
}

TEST_F(ShippedData, EveryBrokenAndTargetDescriptorReads) {
  // regex_match must fit the whole name, so africa_broken_2_targets.res fits only the second
  // pattern and africa_broken_2.res only the first. A number with a leading zero fits neither.
  const std::regex broken(R"([a-z_]+_broken_[1-9][0-9]*\.res)");
  const std::regex targets(R"([a-z_]+_broken_[1-9][0-9]*_targets\.res)");
  int broken_files = 0, target_files = 0;
  // Folders inside this one are not searched, and names that fit neither pattern, such as
  // misc.res, are passed over.
  for (const auto& entry : fs::directory_iterator(engine::packaged_file("data"))) {
    const std::string name = entry.path().filename().string();
    if (std::regex_match(name, broken)) {
      ++broken_files;
      const std::optional<engine::Value> value = read(entry.path());
      ASSERT_TRUE(value.has_value());
      const auto descriptor = read_broken_descriptor(*value);
      EXPECT_TRUE(descriptor.ok()) << name << ": " << descriptor.error().message();
    } else if (std::regex_match(name, targets)) {
      ++target_files;
      const std::optional<engine::Value> value = read(entry.path());
      ASSERT_TRUE(value.has_value());
      const auto descriptor = read_target_descriptor(*value);
      ASSERT_TRUE(descriptor.ok()) << name << ": " << descriptor.error().message();
      EXPECT_FALSE(descriptor->meshes.empty()) << name;
      EXPECT_FALSE(descriptor->pins.empty()) << name;
    }
  }
  // Guards against a wrong folder or pattern, with which both counts would be zero and still
  // equal. The check below compares numbers, not names.
  EXPECT_GT(broken_files, 0);
  EXPECT_EQ(target_files, broken_files);
}

}  // namespace
}  // namespace drift

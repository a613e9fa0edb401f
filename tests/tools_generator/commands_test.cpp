// The generator's own commands, run through the command line on a scratch
// content folder: `generate` remakes one broken scene from the committed
// source and `stars` the star field, each the same bytes as the shipped
// content that build-content wrote, and nothing else; bad command lines and
// failed steps say so in one line (and the usage where the line was wrong).
#include <algorithm>
#include <fstream>

#include <gtest/gtest.h>

#include "engine/core/file_io.h"
#include "engine/core/print.h"
#include "tests/support/file_text.h"
#include "tests/support/temp_dir.h"
#include "tools/cli.h"

namespace drift::tools {
namespace {

namespace fs = std::filesystem;

const fs::path kShipped = DRIFT_CONTENT_DIR;

// Every file under the folder, relative to it, in name order.
std::vector<std::string> files_under(const fs::path& folder) {
  std::vector<std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file()) {
      files.push_back(fs::relative(entry.path(), folder).generic_string());
    }
  }
  std::sort(files.begin(), files.end());
  return files;
}

void copy_shipped(const fs::path& content, const std::string& file) {
  fs::create_directories((content / file).parent_path());
  fs::copy_file(kShipped / file, content / file);
}

void expect_same_bytes_as_shipped(const fs::path& content, const std::string& file) {
  const std::string written = engine::testing::file_text(content / file);
  ASSERT_FALSE(written.empty()) << file;
  EXPECT_TRUE(written == engine::testing::file_text(kShipped / file))
      << file << " differs from the shipped one";
}

TEST(GenerateCommand, RemakesOneBrokenSceneAsBuildContentDoes) {
  // What it reads besides the source: africa 1's pins to copy, and the old descriptor, whose
  // special tolerances (Sphere003 has them) the levels stage would add again.
  engine::testing::TempDir content("generate");
  const std::string scene = "continents/antartica/antartica_broken_2.glb";
  const std::string descriptor = "data/antartica_broken_2.res";
  copy_shipped(content.path(), "continents/africa/africa_broken_1.glb");
  copy_shipped(content.path(), descriptor);

  engine::PrintCapture capture;
  ASSERT_EQ(run_tools_command({"generate", "antartica", "2", "--content", content.path().string()}), 0);
  expect_same_bytes_as_shipped(content.path(), scene);
  expect_same_bytes_as_shipped(content.path(), descriptor);
  EXPECT_EQ(files_under(content.path()),
            (std::vector<std::string>{"continents/africa/africa_broken_1.glb", scene, descriptor}));
  EXPECT_TRUE(engine::testing::file_text(content / "continents/africa/africa_broken_1.glb") ==
              engine::testing::file_text(kShipped / "continents/africa/africa_broken_1.glb"));

  // The generator's lines: the old shapes, the total, then one size per fragment.
  std::vector<std::string> generator_lines;
  for (const std::string& line : capture.lines()) {
    if (line == "Old shapes deleted" || line.starts_with("total_vertices_count: ") ||
        line.starts_with("vertices_count: ")) {
      generator_lines.push_back(line.substr(0, line.find(':')));
    }
  }
  EXPECT_EQ(generator_lines, (std::vector<std::string>{"Old shapes deleted", "total_vertices_count",
                                                       "vertices_count", "vertices_count", "vertices_count",
                                                       "vertices_count", "vertices_count"}));
  EXPECT_FALSE(
      capture.contains("[tools] No pin template at continents/africa/africa_broken_1/Sphere002/pin1 yet; "
                       "pins are plain nodes named pin1"));
}

TEST(StarsCommand, WritesTheStarFieldAloneAsBuildContentDoes) {
  engine::testing::TempDir content("stars");
  ASSERT_EQ(run_tools_command({"stars", "--content", content.path().string()}), 0);
  expect_same_bytes_as_shipped(content.path(), "universe/stars.glb");
  EXPECT_EQ(files_under(content.path()), (std::vector<std::string>{"universe/stars.glb"}));
}

TEST(GeneratorCommands, BadCommandLinesAndFailedStepsAreNamed) {
  engine::testing::TempDir content("generator_commands");
  // A file where the content folder should be: nothing can be written under it.
  const fs::path not_a_folder = content / "not_a_folder";
  std::ofstream(not_a_folder) << "a file";
  struct Case {
    std::vector<std::string> args;
    int code;
    std::string line;  // the first line printed
    bool usage;        // the usage follows it
  };
  const Case cases[] = {
      {{"generate"}, 2, "continental-drift-tools: generate needs a continent and a version", true},
      {{"generate", "africa"}, 2, "continental-drift-tools: generate needs a continent and a version", true},
      {{"generate", "africa", "--content", "x"},
       2,
       "continental-drift-tools: generate needs a continent and a version",
       true},
      {{"generate", "africa", "1", "--fast"}, 2, "continental-drift-tools: unknown option --fast", true},
      {{"generate", "atlantis", "1"}, 2, "continental-drift-tools: unknown continent atlantis", false},
      {{"generate", "africa", "9"}, 2, "continental-drift-tools: africa has no broken version 9", false},
      {{"generate", "africa", "0"}, 2, "continental-drift-tools: africa has no broken version 0", false},
      {{"generate", "africa", "1x"}, 2, "continental-drift-tools: africa has no broken version 1x", false},
      {{"stars", "--source", "x"}, 2, "continental-drift-tools: unknown option --source", true},
      {{"generate", "africa", "1", "--source", "/nonexistent"},
       1,
       "[tools] error: /nonexistent/land-50m.json: cannot be read",
       false},
  };
  for (const Case& c : cases) {
    engine::PrintCapture capture;
    EXPECT_EQ(run_tools_command(c.args), c.code) << c.line;
    ASSERT_FALSE(capture.lines().empty()) << c.line;
    EXPECT_EQ(capture.lines()[0], c.line);
    if (c.usage) {
      ASSERT_GT(capture.lines().size(), 1u) << c.line;
      EXPECT_EQ(capture.lines()[1], "usage: continental-drift-tools <command> [options]") << c.line;
      const auto names_generate = [](const std::string& line) {
        return line.starts_with("  generate CONTINENT VERSION");
      };
      EXPECT_TRUE(std::any_of(capture.lines().begin(), capture.lines().end(), names_generate)) << c.line;
    } else {
      EXPECT_EQ(capture.lines().size(), 1u) << c.line;
    }
  }

  // A step that fails: the star field cannot be written, and one line says so.
  engine::PrintCapture capture;
  EXPECT_EQ(run_tools_command({"stars", "--content", not_a_folder.string()}), 1);
  EXPECT_EQ(capture.lines().size(), 1u);
}

}  // namespace
}  // namespace drift::tools

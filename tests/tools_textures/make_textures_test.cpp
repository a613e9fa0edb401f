// The make-textures command: run again it writes the very files the build
// made (earth.jpg the image itself), and bad inputs are one line naming them.
#include <gtest/gtest.h>

#include <random>

#include "engine/assets/packaged_path.h"
#include "engine/core/file_io.h"
#include "engine/core/print.h"
#include "tests/support/file_text.h"
#include "tools/cli.h"
#include "tools/geo/preview.h"

namespace drift::tools {
namespace {

// Runs the make-textures command in-process through run_tools_command and judges it by its exit
// code, the lines it prints and the files it leaves behind. GoogleTest builds a fresh fixture for
// each test, so the output folder gets a new random name under the temporary directory and
// TearDown removes it. A PrintCapture is set up before the command so that it holds the printed
// lines.
class MakeTextures : public ::testing::Test {
 protected:
  // remove_all does nothing for a path that does not exist, so a run that made no folder still
  // tears down quietly.
  void TearDown() override { std::filesystem::remove_all(out); }
  const std::filesystem::path out =
      std::filesystem::temp_directory_path() / ("drift_textures_" + std::to_string(std::random_device{}()));
};

TEST_F(MakeTextures, RunAgainItWritesTheBuildsFilesByteForByte) {
  engine::PrintCapture quiet;
  ASSERT_EQ(run_tools_command({"make-textures", "--out", out.string()}), 0);
  // The message is evaluated only on failure, when there is at least one line, so front() is not
  // called on an empty list.
  EXPECT_TRUE(quiet.lines().empty()) << quiet.lines().front();
  for (const char* name : {"earth.jpg", "ocean.png", "clouds.png"}) {
    const std::string made = engine::testing::file_text(out / name);
    ASSERT_FALSE(made.empty()) << name;
    // A plain comparison inside EXPECT_TRUE keeps a mismatch from dumping two whole binary images
    // into the log.
    EXPECT_TRUE(made == engine::testing::file_text(engine::generated_dir() / name)) << name;
  }
  EXPECT_TRUE(engine::testing::file_text(out / "earth.jpg") == engine::testing::file_text(kEarthImagePath));
}

TEST_F(MakeTextures, BadInputsAreOneLineAndNoFiles) {
  struct Case {
    std::vector<std::string> args;
    int code;
    std::string line;
  };
  const Case cases[] = {
      {{"--earth", "/nonexistent/earth.jpg"},
       1,
       "[tools] error: /nonexistent/earth.jpg: the Earth image is missing (Debian package xplanet-images); "
       "no textures "
       "made"},
      {{"--source", "/nonexistent"}, 1, "[tools] error: /nonexistent/land-50m.json: cannot be read"},
      {{"--size", "4"}, 2, "continental-drift-tools: unknown option --size"},
      {{"--out"}, 2, "continental-drift-tools: unknown option --out"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args{"make-textures", "--out", out.string()};
    // The case's arguments follow a complete --out pair, so in the last case a second --out ends
    // the line without a value and is reported as unknown.
    args.insert(args.end(), c.args.begin(), c.args.end());
    engine::PrintCapture capture;
    EXPECT_EQ(run_tools_command(args), c.code) << c.line;
    ASSERT_EQ(capture.lines().size(), 1u) << c.line;
    EXPECT_EQ(capture.lines()[0], c.line);
    EXPECT_FALSE(std::filesystem::exists(out / "ocean.png")) << c.line;
  }
}

TEST_F(MakeTextures, ATextureThatCannotBeWrittenIsOneLineNamingIt) {
  // A folder stands where the ocean's picture goes.
  std::filesystem::create_directories(out / "ocean.png");
  engine::PrintCapture capture;
  EXPECT_EQ(run_tools_command({"make-textures", "--out", out.string()}), 1);
  ASSERT_EQ(capture.lines().size(), 1u);
  // rfind from position 0 is a prefix test; the reason after the colon may vary.
  EXPECT_EQ(capture.lines()[0].rfind("[tools] error: Cannot save " + (out / "ocean.png").string() + ": ", 0),
            0u)
      << capture.lines()[0];
  EXPECT_TRUE(std::filesystem::is_empty(out / "ocean.png"));
  EXPECT_FALSE(std::filesystem::exists(out / "ocean.png.partial"));
  EXPECT_FALSE(std::filesystem::exists(out / "clouds.png"));
}

}  // namespace
}  // namespace drift::tools

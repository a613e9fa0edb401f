// The geography stage as the pipeline runs it: the same source gives the
// very same bodies, meshes and table every time, and the command line
// prints that table or names what it could not do.
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/print.h"
#include "tests/support/real_geography.h"
#include "tests/support/temp_dir.h"
#include "tools/cli.h"
#include "tools/geo/preview.h"

namespace drift::tools {
namespace {

// Builds the geography a second time and compares it byte for byte with the shared one, then
// checks the table, the exit codes with their printed lines, and the preview picture. The tests
// read one Geography from real_geography(), which is kept for the whole process. Command-line
// tests open a PrintCapture before run_tools_command, so the printed lines can be counted and
// compared.
template <typename T>
bool same_bytes(const std::vector<T>& a, const std::vector<T>& b) {
  // An empty vector's data() may be null, which memcmp must not be given. Comparing bytes is
  // stricter than ==: 0.0 and -0.0 count as different.
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

TEST(GeographyStage, SameSourceGivesIdenticalOutput) {
  const Geography& first = real_geography();
  // A fresh build is needed here, since a second call to real_geography() would return the same
  // object and compare it with itself.
  const std::optional<Geography> second = build_geography(default_land_source());
  ASSERT_TRUE(second.has_value());
  EXPECT_EQ(geography_table(first), geography_table(*second));
  ASSERT_EQ(first.meshes.size(), second->meshes.size());
  for (std::size_t i = 0; i < first.meshes.size(); ++i) {
    const SlabMesh& a = first.meshes[i];
    const SlabMesh& b = second->meshes[i];
    EXPECT_TRUE(same_bytes(a.positions, b.positions)) << a.name;
    EXPECT_TRUE(same_bytes(a.normals, b.normals)) << a.name;
    EXPECT_TRUE(same_bytes(a.uvs, b.uvs)) << a.name;
    EXPECT_TRUE(same_bytes(a.indices, b.indices)) << a.name;
    EXPECT_TRUE(same_bytes(a.wall_colors, b.wall_colors)) << a.name;
    EXPECT_EQ(a.first_wall_vertex, b.first_wall_vertex) << a.name;
    EXPECT_EQ(a.first_wall_index, b.first_wall_index) << a.name;
    EXPECT_EQ(std::memcmp(&a.origin, &b.origin, sizeof a.origin), 0) << a.name;
  }
}

TEST(GeographyStage, TheBodyTableHasARowPerBody) {
  // build-content prints this table first; the whole pipeline is too slow for a test build.
  const std::vector<std::string> table = geography_table(real_geography());
  // One heading and 22 bodies. The assert stops the test before table[22] could read past the end.
  ASSERT_EQ(table.size(), 23u);
  // rfind with position 0 matches only at the start of the row.
  EXPECT_EQ(table[0].rfind("body", 0), 0u);
  EXPECT_EQ(table[1].rfind("africa ", 0), 0u);
  EXPECT_EQ(table[22].rfind("iceland ", 0), 0u);
}

TEST(GeographyStage, BadCommandLinesAndSourcesAreNamed) {
  struct Case {
    std::vector<std::string> args;
    int code;
    const char* line;
  };
  // Code 2 marks a command line that is wrong in itself, code 1 a valid command that failed while
  // running.
  const Case cases[] = {
      {{"paint"}, 2, "continental-drift-tools: unknown command paint"},
      {{"build-content", "--fast"}, 2, "continental-drift-tools: unknown option --fast"},
      {{"preview-geography"}, 2, "continental-drift-tools: preview-geography needs an output file"},
      {{"build-content", "--source", "/nonexistent"},
       1,
       "[tools] error: /nonexistent/land-50m.json: cannot be read"},
  };
  for (const Case& c : cases) {
    engine::PrintCapture capture;
    EXPECT_EQ(run_tools_command(c.args), c.code) << c.line;
    ASSERT_EQ(capture.lines().size(), 1u) << c.line;
    EXPECT_EQ(capture.lines()[0], c.line);
  }
}

TEST(GeographyStage, PreviewTintsTheBodiesAndNamesAFileItCannotWrite) {
  const auto picture = draw_geography_preview(real_geography());
  ASSERT_NE(picture, nullptr);
  ASSERT_EQ(picture->width(), 2048);
  ASSERT_EQ(picture->height(), 1024);
  // The Sahara (23° N 10° E) is tinted over the dimmed image; the open Pacific (0° 150° W) is not.
  const auto land = picture->texel(1080, 381);
  // Column is (lon + 180) / 360 × 2048, row (90 − lat) / 180 × 1024, rounded down: 150° W gives
  // 170.67, so 170, and the equator 512.
  const auto sea = picture->texel(170, 512);
  EXPECT_GT(land[0] + land[1] + land[2], sea[0] + sea[1] + sea[2] + 150);

  engine::testing::TempDir dir("preview");
  // The temporary stream closes at the end of this statement, so notes.txt exists as a plain file
  // before the command tries to use it as a folder.
  std::ofstream(dir / "notes.txt") << "a file where a folder should be";
  const std::filesystem::path blocked = dir / "notes.txt/preview.png";
  engine::PrintCapture capture;
  EXPECT_EQ(run_tools_command({"preview-geography", blocked.string()}), 1);
  ASSERT_EQ(capture.lines().size(), 1u);
  EXPECT_EQ(capture.lines()[0].rfind("[tools] error: Cannot save " + blocked.string() + ": ", 0), 0u)
      << capture.lines()[0];
}

}  // namespace
}  // namespace drift::tools

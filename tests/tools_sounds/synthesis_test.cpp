// The synthesiser and its pipeline stage: the same bytes on every run and
// the same as the committed files, names outside the table refused, a folder
// that cannot be written reported, and the loop fold that makes the
// movement sounds seamless.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/print.h"
#include "sound_analysis.h"
#include "tests/support/temp_dir.h"
#include "tools/sounds/build_sounds.h"
#include "tools/sounds/synth.h"

namespace drift::tools {
namespace {

namespace fs = std::filesystem;

std::string read_all(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in) << path;
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class SynthesisTest : public ::testing::Test {
 protected:
  const engine::testing::TempDir dir{"sounds"};
};

// Two builds give the same bytes, and they are the bytes committed under
// content/ (a recipe changed without rebuilding the content shows here).
TEST_F(SynthesisTest, TwoBuildsGiveIdenticalBytesMatchingTheCommittedContent) {
  ASSERT_TRUE(build_sounds(dir / "first"));
  ASSERT_TRUE(build_sounds(dir / "second"));
  const fs::path committed = DRIFT_CONTENT_DIR;
  std::vector<std::string> files{"data/sounds.res"};
  for (const SoundEntry& entry : sound_table())
    files.push_back(entry.path);
  ASSERT_EQ(files.size(), 19u);
  for (const std::string& file : files) {
    const std::string first = read_all(dir / "first" / file);
    EXPECT_FALSE(first.empty()) << file;
    EXPECT_TRUE(first == read_all(dir / "second" / file)) << file << " differs between two builds";
    EXPECT_TRUE(first == read_all(committed / file)) << file << " differs from the committed content";
  }
}

TEST_F(SynthesisTest, NamesOutsideTheTableMakeNoSound) {
  for (const char* name :
       {"", "mouse", "mouse_click_1", "shockwave_0", "shockwave_4", "shockwave_", "shockwave_01",
        "collision_sounds_13", "collision_sounds_-1", "collision_sounds_1x", "movement_3", "Movement_1"}) {
    EXPECT_EQ(synthesise_sound(name), nullptr) << '"' << name << '"';
  }
  EXPECT_NE(synthesise_sound("collision_sounds_12"), nullptr);
}

TEST_F(SynthesisTest, AContentFolderThatCannotBeMadeIsReportedByName) {
  const fs::path blocker = dir / "not_a_folder";
  std::ofstream(blocker) << "a file where the content folder should be";
  engine::PrintCapture out;
  EXPECT_FALSE(build_sounds(blocker));
  ASSERT_EQ(out.lines().size(), 1u);
  EXPECT_NE(out.lines()[0].find(blocker.string()), std::string::npos) << out.lines()[0];
}

// Low filtered noise, the movement sounds' material: cut to length it jumps
// at the join, folded it runs straight on. Also shows the join measure can fail.
TEST_F(SynthesisTest, FoldingTheOverlapIntoTheStartMakesASeamlessLoop) {
  const std::size_t length = 44100, overlap = 4410;
  Noise noise(7);
  Svf colour(120.0, 0.7);
  Signal material(length + overlap);
  for (double& x : material) {
    colour.process(noise.bipolar());
    x = colour.low();
  }

  const Signal cut(material.begin(), material.begin() + static_cast<std::ptrdiff_t>(length));
  const test::LoopJoin cut_join = test::loop_join(cut);
  EXPECT_GT(cut_join.step, 10.0);

  const Signal folded = fold_loop(material, length, overlap);
  ASSERT_EQ(folded.size(), length);
  const test::LoopJoin join = test::loop_join(folded);
  EXPECT_LT(join.step, 4.0);
  EXPECT_LT(join.bend, 4.0);
  // Past the overlap the material is untouched.
  EXPECT_EQ(folded[overlap], material[overlap]);
  EXPECT_EQ(folded[length - 1], material[length - 1]);
  // Equal power: the cross-faded stretch is neither a dip nor a bump.
  const Signal faded(folded.begin(), folded.begin() + static_cast<std::ptrdiff_t>(overlap));
  const Signal plain(folded.begin() + static_cast<std::ptrdiff_t>(overlap), folded.end());
  EXPECT_NEAR(test::rms(faded) / test::rms(plain), 1.0, 0.2);
}

}  // namespace
}  // namespace drift::tools

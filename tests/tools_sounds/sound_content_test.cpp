// The committed sound set as the game reads it: the table in data/sounds.res,
// and every file it names loaded through the engine's loader, with the
// length, level and character each kind of sound needs.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_stream.h"
#include "engine/notation/notation.h"
#include "sound_analysis.h"

namespace drift::tools {
namespace {

namespace fs = std::filesystem;
using test::to_real;

const fs::path kContent = DRIFT_CONTENT_DIR;

// What each kind of sound must be. Written out here, not taken from the
// synthesiser's table, so a fault in the table shows.
struct Kind {
  std::string prefix;
  int count;          // 0: a single sound named by the prefix
  double min_length;  // seconds
  double max_length;
  double min_peak;  // dBFS
  double max_peak;
  bool loops;
};

const std::vector<Kind> kKinds = {
    {"mouse_click", 0, 0.03, 0.05, -20.0, -3.0, false},
    // Played 10 dB up: about -12 dBFS.
    {"shockwave_", 3, 1.5, 2.5, -14.0, -10.0, false},
    {"collision_sounds_", 12, 0.15, 0.5, -20.0, -3.0, false},
    // Two play together at up to +6 dB.
    {"movement_", 2, 6.0, 10.0, -24.0, -10.0, true},
};

struct Named {
  std::string name;
  const Kind* kind;
};

std::vector<Named> expected_sounds() {
  std::vector<Named> out;
  for (const Kind& kind : kKinds) {
    if (kind.count == 0)
      out.push_back({kind.prefix, &kind});
    for (int i = 1; i <= kind.count; ++i)
      out.push_back({kind.prefix + std::to_string(i), &kind});
  }
  return out;
}

std::shared_ptr<const engine::AudioStream> load(const std::string& name) {
  auto stream = engine::load_audio_stream(kContent / "sounds" / (name + ".wav"));
  if (!stream)
    ADD_FAILURE() << stream.error().message();
  return stream.value_or(nullptr);
}

TEST(SoundContent, TableNamesEverySoundInOrderWithItsPackagedPath) {
  const auto parsed = engine::read_notation_file(kContent / "data" / "sounds.res");
  ASSERT_TRUE(parsed.ok()) << parsed.error().message();
  ASSERT_TRUE(parsed->is_dictionary());
  const engine::Dictionary& table = parsed->as_dictionary();
  std::vector<std::string> want_keys;
  for (const Named& sound : expected_sounds())
    want_keys.push_back(sound.name);
  EXPECT_EQ(table.keys(), want_keys);
  for (const auto& [name, path] : table) {
    EXPECT_EQ(path, engine::Value("sounds/" + name + ".wav")) << name;
    EXPECT_TRUE(fs::is_regular_file(kContent / path.as_text())) << path.as_text();
  }
}

TEST(SoundContent, EverySoundLoadsWithTheLengthAndLevelOfItsKind) {
  for (const Named& sound : expected_sounds()) {
    SCOPED_TRACE(sound.name);
    const auto stream = load(sound.name);
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->channels(), 1);
    EXPECT_EQ(stream->sample_rate(), 44100);
    EXPECT_EQ(stream->loop, sound.kind->loops);
    EXPECT_GE(stream->length(), sound.kind->min_length);
    EXPECT_LE(stream->length(), sound.kind->max_length);
    const std::vector<double> x = to_real(stream->samples());
    EXPECT_GE(test::peak_dbfs(x), sound.kind->min_peak);
    EXPECT_LE(test::peak_dbfs(x), sound.kind->max_peak);
    EXPECT_GT(test::rms_dbfs(x), -40.0) << "too quiet to hear";
    if (!sound.kind->loops) {
      // A one-shot that starts or stops away from zero clicks.
      EXPECT_LE(std::abs(x.front()), 0.001);
      EXPECT_LE(std::abs(x.back()), 0.001);
    }
  }
}

// The shockwaves are booms and the movement sounds rumbles: their energy sits
// low, where the knocks and the click do not.
TEST(SoundContent, BoomsAndRumblesAreDeep) {
  for (const Named& sound : expected_sounds()) {
    if (sound.kind->prefix != "shockwave_" && sound.kind->prefix != "movement_")
      continue;
    const auto stream = load(sound.name);
    ASSERT_NE(stream, nullptr) << sound.name;
    EXPECT_LT(test::spectral_centroid(to_real(stream->samples()), 44100), 450.0) << sound.name;
  }
}

// Twelve knocks that differed only in their noise would sound like one
// stone: every pair must be another stone, of another pitch (its strongest
// resonance 5% apart, near a semitone) or clearly another ring (decay 40%
// apart). The seed alone seldom moves either that far.
TEST(SoundContent, TheTwelveKnocksDifferFromEachOther) {
  struct Stone {
    double pitch;
    double ring;
  };
  std::vector<Stone> stones;
  for (int i = 1; i <= 12; ++i) {
    const auto stream = load("collision_sounds_" + std::to_string(i));
    ASSERT_NE(stream, nullptr) << i;
    const std::vector<double> x = to_real(stream->samples());
    stones.push_back({test::dominant_frequency(x, 44100, 50.0, 2000.0), test::decay_time(x, 44100)});
  }
  auto apart = [](double a, double b, double ratio) { return std::max(a, b) >= ratio * std::min(a, b); };
  for (std::size_t a = 0; a < stones.size(); ++a) {
    for (std::size_t b = a + 1; b < stones.size(); ++b) {
      EXPECT_TRUE(apart(stones[a].pitch, stones[b].pitch, 1.05) || apart(stones[a].ring, stones[b].ring, 1.4))
          << "collision_sounds_" << a + 1 << " (" << stones[a].pitch << " Hz, " << stones[a].ring
          << " s) and collision_sounds_" << b + 1 << " (" << stones[b].pitch << " Hz, " << stones[b].ring
          << " s)";
    }
  }
}

TEST(SoundContent, MovementLoopsJoinWithoutAJump) {
  for (const char* name : {"movement_1", "movement_2"}) {
    const auto stream = load(name);
    ASSERT_NE(stream, nullptr) << name;
    const test::LoopJoin join = test::loop_join(to_real(stream->samples()));
    EXPECT_LT(join.step, 4.0) << name;
    EXPECT_LT(join.bend, 4.0) << name;
  }
}

}  // namespace
}  // namespace drift::tools

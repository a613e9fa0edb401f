// What a player hears, recorded: the shipped world plays an input-script
// session in real time on OpenAL Soft's wave-file backend, and the mix it
// writes holds the button click and a level's shockwave where they happen
// and silence everywhere else, also while the volume setting is at zero.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "app/input_script.h"
#include "engine/audio/audio_server.h"
#include "engine/audio/audio_stream.h"
#include "engine/ui/gui.h"
#include "tests/support/world_fixture.h"

namespace drift {
namespace {

using Clock = std::chrono::steady_clock;

// Loudest sample (any channel) of the mix between two times in seconds.
int peak(const engine::AudioStream& mix, double from, double to) {
  const auto channels = static_cast<std::size_t>(mix.channels());
  const auto first = static_cast<std::size_t>(std::max(0.0, from) * mix.sample_rate()) * channels;
  const auto last =
      std::min(mix.samples().size(), static_cast<std::size_t>(to * mix.sample_rate()) * channels);
  int loudest = 0;
  for (std::size_t i = first; i < last; ++i)
    loudest = std::max(loudest, std::abs(static_cast<int>(mix.samples()[i])));
  return loudest;
}

class SoundRecording : public testing::WorldFixture {
 protected:
  engine::Gui gui_{tree_};
  std::filesystem::path mix_file_ = user_dir_.path() / "mix.wav";

  // OpenAL Soft reads these once, at its first call in the process: only its wave writer, into
  // mix_file_, undithered so that silence is zeros.
  void choose_wave_backend() {
    const std::filesystem::path conf = user_dir_.path() / "alsoft.conf";
    std::ofstream(conf) << "[general]\ndrivers = wave\nsample-type = int16\nchannels = stereo\n"
                           "frequency = 44100\ndither = false\n[wave]\nfile = "
                        << mix_file_.string() << "\n";
    ::setenv("ALSOFT_CONF", conf.c_str(), 1);
    ::setenv("ALSOFT_DRIVERS", "wave", 1);
  }
};

TEST_F(SoundRecording, TheClickAndAShockwaveSoundWhereTheyHappenAndNothingElseDoes) {
  choose_wave_backend();
  gui_.set_window_size(1280, 720);
  Universe* world = loaded_world();
  ASSERT_NE(world, nullptr);
  engine::AudioServer& audio = engine::AudioServer::get();
  if (!audio.open(engine::AudioServer::Device::OpenAL))
    GTEST_SKIP() << "OpenAL Soft's wave backend could not be opened here";
  const Clock::time_point start = Clock::now();
  const auto since_start = [&] { return std::chrono::duration<double>(Clock::now() - start).count(); };

  // The main menu's quit button clicks; the level starts 1.5 s in.
  auto script = parse_script("at 0.5 click ButtonQuit\n");
  ASSERT_TRUE(script.ok()) << script.error().message();
  ScriptPlayer player(std::move(*script), false);
  SoundPlayer* sounds = tree_.root()->get_node_as<SoundPlayer>("SoundPlayer");
  std::optional<double> click_at, shockwave_at;
  // When a level's shockwave was first heard playing, and when the last of them had ended: on a
  // loaded machine the level's first snap may come a little after its start.
  std::optional<double> shockwave_heard, shockwave_over;
  const auto shockwave_playing = [&] {
    return sounds->is_playing("shockwave_1") || sounds->is_playing("shockwave_2") ||
           sounds->is_playing("shockwave_3");
  };
  constexpr int kFrames = 390;
  for (int frame = 0; frame < kFrames; ++frame) {
    // Frames keep to the wall clock, as a window's loop does, so the mix's times are the game's.
    std::this_thread::sleep_until(start + std::chrono::microseconds(frame * 1000000 / 60));
    if (frame == 90) {
      global()->set_progress("current", 24);  // starts with two fragments snapping home
      shockwave_at = since_start();
      world->loadMiniPuzzle();
    }
    if (frame == 300) {
      // The volume setting at zero, then the loudest sound: nothing may come out.
      global()->settings.set("volume", engine::Value(0.0));
      global()->apply_volume();
      sounds->play_se("shockwave_3", 0.0, 10.0);
    }
    player.begin_frame(tree_, engine::SceneTree::kPhysicsDelta);
    tree_.frame(engine::SceneTree::kPhysicsDelta);
    if (!click_at && sounds->is_playing("mouse_click"))
      click_at = since_start();
    if (frame < 300) {
      if (shockwave_playing()) {
        if (!shockwave_heard)
          shockwave_heard = since_start();
        shockwave_over.reset();
      } else if (shockwave_heard && !shockwave_over) {
        shockwave_over = since_start();
      }
    }
  }
  EXPECT_TRUE(sounds->is_playing("shockwave_3")) << "played, only muted";
  const double end = since_start();
  audio.close();
  ASSERT_TRUE(click_at.has_value()) << "the quit button did not click";
  ASSERT_TRUE(shockwave_at.has_value());
  ASSERT_TRUE(shockwave_heard.has_value()) << "the level's snaps played no shockwave";
  ASSERT_TRUE(shockwave_over.has_value()) << "the level's shockwave was still playing at 5 s";
  EXPECT_FALSE(lines_with("playing sound shockwave_").empty());

  auto mix = engine::load_audio_stream(mix_file_);
  ASSERT_TRUE(mix.ok()) << mix.error().message();
  const double recorded = static_cast<double>((*mix)->frame_count()) / (*mix)->sample_rate();
  ASSERT_GT(recorded, end - 0.5) << "the wave writer runs in real time";

  // The mix's loudness by tenths of a second, for a failure to show.
  std::string profile;
  for (double t = 0; t < recorded; t += 0.1)
    profile += std::to_string(peak(**mix, t, t + 0.1)) + (t + 0.1 < recorded ? " " : "");
  SCOPED_TRACE("click at " + std::to_string(*click_at) + " s, level at " + std::to_string(*shockwave_at) +
               " s, shockwave from " + std::to_string(*shockwave_heard) + " to " +
               std::to_string(*shockwave_over) + " s; peaks by 0.1 s: " + profile);

  // Sound: the 40 ms click, found within a frame and the mixer's period; a shockwave (1.8 to 2.4 s)
  // from when it was heard playing.
  constexpr int kHeard = 300;
  constexpr int kSilent = 0;  // undithered: nothing playing writes zeros
  EXPECT_GT(peak(**mix, *click_at - 0.1, *click_at + 0.1), kHeard);
  EXPECT_GT(peak(**mix, *shockwave_heard, *shockwave_heard + 1.5), kHeard);
  // Silence before the click, between the click and the level, and once the shockwave is over
  // (a shockwave played with the volume setting at zero included).
  EXPECT_LE(peak(**mix, 0.0, *click_at - 0.15), kSilent);
  EXPECT_LE(peak(**mix, *click_at + 0.2, *shockwave_at - 0.05), kSilent);
  EXPECT_LE(peak(**mix, *shockwave_over + 0.3, recorded), kSilent);
}

}  // namespace
}  // namespace drift

// Opening the sound device: a device that cannot be opened falls back to the
// null device without failing the run, and, where OpenAL Soft can open its
// own null backend, players drive real OpenAL sources.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>

#include "engine/audio/audio_server.h"
#include "engine/audio/audio_stream.h"
#include "engine/audio/audio_stream_player.h"
#include "engine/core/print.h"
#include "engine/core/scene_tree.h"

namespace engine {
namespace {

std::shared_ptr<AudioStream> silence(double seconds, int rate = 44100) {
  return make_audio_stream(std::vector<std::int16_t>(static_cast<std::size_t>(seconds * rate)), 1, rate);
}

// The audio server, with its device and bus volumes, starts anew in every test.
class DeviceTest : public ::testing::Test {
 protected:
  SceneTree tree;
};

// Runs frames until the condition holds, for at most a few seconds of real time:
// an OpenAL device plays in real time, whatever the tree's clock says.
template <typename F>
bool wait_for(SceneTree& tree, F done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline)
      return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    tree.frame(0.005);
  }
  return true;
}

// First in the file: OpenAL reads ALSOFT_DRIVERS once per process, so in a
// single-process run this has to come before any other open.
TEST_F(DeviceTest, OpenALSourcesFollowThePlayers) {
  ::setenv("ALSOFT_DRIVERS", "null", 0);  // silent and present on every machine
  AudioServer& audio = AudioServer::get();
  if (!audio.open(AudioServer::Device::OpenAL))
    GTEST_SKIP() << "OpenAL Soft could not open its null backend";
  ASSERT_EQ(audio.device(), AudioServer::Device::OpenAL);

  auto* p = tree.root()->make_child<AudioStreamPlayer>("player_1");
  int finished = 0;
  p->finished.connect([&] { ++finished; });
  p->set_stream(silence(1.0));

  // The gains the device was given, read back from OpenAL.
  p->set_volume_db(-6.0);
  audio.set_bus_volume_db(0, -3.0);
  EXPECT_NEAR(p->output_gain(), std::pow(10.0, -9.0 / 20.0), 1e-5);
  p->set_volume_db(10.0);
  EXPECT_NEAR(p->output_gain(), std::pow(10.0, 7.0 / 20.0), 1e-4);

  p->play(0.5);
  EXPECT_TRUE(p->playing());
  EXPECT_GE(p->get_playback_position(), 0.5);
  EXPECT_LT(p->get_playback_position(), 0.9);

  p->set_stream_paused(true);
  const double held = p->get_playback_position();
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  tree.frame(0.05);
  EXPECT_EQ(p->get_playback_position(), held);
  EXPECT_TRUE(p->playing());

  p->set_stream_paused(false);
  ASSERT_TRUE(wait_for(tree, [&] { return finished > 0; }));
  EXPECT_EQ(finished, 1);
  EXPECT_FALSE(p->playing());

  // Played while paused: the source waits at the new start until the pause ends.
  p->set_stream_paused(true);
  p->play(0.8);
  EXPECT_DOUBLE_EQ(p->get_playback_position(), 0.8);
  p->set_stream_paused(false);
  EXPECT_GE(p->get_playback_position(), 0.8);
  EXPECT_TRUE(wait_for(tree, [&] { return finished == 2; }));

  // A player made while the device is open, and a device closed under a playing sound.
  auto* q = tree.root()->make_child<AudioStreamPlayer>("player_2");
  q->set_stream(silence(3.0));
  q->play(1.0);
  audio.close();
  EXPECT_EQ(audio.device(), AudioServer::Device::Null);
  const double at = q->get_playback_position();
  EXPECT_GE(at, 1.0);
  tree.run_ticks(6);
  EXPECT_NEAR(q->get_playback_position(), at + 0.1, 1e-9);            // the null device carries on exactly
  EXPECT_NEAR(q->output_gain(), std::pow(10.0, -3.0 / 20.0), 1e-12);  // master still at -3 dB
}

TEST_F(DeviceTest, UnopenableDeviceFallsBackToNull) {
  AudioServer& audio = AudioServer::get();
  auto* p = tree.root()->make_child<AudioStreamPlayer>("player_1");
  p->set_stream(silence(2.0));
  p->play(0.25);

  PrintCapture capture;
  EXPECT_FALSE(audio.open(AudioServer::Device::OpenAL, "no such sound card"));
  EXPECT_EQ(audio.device(), AudioServer::Device::Null);
  ASSERT_EQ(capture.lines().size(), 1u);
  EXPECT_EQ(capture.lines()[0],
            "[audio] warning: no audio device named 'no such sound card'; the game plays without sound");

  // Sound logic goes on exactly as before the attempt.
  tree.run_ticks(45);
  EXPECT_DOUBLE_EQ(p->get_playback_position(), 1.0);
}

TEST_F(DeviceTest, DefaultDeviceNeverFailsTheRun) {
  AudioServer& audio = AudioServer::get();
  PrintCapture capture;
  const bool opened = audio.open(AudioServer::Device::OpenAL);
  EXPECT_EQ(audio.device(), opened ? AudioServer::Device::OpenAL : AudioServer::Device::Null);
  EXPECT_EQ(capture.lines().size(), opened ? 0u : 1u);

  auto* p = tree.root()->make_child<AudioStreamPlayer>("player_1");
  p->set_stream(silence(0.1));
  p->play();
  EXPECT_TRUE(p->playing());
  if (!opened) {
    tree.run_ticks(6);
    EXPECT_FALSE(p->playing());
  }

  EXPECT_TRUE(audio.open(AudioServer::Device::Null));
  EXPECT_EQ(audio.device(), AudioServer::Device::Null);
}

}  // namespace
}  // namespace engine

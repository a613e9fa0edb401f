// Playback logic of AudioStreamPlayer on the null device, where positions
// move by exactly the ticks' delta: 1/60 s is 735 frames at 44.1 kHz, so
// positions and end ticks can be compared exactly.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/audio/audio_server.h"
#include "engine/audio/audio_stream.h"
#include "engine/audio/audio_stream_player.h"
#include "engine/core/print.h"
#include "engine/core/scene_tree.h"

namespace engine {
namespace {

std::shared_ptr<AudioStream> silence(double seconds, bool loop = false, int rate = 44100) {
  auto s = make_audio_stream(std::vector<std::int16_t>(static_cast<std::size_t>(seconds * rate)), 1, rate);
  s->loop = loop;
  return s;
}

// Every test starts with a fresh audio server on the null device.
class PlayerTest : public ::testing::Test {
 protected:
  // A player in the tree with a counter on its finished signal.
  AudioStreamPlayer* add_player(std::shared_ptr<const AudioStream> stream, Node* parent = nullptr) {
    auto* p = (parent ? parent : tree.root())->make_child<AudioStreamPlayer>("player_1");
    p->set_stream(std::move(stream));
    p->finished.connect([this] { ++finished_count; });
    return p;
  }

  SceneTree tree;
  int finished_count = 0;
};

TEST_F(PlayerTest, PlayFromOffsetAdvancesByTheTicks) {
  auto* p = add_player(silence(2.0));
  EXPECT_FALSE(p->playing());
  EXPECT_EQ(p->get_playback_position(), 0.0);

  p->play(0.5);
  EXPECT_TRUE(p->playing());
  EXPECT_DOUBLE_EQ(p->get_playback_position(), 0.5);
  tree.run_ticks(30);
  EXPECT_DOUBLE_EQ(p->get_playback_position(), 1.0);
  tree.run_ticks(3);
  EXPECT_DOUBLE_EQ(p->get_playback_position(), 1.05);
}

TEST_F(PlayerTest, FinishedFiresOnceOnTheTickThatReachesTheEnd) {
  auto* p = add_player(silence(1.0));
  p->play();
  tree.run_ticks(59);
  EXPECT_TRUE(p->playing());
  EXPECT_EQ(finished_count, 0);

  tree.run_ticks(1);
  EXPECT_EQ(finished_count, 1);
  EXPECT_FALSE(p->playing());
  EXPECT_EQ(p->get_playback_position(), 0.0);

  tree.run_ticks(120);
  EXPECT_EQ(finished_count, 1);
}

TEST_F(PlayerTest, PlayingAgainRestartsTheSameVoice) {
  auto* p = add_player(silence(2.0));
  p->play();
  tree.run_ticks(60);
  p->play(0.25);
  EXPECT_TRUE(p->playing());
  EXPECT_DOUBLE_EQ(p->get_playback_position(), 0.25);

  // 1.75 s are left after the restart: 105 ticks, and a single end.
  tree.run_ticks(104);
  EXPECT_EQ(finished_count, 0);
  tree.run_ticks(1);
  EXPECT_EQ(finished_count, 1);
}

TEST_F(PlayerTest, StreamPauseHoldsThePositionAndStaysPlaying) {
  auto* p = add_player(silence(1.0));
  p->play();
  tree.run_ticks(12);
  p->set_stream_paused(true);
  tree.run_ticks(120);  // well past the stream's end
  EXPECT_TRUE(p->playing());
  EXPECT_TRUE(p->stream_paused());
  EXPECT_DOUBLE_EQ(p->get_playback_position(), 0.2);
  EXPECT_EQ(finished_count, 0);

  p->set_stream_paused(false);
  tree.run_ticks(6);
  EXPECT_DOUBLE_EQ(p->get_playback_position(), 0.3);
  tree.run_ticks(42);
  EXPECT_EQ(finished_count, 1);
}

TEST_F(PlayerTest, PlayWhilePausedMovesTheStartButWaitsForUnpause) {
  auto* p = add_player(silence(2.0));
  p->set_stream_paused(true);
  p->play(0.5);
  tree.run_ticks(30);
  EXPECT_TRUE(p->playing());
  EXPECT_DOUBLE_EQ(p->get_playback_position(), 0.5);

  p->stop();
  EXPECT_TRUE(p->stream_paused());  // stop leaves the pause flag alone
  p->set_stream_paused(false);
  tree.run_ticks(30);
  EXPECT_FALSE(p->playing());
  EXPECT_EQ(finished_count, 0);
}

TEST_F(PlayerTest, StopRewindsWithoutFinished) {
  auto* p = add_player(silence(1.0));
  p->play(0.5);
  tree.run_ticks(10);
  p->stop();
  EXPECT_FALSE(p->playing());
  EXPECT_EQ(p->get_playback_position(), 0.0);
  tree.run_ticks(120);
  EXPECT_EQ(finished_count, 0);

  p->play(0.9);
  tree.run_ticks(6);
  EXPECT_EQ(finished_count, 1);
}

TEST_F(PlayerTest, LoopingStreamWrapsAndNeverFinishes) {
  auto* p = add_player(silence(1.0, true));
  p->play(0.75);
  tree.run_ticks(30);
  EXPECT_TRUE(p->playing());
  EXPECT_DOUBLE_EQ(p->get_playback_position(), 0.25);
  tree.run_ticks(600);
  EXPECT_TRUE(p->playing());
  EXPECT_EQ(finished_count, 0);

  p->play(2.5);  // a start past the end wraps too
  EXPECT_DOUBLE_EQ(p->get_playback_position(), 0.5);
}

TEST_F(PlayerTest, StartPositionsOutsideTheStream) {
  struct Case {
    double from;
    double position;
    int finished_after_one_tick;
  };
  const Case cases[] = {
      {-3.0, 0.0, 0},  // before the start: from the start
      {1.0, 1.0, 1},   // exactly the end: over at the next tick
      {7.0, 1.0, 1},   // past the end: clamped, over at the next tick
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from);
    finished_count = 0;
    auto* p = add_player(silence(1.0));
    p->play(c.from);
    EXPECT_TRUE(p->playing());
    EXPECT_DOUBLE_EQ(p->get_playback_position(), c.position);
    tree.run_ticks(1);
    EXPECT_EQ(finished_count, c.finished_after_one_tick);
    p->queue_free();
    tree.run_ticks(1);
  }
}

TEST_F(PlayerTest, NoStreamOrReplacedStream) {
  auto* p = add_player(nullptr);
  p->play();
  EXPECT_FALSE(p->playing());
  tree.run_ticks(5);
  EXPECT_EQ(finished_count, 0);

  p->set_stream(silence(1.0));
  p->play(0.5);
  p->set_stream(silence(3.0));  // a new stream stops the old one
  EXPECT_FALSE(p->playing());
  p->play(2.0);
  tree.run_ticks(59);
  EXPECT_EQ(finished_count, 0);
  tree.run_ticks(1);
  EXPECT_EQ(finished_count, 1);
}

TEST_F(PlayerTest, KeepsPlayingWhileTheTreeIsPaused) {
  Node* world = tree.root()->make_child<Node>("universe");
  world->set_process_mode(ProcessMode::Pausable);
  auto* p = add_player(silence(2.0), world);
  p->play();
  tree.set_paused(true);
  tree.run_ticks(60);
  EXPECT_DOUBLE_EQ(p->get_playback_position(), 1.0);
}

TEST_F(PlayerTest, LeavingTheTreeStops) {
  Node* world = tree.root()->make_child<Node>("universe");
  auto* p = add_player(silence(2.0), world);
  p->play(0.5);
  std::unique_ptr<Node> removed = tree.root()->remove_child(world);
  EXPECT_FALSE(p->playing());
  EXPECT_EQ(finished_count, 0);
}

TEST_F(PlayerTest, PlayersSharingAStreamAreIndependent) {
  auto stream = silence(1.0);
  auto* a = add_player(stream);
  auto* b = tree.root()->make_child<AudioStreamPlayer>("player_2");
  b->set_stream(stream);
  a->play();
  tree.run_ticks(30);
  b->play(0.1);
  a->set_stream_paused(true);
  tree.run_ticks(6);
  EXPECT_DOUBLE_EQ(a->get_playback_position(), 0.5);
  EXPECT_DOUBLE_EQ(b->get_playback_position(), 0.2);
  EXPECT_EQ(a->stream(), b->stream());
}

TEST_F(PlayerTest, StereoAndOtherRatesAdvanceInSeconds) {
  // Half a second of stereo at 22.05 kHz: 367.5 frames a tick, 30 ticks to the end.
  auto stream = make_audio_stream(std::vector<std::int16_t>(22050), 2, 22050);
  EXPECT_DOUBLE_EQ(stream->length(), 0.5);
  auto* p = add_player(stream);
  p->play();
  tree.run_ticks(15);
  EXPECT_DOUBLE_EQ(p->get_playback_position(), 0.25);
  tree.run_ticks(15);
  EXPECT_EQ(finished_count, 1);
}

// ---- volume

TEST_F(PlayerTest, VolumeInDecibelsScalesWithTheMasterBus) {
  AudioServer& audio = AudioServer::get();
  auto* p = add_player(silence(1.0));
  EXPECT_EQ(p->volume_db(), 0.0);
  EXPECT_DOUBLE_EQ(p->output_gain(), 1.0);

  p->set_volume_db(-50.25);
  EXPECT_EQ(p->volume_db(), -50.25);  // kept exactly, for the faders that read it back
  p->set_volume_db(-6.0);
  EXPECT_NEAR(p->output_gain(), 0.501187, 1e-6);

  const int master = audio.get_bus_index("Master");
  ASSERT_EQ(master, 0);
  audio.set_bus_volume_db(master, -6.0);
  EXPECT_EQ(audio.get_bus_volume_db(master), -6.0);
  EXPECT_NEAR(p->output_gain(), std::pow(10.0, -12.0 / 20.0), 1e-12);
  EXPECT_EQ(p->volume_db(), -6.0);  // the master does not change the player's own volume

  p->set_volume_db(10.0);  // above 0 dB is louder than the stream
  EXPECT_NEAR(p->output_gain(), std::pow(10.0, 4.0 / 20.0), 1e-12);

  // The settings turn a volume of zero into -80 dB: that, and anything lower, is silence.
  const struct {
    double master_db;
    bool silent;
  } floor_cases[] = {{-INFINITY, true}, {-80.0, true}, {-120.0, true}, {-79.5, false}};
  for (const auto& c : floor_cases) {
    audio.set_bus_volume_db(master, c.master_db);
    if (c.silent)
      EXPECT_EQ(p->output_gain(), 0.0) << c.master_db;
    else
      EXPECT_NEAR(p->output_gain(), std::pow(10.0, (10.0 + c.master_db) / 20.0), 1e-12) << c.master_db;
  }
}

TEST_F(PlayerTest, BusesByName) {
  AudioServer& audio = AudioServer::get();
  EXPECT_EQ(audio.get_bus_index("Master"), 0);
  EXPECT_EQ(audio.get_bus_index("master"), -1);
  EXPECT_EQ(audio.get_bus_index("Nothing"), -1);

  const int effects = audio.add_bus("Effects");
  EXPECT_GT(effects, 0);
  EXPECT_EQ(audio.add_bus("Effects"), effects);
  EXPECT_EQ(audio.get_bus_index("Effects"), effects);

  auto* p = add_player(silence(1.0));
  p->set_bus("Effects");
  audio.set_bus_volume_db(effects, -20.0);
  audio.set_bus_volume_db(0, -20.0);
  EXPECT_NEAR(p->output_gain(), 0.01, 1e-12);
  audio.set_bus_volume_db(effects, 0.0);

  PrintCapture capture;
  p->set_bus("Nothing");
  EXPECT_EQ(p->bus(), "Master");
  audio.set_bus_volume_db(-1, 3.0);  // what an unknown name's index leads to
  audio.set_bus_volume_db(0, NAN);
  EXPECT_EQ(capture.lines(), (std::vector<std::string>{
                                 "[audio] warning: no bus named Nothing for player_1, using Master",
                                 "[audio] warning: no bus with index -1",
                                 "[audio] warning: volume of bus Master is not a number, kept as it was"}));
  EXPECT_EQ(audio.get_bus_volume_db(0), -20.0);
  EXPECT_EQ(audio.get_bus_volume_db(-1), 0.0);
}

}  // namespace
}  // namespace engine

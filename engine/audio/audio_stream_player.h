// AudioStreamPlayer: a node that plays one stream, non-positionally, through
// a bus of the AudioServer. Starting it again restarts it: one player never
// sounds twice at once.
//
// Pause: a stream pause keeps the position and playing() stays true; play()
// and stop() leave the pause flag alone, so a paused player that is played
// again waits, at its new start, for the pause to be cleared.
// Processing: players run while the tree is paused (ProcessMode::Always), as
// a sound card goes on playing whatever the tree does; the game pauses sounds
// itself through the stream pause, and a click in a paused menu still plays.
// The position moves with the tree's process delta on the null device and
// follows the OpenAL source otherwise; the end of a stream is noticed, and
// `finished` emitted, on the next process after it. Leaving the tree stops it.
#pragma once

#include <memory>
#include <string>

#include "engine/core/node.h"
#include "engine/core/signal.h"

namespace engine {

class AudioStream;

class AudioStreamPlayer : public Node {
 public:
  explicit AudioStreamPlayer(std::string name = "AudioStreamPlayer");
  ~AudioStreamPlayer() override;

  // Replaces the stream (nullptr for none); stops what was playing.
  void set_stream(std::shared_ptr<const AudioStream> stream);
  const std::shared_ptr<const AudioStream>& stream() const;

  // Starts from a position in seconds, restarting when already playing. The
  // position is clamped to the stream (a looping stream wraps). No stream: nothing.
  void play(double from_seconds = 0);
  // Stops and rewinds; no finished signal.
  void stop();
  // True from play() until stop() or the end of a non-looping stream, paused or not.
  bool playing() const;

  // Holds the sound where it is (true) or lets it go on (false).
  void set_stream_paused(bool paused);
  bool stream_paused() const;

  // The player's volume in dB, kept exactly as set.
  void set_volume_db(double db);
  double volume_db() const;
  // The bus to play through by name; an unknown name prints a line and uses "Master".
  void set_bus(std::string bus);
  const std::string& bus() const { return bus_; }

  // Seconds into the stream; 0 when not playing.
  double get_playback_position() const;
  // The linear gain the device applies: 10^(volume_db/20) × bus gain × master gain.
  double output_gain() const;

  // A non-looping stream played to its end.
  Signal<> finished;

 protected:
  void on_process(double delta) override;
  void on_exit_tree() override;

 private:
  int voice_;
  std::string bus_ = "Master";
  int bus_index_ = 0;
};

}  // namespace engine

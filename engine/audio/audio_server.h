// AudioServer: the process's one audio output. It owns the device (OpenAL
// Soft, or the null device that plays nothing), the buses with their volumes
// and the voices behind every AudioStreamPlayer. The null device keeps all
// playback logic (positions, ends, loops, gains) exact and moves only when
// players are processed, so headless runs and tests hear nothing yet behave
// as the game does. Until open() the server is the null device. Needs
// engine/core for print; OpenAL stays inside engine/audio's .cpp files.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/context.h"

namespace engine {

class AudioStream;
class AudioStreamPlayer;
class OpenALBackend;

class AudioServer : public ContextService {
 public:
  enum class Device { Null, OpenAL };

  // The one server, kept in the engine context and made on first use (on
  // the null device). Main thread only; no player may outlive a context reset.
  static AudioServer& get();

  // Switches to the device. OpenAL opens the named device (the default one
  // when empty); when it cannot, one warning line is logged, the null device
  // is used and false is returned, so the game runs on machines without
  // sound. The sound libraries' own probing messages are kept off the terminal. Sounds playing at the switch
  // go on from where they were.
  bool open(Device device, const std::string& device_name = "");
  // Back to the null device.
  void close();
  Device device() const { return device_; }

  // The bus with this name, or -1; "Master" is always bus 0.
  int get_bus_index(std::string_view name) const;
  // Adds a bus that players may name (returns the index the name already has).
  int add_bus(std::string name);
  // Number of buses, Master included.
  int bus_count() const { return static_cast<int>(buses_.size()); }
  // Master scales every player; another bus scales the players sent to it;
  // a bus at or below kMutedBusDb is silent.
  void set_bus_volume_db(int bus, double db);
  // The bus's volume in dB as set; 0 for an unknown bus.
  double get_bus_volume_db(int bus) const;

  // dB to a linear gain factor: 10^(dB/20).
  static double db_to_linear(double db);
  // A bus turned down this far is muted outright: the settings' volume 0
  // comes here, and 10^(-80/20) would still leak a faint sound.
  static constexpr double kMutedBusDb = -80.0;
  // A bus's gain: db_to_linear, and 0 at or below kMutedBusDb.
  static double bus_gain(double db);

  // Closes the device at exit.
  ~AudioServer() override;
  AudioServer(const AudioServer&) = delete;
  AudioServer& operator=(const AudioServer&) = delete;

 private:
  friend class AudioStreamPlayer;

  struct Bus {
    std::string name;
    double volume_db = 0;
  };

  // What a player plays. Position is in frames of the stream, fractional on
  // the null device; with OpenAL it is refreshed from the source.
  struct Voice {
    std::shared_ptr<const AudioStream> stream;
    double volume_db = 0;
    int bus = 0;
    bool active = false;  // playing, possibly paused
    bool paused = false;
    double frames = 0;
    unsigned source = 0;  // OpenAL source, 0 on the null device
  };

  AudioServer();

  // ---- voices, for AudioStreamPlayer
  int voice_create();
  void voice_free(int id);
  void voice_set_stream(int id, std::shared_ptr<const AudioStream> stream);
  const std::shared_ptr<const AudioStream>& voice_stream(int id) const;
  void voice_set_volume(int id, double volume_db, int bus);
  double voice_volume_db(int id) const;
  // Gain the device applies: player × bus × master (read back from OpenAL when open).
  double voice_output_gain(int id) const;
  void voice_play(int id, double from_seconds);
  void voice_stop(int id);
  void voice_set_paused(int id, bool paused);
  bool voice_paused(int id) const;
  bool voice_active(int id) const;
  double voice_position(int id) const;
  // Moves the voice on by delta seconds (null device) or reads where the
  // source is (OpenAL). True once when a non-looping stream has ended.
  bool voice_update(int id, double delta);

  Voice& voice(int id);
  const Voice& voice(int id) const;
  double voice_gain(const Voice& v) const;
  void attach_source(Voice& v);
  void start_source(Voice& v);
  // Where the open device has got to in v's stream: the source's offset while
  // it sounds, the stream's end once it has run out. Needs a stream.
  double device_frames(const Voice& v) const;

  Device device_ = Device::Null;
  std::unique_ptr<OpenALBackend> al_;
  std::vector<Bus> buses_;
  std::unordered_map<int, Voice> voices_;
  int next_voice_ = 0;
};

}  // namespace engine

// OpenALBackend (internal to engine/audio): one OpenAL Soft device and
// context, its sources and the buffers shared by sources that play the same
// stream. It knows nothing of players or buses: the audio server tells it
// what to play and reads back where playback is. AL types stay in the .cpp;
// sources are plain unsigned ids here.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/core/result.h"

namespace engine {

class AudioStream;

class OpenALBackend {
 public:
  enum class SourceState { Stopped, Playing, Paused };

  // Opens the named device (the default one when empty) and makes its context
  // current; an error naming the device when either step fails.
  static Result<std::unique_ptr<OpenALBackend>> open(const std::string& device_name);
  ~OpenALBackend();
  OpenALBackend(const OpenALBackend&) = delete;
  OpenALBackend& operator=(const OpenALBackend&) = delete;

  // Gain applied to everything the device plays.
  void set_listener_gain(double gain);
  double listener_gain() const;

  // A new non-positional source (0 when the device has none left).
  unsigned create_source();
  void delete_source(unsigned source);
  // Stops the source and gives it the stream's buffer (none for nullptr) and loop flag.
  void set_source_stream(unsigned source, const std::shared_ptr<const AudioStream>& stream);
  void set_source_gain(unsigned source, double gain);
  double source_gain(unsigned source) const;

  // Starts from a frame; a paused source resumes where it was.
  void start(unsigned source, std::int64_t frame);
  void resume(unsigned source);
  void pause(unsigned source);
  void stop(unsigned source);
  SourceState state(unsigned source) const;
  // Frames played so far in the current pass.
  std::int64_t frame_offset(unsigned source) const;

 private:
  struct Buffer {
    unsigned id = 0;
    int users = 0;
  };

  OpenALBackend() = default;
  void release_buffer(unsigned source);

  void* device_ = nullptr;   // ALCdevice*
  void* context_ = nullptr;  // ALCcontext*
  std::unordered_map<const AudioStream*, Buffer> buffers_;
  std::unordered_map<unsigned, const AudioStream*> source_streams_;
};

}  // namespace engine

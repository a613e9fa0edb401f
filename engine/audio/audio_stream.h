// AudioStream: a sound decoded whole into 16-bit PCM (mono or stereo,
// interleaved) with its sample rate and loop flag, and the loaders that make
// one from a WAV or Ogg Vorbis file. A stream is immutable once shared, so
// players on any thread may hold it; loading touches no audio device, so the
// asset worker may load streams. Loading and saving print nothing: a failure
// comes back as an error naming the file. Needs engine/core for Result.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/core/result.h"

namespace engine {

class AudioStream {
 public:
  // Samples are interleaved; their count is a whole number of frames.
  AudioStream(std::vector<std::int16_t> samples, int channels, int sample_rate);

  // Whether playback starts over at the end instead of finishing.
  bool loop = false;

  // Interleaved samples, channels() per frame.
  const std::vector<std::int16_t>& samples() const { return samples_; }
  // 1 (mono) or 2 (stereo).
  int channels() const { return channels_; }
  // Frames per second.
  int sample_rate() const { return sample_rate_; }
  // Number of frames (one sample per channel).
  std::size_t frame_count() const { return samples_.size() / static_cast<std::size_t>(channels_); }
  // Length in seconds.
  double length() const { return static_cast<double>(frame_count()) / sample_rate_; }

 private:
  std::vector<std::int16_t> samples_;
  int channels_;
  int sample_rate_;
};

// Reads a WAV (PCM 8/16/24/32-bit or float) or Ogg Vorbis file, told apart by
// its first bytes. A WAV with a loop in its "smpl" chunk, or an Ogg whose
// comments say LOOP=1 or give LOOPSTART, loops. A missing or malformed file
// gives an error naming it.
Result<std::shared_ptr<const AudioStream>> load_audio_stream(const std::filesystem::path& path);

// A stream from samples made in code (tests, the sound synthesiser). Still
// mutable, so the caller may set loop before sharing it.
std::shared_ptr<AudioStream> make_audio_stream(std::vector<std::int16_t> samples, int channels, int rate);

// Writes the stream as a 16-bit PCM WAV (with a whole-stream "smpl" loop when
// it loops); the same stream always gives the same bytes. An error names the
// file when it cannot be written.
Result<void> save_wav(const AudioStream& stream, const std::filesystem::path& path);

}  // namespace engine

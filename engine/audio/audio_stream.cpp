// AudioStream construction and the file loader that picks a decoder by the
// file's first bytes (never by its extension, which packaging may change).
#include "engine/audio/audio_stream.h"

#include <cassert>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/audio/audio_decoders.h"
#include "engine/core/print.h"

namespace engine {

AudioStream::AudioStream(std::vector<std::int16_t> samples, int channels, int sample_rate)
    : samples_(std::move(samples)), channels_(channels), sample_rate_(sample_rate) {
  assert((channels == 1 || channels == 2) && "an audio stream is mono or stereo");
  assert(sample_rate > 0 && "an audio stream needs a positive sample rate");
  assert(samples_.size() % static_cast<std::size_t>(channels) == 0 && "samples must fill whole frames");
}

std::shared_ptr<AudioStream> make_audio_stream(std::vector<std::int16_t> samples, int channels, int rate) {
  return std::make_shared<AudioStream>(std::move(samples), channels, rate);
}

std::shared_ptr<const AudioStream> load_audio_stream(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    print_parts("Cannot open audio file: ", path.string());
    return nullptr;
  }
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) {
    print_parts("Cannot read audio file: ", path.string());
    return nullptr;
  }

  std::string error;
  std::shared_ptr<AudioStream> stream;
  const std::string_view view(bytes);
  if (view.size() >= 12 && view.substr(0, 4) == "RIFF" && view.substr(8, 4) == "WAVE") {
    stream = audio_detail::decode_wav(view, &error);
  } else if (view.size() >= 4 && view.substr(0, 4) == "OggS") {
    stream = audio_detail::decode_ogg(view, &error);
  } else {
    error = "neither WAV nor Ogg Vorbis";
  }
  if (!stream) {
    print_parts("Bad audio file: ", path.string(), " (", error, ")");
    return nullptr;
  }
  return stream;
}

}  // namespace engine

// AudioStream construction and the file loader that picks a decoder by the
// file's first bytes (never by its extension, which packaging may change).
#include "engine/audio/audio_stream.h"

#include <cassert>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/audio/audio_decoders.h"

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

namespace {

// The stream in the bytes, by their first bytes, or what is wrong with them.
Result<std::shared_ptr<AudioStream>> decode(std::string_view bytes) {
  if (bytes.size() >= 12 && bytes.substr(0, 4) == "RIFF" && bytes.substr(8, 4) == "WAVE")
    return audio_detail::decode_wav(bytes);
  if (bytes.size() >= 4 && bytes.substr(0, 4) == "OggS")
    return audio_detail::decode_ogg(bytes);
  return fail("neither WAV nor Ogg Vorbis");
}

}  // namespace

Result<std::shared_ptr<const AudioStream>> load_audio_stream(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in)
    return fail("Cannot open audio file: " + path.string());
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad())
    return fail("Cannot read audio file: " + path.string());
  Result<std::shared_ptr<AudioStream>> stream = decode(bytes);
  if (!stream)
    return fail("Bad audio file: " + path.string() + " (" + stream.error().message() + ")");
  return std::shared_ptr<const AudioStream>(std::move(stream).value());
}

}  // namespace engine

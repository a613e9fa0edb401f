// save_wav: 16-bit PCM RIFF/WAVE output for the content tools. A looping
// stream gets a "smpl" chunk with one forward loop over the whole stream, the
// marker the reader (and most audio editors) take as "loop this".
#include <fstream>
#include <string>

#include "engine/audio/audio_stream.h"

namespace engine {
namespace {

void put_u16(std::string& out, std::uint32_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>((v >> 8) & 0xFF));
}

void put_u32(std::string& out, std::uint32_t v) {
  put_u16(out, v & 0xFFFF);
  put_u16(out, v >> 16);
}

}  // namespace

Result<void> save_wav(const AudioStream& stream, const std::filesystem::path& path) {
  const auto channels = static_cast<std::uint32_t>(stream.channels());
  const auto rate = static_cast<std::uint32_t>(stream.sample_rate());
  const auto data_bytes = static_cast<std::uint32_t>(stream.samples().size() * 2);
  const std::uint32_t smpl_bytes = stream.loop ? 36 + 24 : 0;

  std::string out;
  out.reserve(44 + data_bytes + smpl_bytes + 8);
  out += "RIFF";
  put_u32(out, 4 + (8 + 16) + (8 + data_bytes) + (stream.loop ? 8 + smpl_bytes : 0));
  out += "WAVEfmt ";
  put_u32(out, 16);
  put_u16(out, 1);  // integer PCM
  put_u16(out, channels);
  put_u32(out, rate);
  put_u32(out, rate * channels * 2);
  put_u16(out, channels * 2);
  put_u16(out, 16);
  out += "data";
  put_u32(out, data_bytes);
  for (std::int16_t s : stream.samples())
    put_u16(out, static_cast<std::uint16_t>(s));

  if (stream.loop) {
    out += "smpl";
    put_u32(out, smpl_bytes);
    put_u32(out, 0);                   // manufacturer
    put_u32(out, 0);                   // product
    put_u32(out, 1000000000u / rate);  // sample period in nanoseconds
    put_u32(out, 60);                  // MIDI unity note
    put_u32(out, 0);                   // pitch fraction
    put_u32(out, 0);                   // SMPTE format
    put_u32(out, 0);                   // SMPTE offset
    put_u32(out, 1);                   // one loop
    put_u32(out, 0);                   // sampler data
    put_u32(out, 0);                   // cue point id
    put_u32(out, 0);                   // forward loop
    put_u32(out, 0);                   // first frame
    const std::size_t frames = stream.frame_count();
    put_u32(out, static_cast<std::uint32_t>(frames > 0 ? frames - 1 : 0));  // last frame, inclusive
    put_u32(out, 0);                                                        // fraction
    put_u32(out, 0);                                                        // play count: forever
  }

  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (file)
    file.write(out.data(), static_cast<std::streamsize>(out.size()));
  if (!file)
    return fail("Cannot write audio file: " + path.string());
  return {};
}

}  // namespace engine

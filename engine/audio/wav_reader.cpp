// The RIFF/WAVE reader: integer PCM of 8, 16, 24 or 32 bits and IEEE float of
// 32 or 64 bits (plain or WAVE_FORMAT_EXTENSIBLE), mono or stereo, converted
// to 16-bit samples. A "smpl" chunk with at least one loop marks the stream
// as looping. A data chunk that claims more bytes than the file holds is cut
// to what is there, as streaming recorders often leave the size unwritten.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>

#include "engine/audio/audio_decoders.h"

namespace engine::audio_detail {
namespace {

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatFloat = 3;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;

std::uint32_t read_u32(std::string_view b, std::size_t at) {
  const auto* p = reinterpret_cast<const unsigned char*>(b.data() + at);
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

std::uint16_t read_u16(std::string_view b, std::size_t at) {
  const auto* p = reinterpret_cast<const unsigned char*>(b.data() + at);
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

struct Format {
  std::uint16_t code = 0;
  int channels = 0;
  std::uint32_t rate = 0;
  int block_align = 0;
  int bits = 0;
};

Result<Format> parse_format(std::string_view chunk) {
  if (chunk.size() < 16)
    return fail("fmt chunk too short");
  Format f;
  f.code = read_u16(chunk, 0);
  f.channels = read_u16(chunk, 2);
  f.rate = read_u32(chunk, 4);
  f.block_align = read_u16(chunk, 12);
  f.bits = read_u16(chunk, 14);
  if (f.code == kFormatExtensible) {
    // The real format code leads the sub-format GUID.
    if (chunk.size() < 26)
      return fail("extensible fmt chunk too short");
    f.code = read_u16(chunk, 24);
  }
  return f;
}

// Whether this reader can decode the format, and why not.
Result<void> check_supported(const Format& f) {
  if (f.channels != 1 && f.channels != 2)
    return fail("unsupported channel count " + std::to_string(f.channels));
  if (f.rate == 0 || f.rate > 768000)
    return fail("bad sample rate " + std::to_string(f.rate));
  const bool pcm = f.code == kFormatPcm && (f.bits == 8 || f.bits == 16 || f.bits == 24 || f.bits == 32);
  const bool flt = f.code == kFormatFloat && (f.bits == 32 || f.bits == 64);
  if (!pcm && !flt) {
    return fail("unsupported encoding (format " + std::to_string(f.code) + ", " + std::to_string(f.bits) +
                " bits)");
  }
  if (f.block_align != f.channels * f.bits / 8)
    return fail("block size does not match the format");
  return {};
}

std::int16_t from_float(double v) {
  if (!(v == v))
    return 0;  // NaN
  v = std::clamp(v, -1.0, 1.0);
  return static_cast<std::int16_t>(std::lround(v * 32767.0));
}

// One sample at p in the given format as 16 bits; integer formats keep their top bits.
std::int16_t convert(const unsigned char* p, const Format& f) {
  if (f.code == kFormatFloat) {
    if (f.bits == 32) {
      float v;
      std::uint32_t u = p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
      std::memcpy(&v, &u, sizeof v);
      return from_float(v);
    }
    std::uint64_t u = 0;
    for (int i = 7; i >= 0; --i)
      u = (u << 8) | p[i];
    double v;
    std::memcpy(&v, &u, sizeof v);
    return from_float(v);
  }
  switch (f.bits) {
    case 8:
      return static_cast<std::int16_t>((p[0] - 128) * 256);  // 8-bit WAV is unsigned
    case 16:
      return static_cast<std::int16_t>(p[0] | (p[1] << 8));
    case 24:
      return static_cast<std::int16_t>(p[1] | (p[2] << 8));
    default:
      return static_cast<std::int16_t>(p[2] | (p[3] << 8));
  }
}

}  // namespace

Result<std::shared_ptr<AudioStream>> decode_wav(std::string_view bytes) {
  std::optional<std::string_view> fmt;
  std::optional<std::string_view> data;
  bool loops = false;

  std::size_t at = 12;
  while (at + 8 <= bytes.size()) {
    const std::string_view id = bytes.substr(at, 4);
    const std::size_t size = read_u32(bytes, at + 4);
    const std::size_t body = at + 8;
    const std::size_t available = bytes.size() - body;
    if (id == "data") {
      data = bytes.substr(body, std::min(size, available));
    } else if (size > available) {
      return fail("chunk '" + std::string(id) + "' runs past the end of the file");
    } else if (id == "fmt ") {
      fmt = bytes.substr(body, size);
    } else if (id == "smpl" && size >= 36) {
      loops = read_u32(bytes, body + 28) > 0;
    }
    if (size >= available)
      break;
    at = body + size + (size & 1);  // chunks are padded to an even length
  }

  if (!fmt)
    return fail("no fmt chunk");
  if (!data)
    return fail("no data chunk");
  const Result<Format> format = parse_format(*fmt);
  if (!format)
    return format.error();
  if (const Result<void> supported = check_supported(*format); !supported)
    return supported.error();

  const std::size_t sample_bytes = static_cast<std::size_t>(format->bits / 8);
  const std::size_t frames = data->size() / static_cast<std::size_t>(format->block_align);
  std::vector<std::int16_t> samples(frames * static_cast<std::size_t>(format->channels));
  const auto* p = reinterpret_cast<const unsigned char*>(data->data());
  for (std::size_t i = 0; i < samples.size(); ++i)
    samples[i] = convert(p + i * sample_bytes, *format);

  auto stream = make_audio_stream(std::move(samples), format->channels, static_cast<int>(format->rate));
  stream->loop = loops;
  return stream;
}

}  // namespace engine::audio_detail

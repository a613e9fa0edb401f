// Reading sound files: WAV bytes built here by hand (independently of the
// engine's writer), the committed Ogg Vorbis fixture, and files that must be
// refused with an error naming them and saying why, printing nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/audio/audio_stream.h"
#include "engine/core/file_io.h"
#include "engine/core/print.h"
#include "tests/support/file_text.h"
#include "tests/support/temp_dir.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Low byte first, as WAV stores its numbers. Bits above the 16th are dropped, and the braces build
// a string of exactly two characters, so u16(0) is two NUL bytes and not an empty string.
std::string u16(unsigned v) {
  return {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)};
}
// Low half first: 0x80000000 becomes 00 00 00 80.
std::string u32(unsigned v) {
  return u16(v & 0xFFFF) + u16(v >> 16);
}
// The size field holds the unpadded length, while an odd body is followed by one zero byte that
// the size leaves out: "abc" is written with size 3 but takes four bytes after the header.
std::string chunk(const std::string& id, const std::string& body) {
  return id + u32(static_cast<unsigned>(body.size())) + body + (body.size() % 2 ? std::string(1, '\0') : "");
}
// The plain 16-byte form, with the fields at offsets 0, 2, 4, 8, 12 and 14. Block size and byte
// rate are derived, so they agree with the rest: stereo 16-bit at 44100 gives 4 bytes a frame and
// 176400 a second.
std::string fmt_body(unsigned code, unsigned channels, unsigned rate, unsigned bits) {
  const unsigned align = channels * bits / 8;
  return u16(code) + u16(channels) + u32(rate) + u32(rate * align) + u16(align) + u16(bits);
}
// The RIFF size counts the "WAVE" tag and the chunks, but not the eight bytes before them.
std::string riff(const std::string& chunks) {
  return "RIFF" + u32(static_cast<unsigned>(4 + chunks.size())) + "WAVE" + chunks;
}
// Taking ints lets a table write a byte as 0xFF or as -1; both end up as the same byte.
std::string bytes(std::initializer_list<int> values) {
  std::string out;
  for (int v : values)
    out.push_back(static_cast<char>(v));
  return out;
}
// Copies the float's bytes in the machine's own order, which matches WAV only on a little-endian
// machine.
std::string f32(float v) {
  std::string out(4, '\0');
  std::memcpy(out.data(), &v, 4);
  return out;
}
std::string f64(double v) {
  std::string out(8, '\0');
  std::memcpy(out.data(), &v, 8);
  return out;
}

// Writes each case's bytes into the test's directory and reads them back through the engine's
// loader. The leading colons are needed because a plain "testing" in here finds engine::testing
// first.
class StreamLoadingTest : public ::testing::Test {
 protected:
  fs::path write(const std::string& name, const std::string& content) {
    const fs::path path = dir / name;
    // Binary mode keeps the bytes untranslated. The temporary stream is flushed and closed at the
    // end of this statement, so the file is complete before the path is returned.
    std::ofstream(path, std::ios::binary) << content;
    return path;
  }

  // The stream in the file; a file that cannot be read fails the test with its error.
  static std::shared_ptr<const AudioStream> load(const fs::path& path) {
    auto stream = load_audio_stream(path);
    // ADD_FAILURE, because the ASSERT macros cannot be used in a function that returns a value.
    // The test carries on with a null pointer, so callers have to check for it before using the
    // stream.
    if (!stream)
      ADD_FAILURE() << stream.error().message();
    return stream.value_or(nullptr);
  }

  const engine::testing::TempDir dir{"audio"};
};

TEST_F(StreamLoadingTest, WavEncodingsDecodeTo16Bit) {
  struct Case {
    const char* name;
    std::string file;
    int channels;
    int rate;
    std::vector<std::int16_t> samples;
  };
  // A 40-byte fmt body, longer than fmt_body can make. The real encoding is the u16(1) that starts
  // the last 16 bytes; the 14 bytes after it are filler, so the loader has to decide by that
  // number alone.
  const std::string ext_pcm16 = u16(0xFFFE) + u16(1) + u32(8000) + u32(16000) + u16(2) + u16(16) + u16(22) +
                                u16(16) + u32(4) + u16(1) + std::string(14, '\x10');
  // 8-bit input is unsigned around 0x80, so 0xFF gives 127 * 256 = 32512. 24 and 32-bit input
  // keeps its top 16 bits: 0x123456 becomes 0x1234. Floats are scaled by 32767, rounded and
  // clamped: 0.5 gives 16383.5 and so 16384, and 2.0 stays at 32767. In the last case the data
  // chunk is added outside riff(), so the RIFF size does not cover it either; of its six bytes,
  // one four-byte stereo frame is kept and the odd sample is dropped.
  const Case cases[] = {
      {"pcm8_mono",
       riff(chunk("fmt ", fmt_body(1, 1, 11025, 8)) + chunk("data", bytes({0x00, 0x80, 0xFF}))),
       1,
       11025,
       {-32768, 0, 32512}},
      {"pcm16_stereo",
       riff(chunk("fmt ", fmt_body(1, 2, 44100, 16)) +
            chunk("data", u16(1) + u16(0xFFFF) + u16(0x7FFF) + u16(0x8000))),
       2,
       44100,
       {1, -1, 32767, -32768}},
      {"pcm24",
       riff(chunk("fmt ", fmt_body(1, 1, 48000, 24)) + chunk("data", bytes({0x56, 0x34, 0x12, -1, -1, -1}))),
       1,
       48000,
       {0x1234, -1}},
      {"pcm32",
       riff(chunk("fmt ", fmt_body(1, 1, 8000, 32)) + chunk("data", u32(0x7FFFFFFF) + u32(0x80000000))),
       1,
       8000,
       {32767, -32768}},
      {"float32",
       riff(chunk("fmt ", fmt_body(3, 1, 22050, 32)) +
            chunk("data", f32(1.0f) + f32(-1.0f) + f32(0.5f) + f32(2.0f) + f32(0.0f))),
       1,
       22050,
       {32767, -32767, 16384, 32767, 0}},
      {"float64",
       riff(chunk("fmt ", fmt_body(3, 2, 44100, 64)) + chunk("data", f64(0.25) + f64(-0.25))),
       2,
       44100,
       {8192, -8192}},
      {"extensible_pcm16",
       riff(chunk("fmt ", ext_pcm16) + chunk("data", u16(100) + u16(0xFF9C))),
       1,
       8000,
       {100, -100}},
      // Unknown chunks are skipped, odd sizes with their padding byte, before and after fmt.
      {"odd_chunks",
       riff(chunk("LIST", "abc") + chunk("fmt ", fmt_body(1, 1, 8000, 16)) + chunk("fact", "xyzzy") +
            chunk("data", u16(7))),
       1,
       8000,
       {7}},
      // A data size left unwritten by a recorder: read what is there, in whole frames.
      {"data_size_too_large",
       riff(chunk("fmt ", fmt_body(1, 2, 8000, 16))) + "data" + u32(0xFFFFFFF0) + u16(1) + u16(2) + u16(3),
       2,
       8000,
       {1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PrintCapture capture;
    auto stream = load(write(std::string(c.name) + ".wav", c.file));
    ASSERT_NE(stream, nullptr);
    EXPECT_TRUE(capture.lines().empty());
    EXPECT_EQ(stream->channels(), c.channels);
    EXPECT_EQ(stream->sample_rate(), c.rate);
    EXPECT_EQ(stream->samples(), c.samples);
    EXPECT_FALSE(stream->loop);
  }
}

TEST_F(StreamLoadingTest, WavLengthAndLoopMarker) {
  // A 36-byte header and one 24-byte loop record. The number of loops is at offset 28, and it is
  // the only field set here.
  std::string smpl(36 + 24, '\0');
  const std::string one_loop = u32(1);
  std::copy(one_loop.begin(), one_loop.end(), smpl.begin() + 28);
  const std::string pcm(8000 * 2 * 2, '\0');  // 2 s of mono 16-bit at 8 kHz
  // The smpl chunk comes after the samples, so the loader has to go on reading chunks once it has
  // found data.
  auto looped = load(write(
      "loop.wav", riff(chunk("fmt ", fmt_body(1, 1, 8000, 16)) + chunk("data", pcm) + chunk("smpl", smpl))));
  ASSERT_NE(looped, nullptr);
  EXPECT_TRUE(looped->loop);
  EXPECT_EQ(looped->frame_count(), 16000u);
  EXPECT_DOUBLE_EQ(looped->length(), 2.0);

  // The header alone with a loop count of zero: having a smpl chunk does not by itself make a
  // stream loop.
  std::string no_loops(36, '\0');
  auto plain = load(write("plain.wav", riff(chunk("fmt ", fmt_body(1, 1, 8000, 16)) + chunk("data", pcm) +
                                            chunk("smpl", no_loops))));
  ASSERT_NE(plain, nullptr);
  EXPECT_FALSE(plain->loop);
}

TEST_F(StreamLoadingTest, BadFilesAreRefusedWithAnErrorNamingThemAndWhy) {
  const std::string fmt16 = chunk("fmt ", fmt_body(1, 1, 8000, 16));
  const std::string data = chunk("data", u16(1) + u16(2));
  std::string bad_align = fmt_body(1, 2, 8000, 16);
  // Offset 12 is the low byte of the block size, which should be 4 for 16-bit stereo.
  bad_align[12] = 3;
  // Each file has one thing wrong, and "why" is only a part of the expected message. A fmt chunk
  // that claims 400 bytes but has 16 is refused, unlike an oversized data chunk, which is read as
  // far as it goes. The last case has the Ogg signature, so it gets past the check for the file
  // type and fails as Vorbis.
  const struct {
    const char* name;
    std::string content;
    const char* why;
  } cases[] = {
      {"text.wav", "just some text, not a sound", "neither WAV nor Ogg Vorbis"},
      {"empty.wav", "", "neither WAV nor Ogg Vorbis"},
      {"no_fmt.wav", riff(data), "no fmt chunk"},
      {"no_data.wav", riff(fmt16), "no data chunk"},
      {"short_fmt.wav", riff(chunk("fmt ", u16(1) + u16(1)) + data), "fmt chunk too short"},
      {"fmt_past_end.wav", riff("fmt " + u32(400) + fmt_body(1, 1, 8000, 16)),
       "chunk 'fmt ' runs past the end of the file"},
      {"three_channels.wav", riff(chunk("fmt ", fmt_body(1, 3, 8000, 16)) + data),
       "unsupported channel count 3"},
      {"twelve_bits.wav", riff(chunk("fmt ", fmt_body(1, 1, 8000, 12)) + data),
       "unsupported encoding (format 1, 12 bits)"},
      {"adpcm.wav", riff(chunk("fmt ", fmt_body(2, 1, 8000, 16)) + data), "unsupported encoding (format 2"},
      {"zero_rate.wav", riff(chunk("fmt ", fmt_body(1, 1, 0, 16)) + data), "bad sample rate 0"},
      {"bad_block_align.wav", riff(chunk("fmt ", bad_align) + data), "block size does not match"},
      {"not_vorbis.ogg", "OggS" + std::string(200, '\x01'), "not a readable Vorbis stream"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path path = write(c.name, c.content);
    PrintCapture capture;
    // Not through load(), which would report the expected error as a test failure.
    const auto stream = load_audio_stream(path);
    ASSERT_FALSE(stream.ok());
    // rfind with position 0 can match only at the start, so this checks the message's prefix.
    EXPECT_EQ(stream.error().message().rfind("Bad audio file: " + path.string() + " (", 0), 0u)
        << stream.error().message();
    EXPECT_NE(stream.error().message().find(c.why), std::string::npos) << stream.error().message();
    EXPECT_TRUE(capture.lines().empty());
  }

  PrintCapture capture;
  const auto missing = load_audio_stream(dir / "missing.ogg");
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error().message(), "Cannot open audio file: " + (dir / "missing.ogg").string());
  EXPECT_TRUE(capture.lines().empty());
}

TEST_F(StreamLoadingTest, OggVorbisFixture) {
  // Half a second of stereo at 22.05 kHz: 440 Hz left, 660 Hz right, peak 12000,
  // tagged LOOPSTART=0 (made with `oggenc -q 0 -c LOOPSTART=0` from a synthesised WAV).
  auto stream = load(fs::path(DRIFT_TEST_FIXTURES) / "tone_stereo_loop.ogg");
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(stream->channels(), 2);
  EXPECT_EQ(stream->sample_rate(), 22050);
  EXPECT_EQ(stream->frame_count(), 11025u);
  EXPECT_TRUE(stream->loop);

  int peak_left = 0;
  int peak_right = 0;
  int left_crossings = 0;
  const auto& s = stream->samples();
  // Samples are interleaved, left at i and right at i + 1, and i + 2 is the next left one. The
  // bound keeps that look ahead inside the data, at the cost of leaving the last frame out of the
  // peaks. Adding to i, not subtracting from the size, avoids unsigned wrap-around on an empty
  // stream.
  for (std::size_t i = 0; i + 2 < s.size(); i += 2) {
    peak_left = std::max(peak_left, std::abs(static_cast<int>(s[i])));
    peak_right = std::max(peak_right, std::abs(static_cast<int>(s[i + 1])));
    // Zero counts as positive, so a wave that lands on zero while changing sign is counted once.
    if ((s[i] < 0) != (s[i + 2] < 0))
      ++left_crossings;
  }
  // Wide limits, because Vorbis is lossy and does not give the exact peak back.
  EXPECT_NEAR(peak_left, 12000, 1500);
  EXPECT_NEAR(peak_right, 12000, 1500);
  EXPECT_NEAR(left_crossings, 440, 20);  // 440 Hz for 0.5 s crosses zero about 440 times
}

TEST_F(StreamLoadingTest, SavedWavReadsBackTheSame) {
  // Three stereo frames that include both 16-bit extremes, so any scaling or clipping on the way
  // out or back would show.
  auto stream = make_audio_stream({0, 1000, -1000, 32767, -32768, 5}, 2, 32000);
  stream->loop = true;
  const fs::path a = dir / "a.wav";
  const fs::path b = dir / "b.wav";
  ASSERT_TRUE(save_wav(*stream, a).ok());
  ASSERT_TRUE(save_wav(*stream, b).ok());
  EXPECT_EQ(testing::file_text(a), testing::file_text(b));  // the content build must be reproducible

  auto back = load(a);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->samples(), stream->samples());
  EXPECT_EQ(back->channels(), 2);
  EXPECT_EQ(back->sample_rate(), 32000);
  EXPECT_TRUE(back->loop);

  // Saved over the looping file, so this also fails if the earlier loop marker survives.
  stream->loop = false;
  ASSERT_TRUE(save_wav(*stream, a).ok());
  auto plain = load(a);
  ASSERT_NE(plain, nullptr);
  EXPECT_FALSE(plain->loop);

  PrintCapture capture;
  // The parent directory does not exist, so opening the file fails whatever rights the test runs
  // with.
  const fs::path unwritable = dir / "no_such_dir" / "c.wav";
  const Result<void> saved = save_wav(*stream, unwritable);
  ASSERT_FALSE(saved.ok());
  EXPECT_EQ(saved.error().message(), "Cannot write audio file: " + unwritable.string());
  EXPECT_TRUE(capture.lines().empty());
}

}  // namespace
}  // namespace engine

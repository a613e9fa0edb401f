// The Ogg Vorbis reader on stb_vorbis (Debian's libstb ships it compiled, so
// only its declarations are included here). Decodes the whole stream to
// 16-bit samples; five- or six-channel files are mixed down to stereo by
// stb_vorbis. Loop tags in the comments (LOOP=1/true, or any LOOPSTART) mark
// the stream as looping, the convention of most game audio tools.
#include <algorithm>
#include <cctype>
#include <climits>
#include <string>
#include <vector>

#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

#include "engine/audio/audio_decoders.h"

namespace engine::audio_detail {
namespace {

std::string upper(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

bool comments_ask_for_loop(stb_vorbis* v) {
  const stb_vorbis_comment comments = stb_vorbis_get_comment(v);
  for (int i = 0; i < comments.comment_list_length; ++i) {
    const std::string entry = upper(comments.comment_list[i] ? comments.comment_list[i] : "");
    if (entry.rfind("LOOPSTART=", 0) == 0 || entry == "LOOP=1" || entry == "LOOP=TRUE")
      return true;
  }
  return false;
}

}  // namespace

Result<std::shared_ptr<AudioStream>> decode_ogg(std::string_view bytes) {
  if (bytes.size() > static_cast<std::size_t>(INT_MAX))
    return fail("file too large");
  int open_error = 0;
  stb_vorbis* v = stb_vorbis_open_memory(reinterpret_cast<const unsigned char*>(bytes.data()),
                                         static_cast<int>(bytes.size()), &open_error, nullptr);
  if (!v)
    return fail("not a readable Vorbis stream (stb_vorbis error " + std::to_string(open_error) + ")");
  const stb_vorbis_info info = stb_vorbis_get_info(v);
  if (info.channels < 1 || info.sample_rate == 0 || info.sample_rate > 768000) {
    stb_vorbis_close(v);
    return fail("bad channel count or sample rate");
  }
  const int channels = std::min(info.channels, 2);

  std::vector<std::int16_t> samples;
  samples.reserve(static_cast<std::size_t>(stb_vorbis_stream_length_in_samples(v)) * channels);
  std::vector<short> chunk(4096 * static_cast<std::size_t>(channels));
  for (;;) {
    const int frames =
        stb_vorbis_get_samples_short_interleaved(v, channels, chunk.data(), static_cast<int>(chunk.size()));
    if (frames <= 0)
      break;
    samples.insert(samples.end(), chunk.begin(), chunk.begin() + frames * channels);
  }
  const bool loops = comments_ask_for_loop(v);
  stb_vorbis_close(v);

  auto stream = make_audio_stream(std::move(samples), channels, static_cast<int>(info.sample_rate));
  stream->loop = loops;
  return stream;
}

}  // namespace engine::audio_detail

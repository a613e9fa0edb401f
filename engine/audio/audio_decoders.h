// The decoders behind load_audio_stream (internal to engine/audio). Each takes
// the whole file and gives the stream, or an error saying what is wrong with
// the bytes; load_audio_stream puts the file's name in front.
#pragma once

#include <memory>
#include <string_view>

#include "engine/audio/audio_stream.h"
#include "engine/core/result.h"

namespace engine::audio_detail {

// RIFF/WAVE bytes to a stream.
Result<std::shared_ptr<AudioStream>> decode_wav(std::string_view bytes);
// Ogg Vorbis bytes to a stream; more than two channels are mixed down to stereo.
Result<std::shared_ptr<AudioStream>> decode_ogg(std::string_view bytes);

}  // namespace engine::audio_detail

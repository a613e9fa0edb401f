// The decoders behind load_audio_stream (internal to engine/audio). Each takes
// the whole file and, on bad data, returns nullptr with the reason in *error
// so the loader prints a single line naming the file.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/audio/audio_stream.h"

namespace engine::audio_detail {

// RIFF/WAVE bytes to a stream.
std::shared_ptr<AudioStream> decode_wav(std::string_view bytes, std::string* error);
// Ogg Vorbis bytes to a stream; more than two channels are mixed down to stereo.
std::shared_ptr<AudioStream> decode_ogg(std::string_view bytes, std::string* error);

}  // namespace engine::audio_detail

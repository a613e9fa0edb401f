// The game's sound set: the table of names and packaged paths (the order of
// data/sounds.res, which numbers the game's players), the synthesis of each
// sound, and the pipeline stage that writes them all into the content
// folder. Needs engine/audio (streams and WAV writing) and engine/notation.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio_stream.h"

namespace drift::tools {

struct SoundEntry {
  std::string name;  // as the game plays it: "collision_sounds_7"
  std::string path;  // packaged path: "sounds/collision_sounds_7.wav"
};

// Every sound in table order: mouse_click, shockwave_1..3,
// collision_sounds_1..12, movement_1, movement_2.
const std::vector<SoundEntry>& sound_table();

// The text of data/sounds.res: the table as a dictionary in value notation.
std::string sound_table_notation();

// The named sound as a 16-bit mono stream at 44100 Hz (looping for the
// movement sounds); nullptr for a name not in the table.
std::shared_ptr<engine::AudioStream> synthesise_sound(std::string_view name);

// Writes every sound to <content_dir>/sounds/<name>.wav and the table to
// <content_dir>/data/sounds.res. False after one printed line naming what
// could not be written.
bool build_sounds(const std::filesystem::path& content_dir);

}  // namespace drift::tools

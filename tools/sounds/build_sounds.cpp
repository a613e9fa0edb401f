// The sound table and the pipeline stage. Names map to recipes by their
// prefix and number, so the table is the one list of what exists.
#include "tools/sounds/build_sounds.h"

#include <charconv>
#include <system_error>

#include "engine/core/file_io.h"
#include "engine/core/log.h"
#include "engine/core/print.h"
#include "engine/notation/notation.h"
#include "tools/sounds/recipes.h"

namespace drift::tools {
namespace {

// Generates the names of the sounds, renders each to audio and writes the results to disk.
// build_sounds walks the table, passes each name to synthesise_sound, saves the stream at the
// entry's path, then writes the table as text. The prefixes and counts serve both to build names
// and to parse them back, so the two directions stay in step.
constexpr std::string_view kShockwave = "shockwave_";
constexpr std::string_view kKnock = "collision_sounds_";
constexpr std::string_view kMovement = "movement_";

std::vector<SoundEntry> make_table() {
  std::vector<std::string> names{"mouse_click"};
  for (int i = 1; i <= kShockwaveCount; ++i)
    names.push_back(std::string(kShockwave) + std::to_string(i));
  for (int i = 1; i <= kKnockCount; ++i)
    names.push_back(std::string(kKnock) + std::to_string(i));
  for (int i = 1; i <= kMovementCount; ++i)
    names.push_back(std::string(kMovement) + std::to_string(i));
  std::vector<SoundEntry> table;
  for (std::string& name : names) {
    // Built before the push below moves name away; swapping the two would leave the path without
    // its name.
    std::string path = "sounds/" + name + ".wav";
    table.push_back({std::move(name), std::move(path)});
  }
  return table;
}

// The variant number after a prefix, or 0 when the name has another form.
int variant_of(std::string_view name, std::string_view prefix, int count) {
  if (!name.starts_with(prefix))
    return 0;
  const std::string_view digits = name.substr(prefix.size());
  int variant = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), variant);
  // from_chars stops at the first non-digit and accepts leading zeros, so "movement_1x" and
  // "movement_01" need these checks. Missing digits or an int overflow set error. A minus sign
  // parses, but the range test below turns "-1" into 0.
  if (error != std::errc() || end != digits.data() + digits.size() || digits.starts_with('0'))
    return 0;
  return variant >= 1 && variant <= count ? variant : 0;
}

}  // namespace

const std::vector<SoundEntry>& sound_table() {
  // Built on the first call and kept until exit, so callers may hold the reference.
  static const std::vector<SoundEntry> table = make_table();
  return table;
}

std::string sound_table_notation() {
  engine::Dictionary dictionary;
  for (const SoundEntry& entry : sound_table())
    dictionary.set(entry.name, entry.path);
  return engine::to_notation(dictionary);
}

std::shared_ptr<engine::AudioStream> synthesise_sound(std::string_view name) {
  Signal signal;
  bool loop = false;
  // A variant of 0 counts as false, so a failed match falls through to the next prefix. A nonzero
  // one is already within the range the recipes assert.
  if (name == "mouse_click") {
    signal = make_click();
  } else if (const int shockwave = variant_of(name, kShockwave, kShockwaveCount)) {
    signal = make_shockwave(shockwave);
  } else if (const int knock = variant_of(name, kKnock, kKnockCount)) {
    signal = make_knock(knock);
  } else if (const int movement = variant_of(name, kMovement, kMovementCount)) {
    signal = make_movement(movement);
    loop = true;
  } else {
    return nullptr;
  }
  auto stream = engine::make_audio_stream(to_pcm16(signal), 1, kSoundRate);
  stream->loop = loop;
  return stream;
}

bool build_sounds(const std::filesystem::path& content_dir) {
  const std::filesystem::path sounds_dir = content_dir / "sounds";
  const std::filesystem::path data_dir = content_dir / "data";
  for (const auto& dir : {sounds_dir, data_dir}) {
    // An existing folder sets no error, so repeated runs pass.
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    if (error) {
      engine::log_error("tools", "Cannot create sound folder: ", dir.string(), " (", error.message(), ")");
      return false;
    }
  }
  for (const SoundEntry& entry : sound_table()) {
    // The stream is dereferenced without a null check: a name added to make_table must also have a
    // branch in synthesise_sound.
    if (!engine::ok_or_log(engine::save_wav(*synthesise_sound(entry.name), content_dir / entry.path),
                           "tools"))
      return false;
  }
  // Comes last, so a failed WAV returns before sounds.res is touched, though WAVs already saved
  // stay on disk.
  if (!engine::ok_or_log(engine::write_text_file_atomic(data_dir / "sounds.res", sound_table_notation()),
                         "tools"))
    return false;
  engine::print_parts("Sounds synthesised: ", std::to_string(sound_table().size()), " into ",
                      sounds_dir.string());
  return true;
}

}  // namespace drift::tools

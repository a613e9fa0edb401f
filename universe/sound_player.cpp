/*
 * Turns a table of sound names into one stream player each and steers those players by name.
 * initPlayer rereads the table through initSounds, replaces the players under the world node and
 * records them in streamPlayers, where the other calls look them up. The world owns the players
 * and the map only borrows them, so an entry goes when its player leaves the tree. A name without
 * an entry does nothing, or gives a fallback value.
 */
#include "universe/sound_player.h"

#include <filesystem>
#include <vector>

#include "engine/assets/packaged_path.h"
#include "engine/audio/audio_stream.h"
#include "engine/audio/audio_stream_player.h"
#include "engine/core/log.h"
#include "engine/core/print.h"
#include "engine/core/scene_tree.h"
#include "engine/notation/notation.h"

namespace drift {
namespace {
constexpr std::string_view kClick = "mouse_click";
}

SoundPlayer::SoundPlayer() : engine::Node("SoundPlayer") {
  set_process_mode(engine::ProcessMode::Always);
}

void SoundPlayer::initSounds() {
  const std::filesystem::path path = engine::packaged_file("data/sounds.res");
  auto parsed = engine::read_notation_file(path);
  if (!parsed.ok() || !parsed->is_dictionary()) {
    engine::log_error(
        "game", parsed.ok() ? path.string() + ": expected a dictionary of sounds" : parsed.error().message());
    // Emptied on failure, so initPlayer makes no players rather than reusing an older table.
    sounds = engine::Dictionary();
    return;
  }
  sounds = std::move(parsed->as_dictionary());
  engine::print_parts("Sounds file loaded: ", std::filesystem::absolute(path).string());
}

void SoundPlayer::initPlayer() {
  initSounds();
  engine::Node* world = tree() ? tree()->root()->get_node_or_null("universe") : nullptr;
  if (!world) {
    engine::log_warning("game", "sound player: no world to hold the players");
    return;
  }
  // Players this world got from an earlier call give way to the new ones, so the names stay free.
  std::vector<engine::AudioStreamPlayer*> earlier;
  // Copied first because removing a player fires its tree_exiting handler, which erases from
  // streamPlayers and would upset a loop over the map itself.
  for (const auto& [name, p] : streamPlayers)
    earlier.push_back(p);
  for (engine::AudioStreamPlayer* p : earlier) {
    if (p->parent() == world)
      world->remove_child(p);
  }
  // Drops what the removals left behind, such as entries whose player has another parent.
  streamPlayers.clear();
  int counter = 1;
  for (const auto& [name, asset] : sounds) {
    auto owned = std::make_unique<engine::AudioStreamPlayer>("player_" + std::to_string(counter++));
    // A sound that cannot be read is named once; its player stays silent.
    if (asset.is_text()) {
      owned->set_stream(
          engine::value_or_log(engine::load_audio_stream(engine::packaged_file(asset.as_text())), "game"));
    } else {
      engine::log_error("game", "data/sounds.res: \"", name,
                        "\" does not name a sound file; it stays silent");
    }
    auto* added = static_cast<engine::AudioStreamPlayer*>(world->add_child(std::move(owned)));
    streamPlayers[name] = added;
    // The players leave with their world; forget them then so no call reaches a freed player.
    added->tree_exiting.connect(
        [this, name = name, added] {
          // The pointer is compared as well as the name: after a new initPlayer the name may
          // belong to a newer player, and an older one leaving late must not erase it.
          auto it = streamPlayers.find(name);
          if (it != streamPlayers.end() && it->second == added) {
            streamPlayers.erase(it);
          }
        },
        {}, lifetime());
  }
  engine::print("sound player initialized");
}

engine::AudioStreamPlayer* SoundPlayer::player(std::string_view sound) const {
  auto it = streamPlayers.find(sound);
  return it == streamPlayers.end() ? nullptr : it->second;
}

void SoundPlayer::play_se(std::string_view sound, double from, double volume) {
  if (auto* p = player(sound)) {
    p->play(from);
    p->set_volume_db(volume);
  }
}

bool SoundPlayer::is_playing(std::string_view sound) const {
  auto* p = player(sound);
  return p && p->playing();
}

// The fallback of -99 dB is an amplitude of about 0.00001, so a missing sound reads as practically
// silent.
double SoundPlayer::get_volume_db(std::string_view sound) const {
  auto* p = player(sound);
  return p ? p->volume_db() : -99.0;
}

void SoundPlayer::set_volume_db(double volume, std::string_view sound) {
  if (auto* p = player(sound)) {
    p->set_volume_db(volume);
  }
}

void SoundPlayer::stop(std::string_view sound) {
  if (auto* p = player(sound)) {
    p->stop();
  }
}

void SoundPlayer::pause(std::string_view sound) {
  if (auto* p = player(sound)) {
    p->set_stream_paused(true);
  }
}

void SoundPlayer::unpause(std::string_view sound) {
  if (auto* p = player(sound)) {
    p->set_stream_paused(false);
  }
}

// The click is spared so that a button which stops the other sounds can still be heard.
void SoundPlayer::stop_all() {
  for (auto& [name, p] : streamPlayers) {
    if (name != kClick) {
      p->stop();
    }
  }
}

void SoundPlayer::pause_all() {
  for (auto& [name, p] : streamPlayers) {
    if (name != kClick) {
      p->set_stream_paused(true);
    }
  }
}

// The click is included because pause() can halt it by name even though pause_all() passes it
// over.
void SoundPlayer::unpause_all() {
  for (auto& [name, p] : streamPlayers) {
    p->set_stream_paused(false);
  }
}

}  // namespace drift

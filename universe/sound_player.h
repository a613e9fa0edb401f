// SoundPlayer: the singleton that plays the game's sound effects by name.
// Each world start reads the sound table again and makes one player per
// sound under the world root, so a sound started again restarts on its own
// player instead of doubling up. A name without a player is never an error.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "engine/core/node.h"
#include "engine/notation/value.h"

namespace engine {
class AudioStreamPlayer;
}

namespace drift {

class SoundPlayer : public engine::Node {
 public:
  SoundPlayer();

  engine::Dictionary sounds;
  std::map<std::string, engine::AudioStreamPlayer*, std::less<>> streamPlayers;

  // Reads the table and makes a fresh player per sound under the world root.
  void initPlayer();
  // Reads data/sounds.res into `sounds`.
  void initSounds();

  void play_se(std::string_view sound, double from, double volume);
  bool is_playing(std::string_view sound) const;
  double get_volume_db(std::string_view sound) const;
  void set_volume_db(double volume, std::string_view sound);
  void stop(std::string_view sound);
  void pause(std::string_view sound);
  void unpause(std::string_view sound);
  // Every player but the button click's.
  void stop_all();
  void pause_all();
  // Every player, the button click's included.
  void unpause_all();

 private:
  engine::AudioStreamPlayer* player(std::string_view sound) const;
};

}  // namespace drift

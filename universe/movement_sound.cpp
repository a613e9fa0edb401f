// The movement sound: a piece that is pushed or turned asks for it; the
// world fades it in from -50 dB to the piece's level, raises it for a louder
// piece, holds it while requests keep coming and fades it out 35 ticks after
// the last one, stopping both sounds once they fall below -50 dB.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/random.h"

#include "engine/core/print.h"
#include "engine/core/scene_tree.h"
#include "universe/names.h"
#include "universe/sound_player.h"
#include "universe/universe.h"

namespace drift {
namespace {

// The volume both sounds start at and the floor below which the fade-out stops them.
constexpr double kStartDb = -50.0;
constexpr double kFadeInStepDb = 2.0;
constexpr double kFadeOutStepDb = 0.25;
// A louder piece raises a playing sound only when it asks for more than this above the saved level.
constexpr double kRaiseMarginDb = 1.0;
// Start offsets are whole tenths of a second up to 5.5 s.
constexpr std::int64_t kLastOffsetTenth = 55;

constexpr double kContinentDb = 5.0;
constexpr double kFragmentDb = 0.0;
constexpr double kIslandDb = -5.0;
constexpr double kGreenlandDb = -2.0;

// Heavy pieces move slowly; they sound at a tenth of the speed light ones need.
double speed_threshold(double mass) {
  return mass > 1.0 ? 0.001 : 0.01;
}

}  // namespace

SoundPlayer* Universe::sound_player() const {
  return tree() ? tree()->root()->get_node_as<SoundPlayer>("SoundPlayer") : nullptr;
}

double Universe::movement_level(std::string_view piece_name) {
  // The tests run in this order and a later match wins.
  double level = kFragmentDb;
  if (is_continent(piece_name))
    level = kContinentDb;
  if (contains(piece_name, kFragmentInfix))
    level = kFragmentDb;
  if (is_island(piece_name))
    level = kIslandDb;
  if (piece_name == "greenland")
    level = kGreenlandDb;
  return level;
}

void Universe::playMovementSound(const std::string& fragment_name, std::optional<double> current_speed,
                                 double mass, bool is_rotation) {
  if (!current_speed)
    return;
  if (!(*current_speed > speed_threshold(mass) || is_rotation))
    return;
  SoundPlayer* sounds = sound_player();
  if (!sounds)
    return;
  const double level = movement_level(fragment_name);
  movement_fadeout_delay = kMovementFadeoutDelay;
  if (!sounds->is_playing(movement_sound)) {
    movement_sound_volume = level;
    target_movement_volume = level;
    current_movement_volume = kStartDb;
    movement_initiated = true;
    engine::Random offsets = randomGenerator();
    const double first = static_cast<double>(offsets.randi_range(0, kLastOffsetTenth)) / 10.0;
    const double second = static_cast<double>(offsets.randi_range(0, kLastOffsetTenth)) / 10.0;
    engine::print_parts("Playing movement: ", kStartDb, " ,", name(), ",saved volume ", level);
    sounds->play_se(movement_sound, first, kStartDb);
    sounds->play_se(movement_sound_additional, second, kStartDb);
    return;
  }
  if (level > movement_sound_volume + kRaiseMarginDb) {
    movement_sound_volume = level;
    target_movement_volume = level;
    current_movement_volume = sounds->get_volume_db(movement_sound);
    movement_initiated = true;
    engine::print_parts("Volume increased: : ", level, " ,", name(), ",saved volume ", movement_sound_volume);
  }
}

void Universe::fade_out_movement_sound() {
  SoundPlayer* sounds = sound_player();
  if (!sounds || !sounds->is_playing(movement_sound))
    return;
  if (movement_fadeout_delay > 0) {
    --movement_fadeout_delay;
    return;
  }
  const double volume = sounds->get_volume_db(movement_sound) - kFadeOutStepDb;
  sounds->set_volume_db(volume, movement_sound);
  sounds->set_volume_db(volume, movement_sound_additional);
  movement_sound_volume = volume;
  if (volume < kStartDb) {
    sounds->stop(movement_sound);
    sounds->stop(movement_sound_additional);
    movement_sound_volume = kMovementSilentDb;
  }
}

void Universe::fade_in_movement_sound() {
  if (!movement_initiated || !current_movement_volume || !target_movement_volume)
    return;
  *current_movement_volume += kFadeInStepDb;
  if (SoundPlayer* sounds = sound_player()) {
    sounds->set_volume_db(*current_movement_volume, movement_sound);
    sounds->set_volume_db(*current_movement_volume, movement_sound_additional);
  }
  if (*current_movement_volume >= *target_movement_volume) {
    current_movement_volume.reset();
    target_movement_volume.reset();
    movement_initiated = false;
  }
}

}  // namespace drift

// The game's sound recipes: each returns a finished signal (levels set,
// ends faded) ready for to_pcm16. Variants are numbered as in the sound
// names. Needs tools/sounds/synth.h.
#pragma once

#include "tools/sounds/synth.h"

namespace drift::tools {

inline constexpr int kShockwaveCount = 3;
inline constexpr int kKnockCount = 12;
inline constexpr int kMovementCount = 2;

// "mouse_click": a soft wooden tick for buttons, 40 ms.
Signal make_click();
// "shockwave_<variant>", 1 to 3: the boom of a piece snapping into place.
Signal make_shockwave(int variant);
// "collision_sounds_<variant>", 1 to 12: rock knocking on rock.
Signal make_knock(int variant);
// "movement_<variant>", 1 or 2: a seamless loop of rock grinding over the globe.
Signal make_movement(int variant);

}  // namespace drift::tools

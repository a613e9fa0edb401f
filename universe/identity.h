// Who the game is to the engine: the window title, the folder its save files
// live in under the user data root, and the name saved scenes carry as their
// generator. The game and its tools set it first thing.
#pragma once

#include "engine/core/context.h"

namespace drift {

inline engine::AppIdentity game_identity() {
  return {"Continental Drift", "continental-drift"};
}

}  // namespace drift

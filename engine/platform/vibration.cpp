// Vibration requests: recorded for tests, passed on to gamepads as rumble.
#include "engine/platform/vibration.h"

#include <string>

#include "engine/core/context.h"
#include "engine/core/log.h"
#include "engine/platform/gamepads.h"

namespace engine {
namespace {

// Kept in the engine context, so a test starts with an empty record.
std::vector<int>& record() {
  return engine_context().vibration_record;
}

}  // namespace

void vibrate_handheld(int milliseconds) {
  if (milliseconds < 0) {
    log_warning("platform", "vibrate_handheld: negative duration ", std::to_string(milliseconds),
                " ms ignored");
    return;
  }
  record().push_back(milliseconds);
  // No pad is open unless a window is up, so headless runs stop at the record.
  gamepads::rumble(milliseconds);
}

const std::vector<int>& vibration_record() {
  return record();
}

void clear_vibration_record() {
  record().clear();
}

}  // namespace engine

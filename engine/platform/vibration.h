// Handheld vibration. Every request is written to a record that tests read
// instead of feeling a phone buzz; when a window is up, connected gamepads
// rumble for the same time. On a desktop without a pad nothing else happens.
#pragma once

#include <vector>

namespace engine {

// Vibrates the device (or rumbles the gamepads) for the given time.
void vibrate_handheld(int milliseconds);

// Every duration asked of vibrate_handheld, oldest first.
const std::vector<int>& vibration_record();

// Forgets the recorded requests.
void clear_vibration_record();

}  // namespace engine

// The gamepads the window has opened, kept apart from the window so that
// vibration can rumble them without knowing about windows. Internal to the
// platform layer; SDL stays in the .cpp.
#pragma once

namespace engine::gamepads {

// Opens the pad SDL announced at this device index; returns false when it cannot.
bool open(int device_index);

// Closes the pad with this SDL instance id (it was unplugged).
void close(int instance_id);

// Closes every open pad (the window is going away).
void close_all();

// How many pads are open now.
int count();

// Rumbles every open pad for the given time.
void rumble(int milliseconds);

}  // namespace engine::gamepads

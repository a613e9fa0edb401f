// The device as the game sees it: the operating system's name (which the
// --platform option can stand in for), whether a touch screen is there, and
// the user data directory where the save files live (which --user-dir can
// replace). Needs only the standard library; no window is required.
#pragma once

#include <filesystem>
#include <string>

namespace engine {

// The operating system's name: "Linux", "Windows", "macOS"… from the build, or the override.
std::string os_name();

// Makes os_name() answer `name` ("Linux", "Android", "iOS"…); an empty name clears the override.
void set_os_name_override(std::string name);

// True when the game runs as on a phone (os_name() is "Android" or "iOS").
bool is_touchscreen_available();

// Where save files go; created with its parents when missing.
std::filesystem::path user_data_dir();

// Replaces the user data directory (a relative path is taken from the current directory); empty clears.
void set_user_data_dir(std::filesystem::path dir);

}  // namespace engine

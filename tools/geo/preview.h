// A picture for reviewing the geography by eye: the Earth image, dimmed,
// with every body's top surface drawn over it in its own tint, in the
// image's own longitude/latitude layout. Needs stb and the geography stage.
#pragma once

#include <filesystem>

namespace drift::tools {

// Where the Debian package puts the 2048 × 1024 Earth image.
inline constexpr const char* kEarthImagePath = "/usr/share/xplanet/images/earth.jpg";

// Builds the geography from the land file and writes the PNG; false after one line naming what failed.
bool write_geography_preview(const std::filesystem::path& land_file, const std::filesystem::path& png);

}  // namespace drift::tools

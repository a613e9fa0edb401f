// A picture for reviewing the geography by eye: the Earth image, dimmed,
// with every body's top surface drawn over it in its own tint, in the
// image's own longitude/latitude layout. Needs stb_image, the geography
// stage and engine/scene's Texture and PNG writer.
#pragma once

#include <filesystem>
#include <memory>

#include "engine/scene/texture.h"

namespace drift::tools {

// Where the Debian package puts the 2048 × 1024 Earth image.
inline constexpr const char* kEarthImagePath = "/usr/share/xplanet/images/earth.jpg";

struct Geography;

// The picture, 2048 × 1024: the dimmed Earth image (plain blue after a printed
// line when it is missing) with each body's top surface tinted over it.
std::shared_ptr<const engine::Texture> draw_geography_preview(const Geography& geography);

// Builds the geography from the land file and writes the PNG; false after one line naming what failed.
bool write_geography_preview(const std::filesystem::path& land_file, const std::filesystem::path& png);

}  // namespace drift::tools

// What the tests read: the textures the build made into the generated
// folder, the Earth image and the real land mask, each read once per test
// process, with helpers to find a place's pixel.
#pragma once

#include <memory>
#include <string>

#include "engine/scene/texture.h"
#include "tools/textures/land_raster.h"

namespace drift::tools {

// generated_dir()/name as the build made it; fails the test when it cannot be read.
const engine::Texture& built_texture(const std::string& name);

// The Earth image the textures were made from.
const engine::Texture& earth_image();

// Natural Earth land at the Earth image's size.
const LandMask& real_land_mask();

struct Pixel {
  int x = 0;
  int y = 0;
};

// The pixel whose area holds a place, in a picture of the given size.
Pixel pixel_at(LonLat place, int width, int height);

}  // namespace drift::tools

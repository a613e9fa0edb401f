// The ocean under the pieces: the Earth image with its land painted over
// as sea, so a slot a piece has left looks like open water. Land is what the
// mask says, plus the land-coloured rim just outside it where the image's
// coast and Natural Earth's disagree by a pixel or two. A painted pixel
// takes the colour of the sea nearby close to the coast, blending smoothly
// into a deep-ocean colour (the image's own open sea, with a little noise)
// further in. Every other pixel is left exactly as the image has it.
// Needs the land mask and the noise.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/textures/land_raster.h"

namespace drift::tools {

// A picture as RGBA bytes, top row first.
struct Rgba8Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;
};

// True when a pixel of the Earth image looks like open water (the blues of the
// sea, not green, brown, grey or the white of ice).
bool looks_like_sea(std::uint8_t r, std::uint8_t g, std::uint8_t b);

// The painted picture; the mask must have the image's size (a programmer error otherwise).
Rgba8Image paint_land_as_ocean(const Rgba8Image& earth, const LandMask& mask, std::uint64_t seed = 7);

}  // namespace drift::tools

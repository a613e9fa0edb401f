// PNG encoding of a Texture's pixels, for screenshots and images embedded in saved scenes.
// Same pixels, same bytes: saved scenes are compared byte for byte.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/scene/texture.h"

namespace engine {

// The texture as an 8-bit RGBA PNG; empty when encoding fails.
std::vector<std::uint8_t> encode_png(const Texture& texture);

}  // namespace engine

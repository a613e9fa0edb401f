// PNG files: a Texture's pixels as an 8-bit RGBA PNG, in memory (images
// embedded in saved scenes) or written to a file (screenshots, the textures
// made at build time, pictures for review). The one PNG writer: the same
// pixels give the same bytes, and saved scenes and the build's textures are
// compared byte for byte. Needs stb_image_write (compiled in here) and
// engine/core's Result.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "engine/core/result.h"
#include "engine/scene/texture.h"

namespace engine {

// The texture as an 8-bit RGBA PNG; empty when encoding fails.
std::vector<std::uint8_t> encode_png(const Texture& texture);

// Writes the texture as a PNG file, making missing parent folders. The file
// is written whole beside the target and then renamed over it, so a failed
// write leaves any old file as it was. Prints nothing; the error names the file.
Result<void> write_png(const std::filesystem::path& path, const Texture& texture);

}  // namespace engine

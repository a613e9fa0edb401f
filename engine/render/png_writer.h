// PNG writing for screenshots and baked textures, through stb_image_write.
// No GL: it takes a Texture's pixels as they are.
#pragma once

#include <filesystem>

#include "engine/scene/texture.h"

namespace engine {

// Writes the image as an 8-bit RGBA PNG, making missing parent folders;
// false after one printed line naming the file when it cannot.
bool write_png(const std::filesystem::path& path, const Texture& image);

}  // namespace engine

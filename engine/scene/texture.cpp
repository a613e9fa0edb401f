/*
 * Builds immutable textures from a file, from encoded bytes in memory or from ready pixels. load()
 * reads the file and passes its bytes to load_from_memory(), which decodes them, while
 * from_rgba8() only checks the size. Both ways end in the one constructor, which takes a fresh id,
 * so equal images loaded twice still count as two textures.
 */
#include "engine/scene/texture.h"

#include <cassert>
#include <optional>
#include <string>
#include <utility>

#include "engine/core/file_io.h"
#include "engine/scene/resource_id.h"

// File-local decoder: other layers (the glTF loader) may carry their own copy of stb_image.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO
#define STBI_FAILURE_USERMSG
#include <stb/stb_image.h>

namespace engine {

// Checks nothing itself: the factories must pass positive sizes and exactly width × height × 4
// bytes, which texel() relies on. It is public because make_shared has to call it.
Texture::Texture(Private, int width, int height, std::vector<std::uint8_t> pixels, std::string name,
                 bool srgb)
    : width_(width),
      height_(height),
      pixels_(std::move(pixels)),
      name_(std::move(name)),
      srgb_(srgb),
      id_(next_resource_id()) {}

Result<std::shared_ptr<const Texture>> Texture::load(const std::filesystem::path& path, bool srgb) {
  const Result<std::string> bytes = read_text_file(path);
  if (!bytes)
    return fail("Texture: cannot open " + path.string());
  return load_from_memory(std::span(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()),
                          path.string(), srgb);
}

Result<std::shared_ptr<const Texture>> Texture::load_from_memory(std::span<const std::uint8_t> bytes,
                                                                 std::string name, bool srgb) {
  // The decoder takes its length as an int, so a larger buffer is refused before the narrowing
  // cast below.
  if (bytes.empty() || bytes.size() > static_cast<std::size_t>(INT32_MAX))
    return fail("Texture: no image data in " + name);
  int w = 0, h = 0, channels = 0;
  // The last argument asks for four channels whatever the image holds; channels receives the
  // file's own count and is not used.
  stbi_uc* data = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels, 4);
  if (!data)
    return fail("Texture: cannot decode " + name + ": " + stbi_failure_reason());
  // Widened before multiplying, so large images do not overflow int. The copy lets the decoder's
  // buffer be freed at once.
  std::vector<std::uint8_t> pixels(data,
                                   data + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
  stbi_image_free(data);
  return std::make_shared<const Texture>(Private{}, w, h, std::move(pixels), std::move(name), srgb);
}

Result<std::shared_ptr<const Texture>> Texture::from_rgba8(int width, int height,
                                                           std::vector<std::uint8_t> pixels, std::string name,
                                                           bool srgb) {
  // The signs are tested first, since a negative int would become a huge size_t. A 2x3 image needs
  // 2 · 3 · 4 = 24 bytes.
  if (width <= 0 || height <= 0 ||
      pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
    return fail("Texture: " + name + " has " + std::to_string(pixels.size()) + " bytes, not " +
                std::to_string(width) + "x" + std::to_string(height) + " RGBA");
  }
  return std::make_shared<const Texture>(Private{}, width, height, std::move(pixels), std::move(name), srgb);
}

std::array<std::uint8_t, 4> Texture::texel(int x, int y) const {
  assert(x >= 0 && x < width_ && y >= 0 && y < height_ && "texel outside the image");
  // Rows are packed without padding: in an image 4 wide, pixel (1, 2) starts at byte (2 · 4 + 1) ·
  // 4 = 36.
  const auto i =
      (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)) * 4;
  return {pixels_[i], pixels_[i + 1], pixels_[i + 2], pixels_[i + 3]};
}

}  // namespace engine

#include "engine/scene/png_encode.h"

#include <string>
#include <string_view>
#include <system_error>

#include "engine/core/file_io.h"

// File-local encoder: the one PNG writer, for saved scenes, screenshots and textures alike.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb/stb_image_write.h>

namespace engine {
namespace {

void append(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(context);
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  out->insert(out->end(), bytes, bytes + size);
}

// Worded as the atomic writer words its own failures.
Error cannot_save(const std::filesystem::path& path, const std::string& why) {
  return fail("Cannot save " + path.string() + ": " + why);
}

}  // namespace

std::vector<std::uint8_t> encode_png(const Texture& texture) {
  std::vector<std::uint8_t> out;
  if (texture.width() <= 0 || texture.height() <= 0)
    return out;
  if (!stbi_write_png_to_func(append, &out, texture.width(), texture.height(), 4, texture.pixels().data(),
                              texture.width() * 4)) {
    out.clear();
  }
  return out;
}

Result<void> write_png(const std::filesystem::path& path, const Texture& texture) {
  const std::vector<std::uint8_t> png = encode_png(texture);
  if (png.empty())
    return cannot_save(path, "the image " + texture.name() + " cannot be encoded");
  std::error_code error;
  if (path.has_parent_path()) {
    std::filesystem::create_directories(path.parent_path(), error);
    if (error)
      return cannot_save(path, error.message());
  }
  // Written as every save is: whole, beside the target, then renamed over it.
  return write_text_file_atomic(path,
                                std::string_view(reinterpret_cast<const char*>(png.data()), png.size()));
}

}  // namespace engine

#include "engine/scene/png_encode.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>
#include <system_error>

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

Error cannot_write(const std::filesystem::path& path, const std::string& why) {
  return fail("Cannot write " + path.string() + ": " + why);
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
    return cannot_write(path, "the image " + texture.name() + " cannot be encoded");
  std::error_code error;
  if (path.has_parent_path()) {
    std::filesystem::create_directories(path.parent_path(), error);
    if (error)
      return cannot_write(path, error.message());
  }
  std::filesystem::path temporary = path;
  temporary += ".partial";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out)
      return cannot_write(path, std::strerror(errno));
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    out.close();
    if (!out) {
      const std::string why = std::strerror(errno);
      std::filesystem::remove(temporary, error);
      return cannot_write(path, why);
    }
  }
  std::filesystem::rename(temporary, path, error);
  if (error) {
    const std::string why = error.message();
    std::filesystem::remove(temporary, error);
    return cannot_write(path, why);
  }
  return {};
}

}  // namespace engine

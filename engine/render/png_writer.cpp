#include "engine/render/png_writer.h"

#include <fstream>
#include <system_error>
#include <vector>

#include "engine/core/print.h"

// File-local encoder: no other layer sees these symbols.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb/stb_image_write.h>

namespace engine {
namespace {

void append(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<unsigned char>*>(context);
  const auto* bytes = static_cast<const unsigned char*>(data);
  out->insert(out->end(), bytes, bytes + size);
}

}  // namespace

bool write_png(const std::filesystem::path& path, const Texture& image) {
  std::vector<unsigned char> encoded;
  if (!stbi_write_png_to_func(append, &encoded, image.width(), image.height(), 4, image.pixels().data(),
                              image.width() * 4)) {
    print_parts("PNG: cannot encode ", image.name(), " for ", path.string());
    return false;
  }
  std::error_code ec;
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(encoded.data()), static_cast<std::streamsize>(encoded.size()));
  out.close();
  if (!out) {
    print_parts("PNG: cannot write ", path.string());
    return false;
  }
  return true;
}

}  // namespace engine

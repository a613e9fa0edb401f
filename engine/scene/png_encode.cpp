#include "engine/scene/png_encode.h"

// File-local encoder: the one PNG writer, for saved scenes and screenshots alike.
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

}  // namespace engine

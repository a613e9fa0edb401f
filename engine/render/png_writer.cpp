/*
 * Encodes the image in memory first and then writes it out, so an encoding failure creates no
 * folder or file.
 */
#include "engine/render/png_writer.h"

#include <fstream>
#include <system_error>
#include <vector>

#include "engine/core/print.h"
#include "engine/scene/png_encode.h"

namespace engine {

bool write_png(const std::filesystem::path& path, const Texture& image) {
  const std::vector<std::uint8_t> encoded = encode_png(image);
  if (encoded.empty()) {
    print_parts("PNG: cannot encode ", image.name(), " for ", path.string());
    return false;
  }
  // A failure to make the folder shows up as a failed write below.
  std::error_code ec;
  if (path.has_parent_path())
    std::filesystem::create_directories(path.parent_path(), ec);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(encoded.data()), static_cast<std::streamsize>(encoded.size()));
  // Closing flushes, so a full disk is seen by the test that follows.
  out.close();
  if (!out) {
    print_parts("PNG: cannot write ", path.string());
    return false;
  }
  return true;
}

}  // namespace engine

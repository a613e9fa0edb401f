// Reading the Earth image and the land once and writing the three textures.
#include "tools/textures/make_textures.h"

#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include <stb_image_write.h>

#include "engine/assets/packaged_path.h"
#include "engine/core/file_io.h"
#include "engine/core/print.h"
#include "engine/scene/texture.h"
#include "tools/geo/geography.h"
#include "tools/geo/preview.h"
#include "tools/textures/cloud_texture.h"
#include "tools/textures/land_raster.h"
#include "tools/textures/ocean_texture.h"

namespace drift::tools {
namespace {

std::optional<std::string> read_bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in)
    return std::nullopt;
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad())
    return std::nullopt;
  return bytes;
}

bool write_png(const std::filesystem::path& path, int width, int height,
               const std::vector<std::uint8_t>& pixels) {
  std::string png;
  const auto append = [](void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                               static_cast<std::size_t>(size));
  };
  if (stbi_write_png_to_func(append, &png, width, height, 4, pixels.data(), width * 4) == 0) {
    engine::print_parts(path.string(), ": cannot be encoded");
    return false;
  }
  return engine::write_text_file_atomic(path, png);
}

}  // namespace

TextureOptions default_texture_options() {
  return {engine::generated_dir(), kEarthImagePath, default_land_source()};
}

bool make_textures(const TextureOptions& options) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(options.earth_image, error)) {
    engine::print_parts(options.earth_image.string(),
                        ": the Earth image is missing (Debian package xplanet-images); no textures made");
    return false;
  }
  const std::optional<std::string> earth_bytes = read_bytes(options.earth_image);
  const auto earth = earth_bytes ? engine::Texture::load(options.earth_image) : nullptr;
  if (!earth) {
    if (!earth_bytes)
      engine::print_parts(options.earth_image.string(), ": cannot be read; no textures made");
    return false;
  }
  const std::optional<LandMask> land = read_land_mask(options.land_file, earth->width(), earth->height());
  if (!land)
    return false;
  std::filesystem::create_directories(options.out_dir, error);
  if (error) {
    engine::print_parts(options.out_dir.string(), ": cannot be made: ", error.message());
    return false;
  }
  if (!engine::write_text_file_atomic(options.out_dir / "earth.jpg", *earth_bytes))
    return false;
  Rgba8Image ocean = paint_land_as_ocean({earth->width(), earth->height(), earth->pixels()}, *land);
  if (!write_png(options.out_dir / "ocean.png", ocean.width, ocean.height, ocean.pixels))
    return false;
  const CloudOptions clouds;
  return write_png(options.out_dir / "clouds.png", clouds.width, clouds.height, make_cloud_pixels(clouds));
}

}  // namespace drift::tools

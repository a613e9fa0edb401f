// Reading the Earth image and the land once and writing the three textures.
#include "tools/textures/make_textures.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <system_error>
#include <vector>

#include "engine/assets/packaged_path.h"
#include "engine/core/file_io.h"
#include "engine/core/log.h"
#include "engine/scene/png_encode.h"
#include "engine/scene/texture.h"
#include "tools/geo/geography.h"
#include "tools/geo/preview.h"
#include "tools/textures/cloud_texture.h"
#include "tools/textures/land_raster.h"
#include "tools/textures/ocean_texture.h"

namespace drift::tools {
namespace {

// RGBA pixels as a PNG file, written whole; false after one printed line.
bool save_png(const std::filesystem::path& path, int width, int height, std::vector<std::uint8_t> pixels) {
  // The pixel buffer is taken by value and moved into the texture, so a caller that is done with
  // its pixels can hand them over without a copy.
  const auto picture = engine::value_or_log(
      engine::Texture::from_rgba8(width, height, std::move(pixels), path.string()), "tools");
  return picture && engine::ok_or_log(engine::write_png(path, *picture), "tools");
}

}  // namespace

TextureOptions default_texture_options() {
  // Filled by position, so the order must follow the fields of TextureOptions: output folder,
  // Earth image, land file.
  return {engine::generated_dir(), kEarthImagePath, default_land_source()};
}

// All inputs are read and decoded before the output folder is touched, so a missing or unreadable
// one leaves earlier textures as they were. A failure while writing stops there and keeps the
// files already written.
bool make_textures(const TextureOptions& options) {
  std::error_code error;
  // The error_code overload reports a failed lookup as false instead of throwing, so it ends in
  // the same message as a missing file.
  if (!std::filesystem::is_regular_file(options.earth_image, error)) {
    engine::log_error("tools", options.earth_image.string(),
                      ": the Earth image is missing (Debian package xplanet-images); no textures made");
    return false;
  }
  const engine::Result<std::string> earth_bytes = engine::read_text_file(options.earth_image);
  if (!earth_bytes) {
    engine::log_error("tools", options.earth_image.string(), ": cannot be read; no textures made");
    return false;
  }
  // Decoded from the bytes just read, which earth.jpg is a copy of.
  const auto earth = engine::value_or_log(
      engine::Texture::load_from_memory(
          std::span(reinterpret_cast<const std::uint8_t*>(earth_bytes->data()), earth_bytes->size()),
          options.earth_image.string()),
      "tools");
  if (!earth)
    return false;
  // The mask takes its size from the decoded image because paint_land_as_ocean asserts that the
  // two match.
  const std::optional<LandMask> land = read_land_mask(options.land_file, earth->width(), earth->height());
  if (!land)
    return false;
  std::filesystem::create_directories(options.out_dir, error);
  // A folder that already exists is not an error, so repeated runs pass.
  if (error) {
    engine::log_error("tools", options.out_dir.string(), ": cannot be made: ", error.message());
    return false;
  }
  // Writes the bytes as read, not the decoded pixels, so the JPEG is not compressed a second time.
  if (!engine::ok_or_log(engine::write_text_file_atomic(options.out_dir / "earth.jpg", *earth_bytes),
                         "tools"))
    return false;
  // Starts from a copy of the image, so pixels outside the painted area keep their exact colour.
  Rgba8Image ocean = paint_land_as_ocean({earth->width(), earth->height(), earth->pixels()}, *land);
  if (!save_png(options.out_dir / "ocean.png", ocean.width, ocean.height, std::move(ocean.pixels)))
    return false;
  const CloudOptions clouds;
  // The same options give both the PNG's size and the buffer's, which must agree: 2048 × 1024 × 4
  // bytes by default, whatever the Earth image measures.
  return save_png(options.out_dir / "clouds.png", clouds.width, clouds.height, make_cloud_pixels(clouds));
}

}  // namespace drift::tools

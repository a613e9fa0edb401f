// Reads each input once, so a test process pays for the decoding a single time.
#include "tests/tools_textures/built_textures.h"

#include <cmath>
#include <cstdlib>
#include <map>
#include <mutex>

#include <gtest/gtest.h>

#include "engine/assets/packaged_path.h"
#include "tools/geo/geography.h"
#include "tools/geo/preview.h"

namespace drift::tools {
namespace {

// The returned reference stays good for later calls, since entries are never erased or replaced.
// The lock is held through the decoding, so a second thread asking for the same path waits and
// does not decode it again.
const engine::Texture& loaded(const std::filesystem::path& path) {
  static std::mutex mutex;
  static std::map<std::string, std::shared_ptr<const engine::Texture>> cache;
  const std::lock_guard lock(mutex);
  auto& slot = cache[path.string()];
  if (!slot) {
    auto read = engine::Texture::load(path);
    if (!read) {
      ADD_FAILURE() << read.error().message() << "; the drift_textures target makes it";
      // ADD_FAILURE only records the failure and carries on, and a reference return has no way to
      // say "nothing", so the process ends here.
      std::abort();
    }
    slot = *read;
  }
  return *slot;
}

}  // namespace

const engine::Texture& built_texture(const std::string& name) {
  return loaded(engine::generated_dir() / name);
}

const engine::Texture& earth_image() {
  return loaded(kEarthImagePath);
}

const LandMask& real_land_mask() {
  static const LandMask mask = [] {
    const engine::Texture& earth = earth_image();
    std::optional<LandMask> read = read_land_mask(default_land_source(), earth.width(), earth.height());
    if (!read) {
      ADD_FAILURE() << "the committed land cannot be rasterised";
      std::abort();
    }
    return std::move(*read);
  }();
  return mask;
}

Pixel pixel_at(LonLat place, int width, int height) {
  // Rows count down from the north pole. In a 2048 by 1024 picture, longitude 0 and latitude 0
  // give (1024, 512); longitude 180 gives column 2048, which the clamp brings back to 2047.
  const int x = static_cast<int>(std::floor((place.lon + 180.0) / 360.0 * width));
  const int y = static_cast<int>(std::floor((90.0 - place.lat) / 180.0 * height));
  return {std::clamp(x, 0, width - 1), std::clamp(y, 0, height - 1)};
}

}  // namespace drift::tools

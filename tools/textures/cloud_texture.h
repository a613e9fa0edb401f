// The cloud layer: white with a fractal-noise alpha, drawn on the slightly
// larger transparent sphere round the globe. The noise is sampled on the
// sphere, so the picture has no seam at the 180° meridian; cover follows the
// broad belts of real weather (cloudy tropics and storm tracks, clearer
// subtropics) and fades out toward the poles, where the equirectangular
// picture would otherwise smear it. Needs the noise.
#pragma once

#include <cstdint>
#include <vector>

namespace drift::tools {

struct CloudOptions {
  int width = 2048;
  int height = 1024;
  std::uint64_t seed = 20240611;
};

// RGBA pixels, top row first: white everywhere, alpha the cloud's opacity.
std::vector<std::uint8_t> make_cloud_pixels(const CloudOptions& options = {});

}  // namespace drift::tools

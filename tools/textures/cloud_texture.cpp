// Domain-warped fractal noise, thresholded into soft-edged cloud banks.
#include "tools/textures/cloud_texture.h"

#include <cmath>

#include <glm/common.hpp>

#include "tools/geo/sphere.h"
#include "tools/textures/land_raster.h"
#include "tools/textures/sphere_noise.h"

namespace drift::tools {
namespace {

constexpr glm::dvec3 kSqueeze{1.0, 1.5, 1.0};

// More cloud near the equator and in the storm tracks near 55°, less in the dry belts near 25°.
double belt_bias(double lat_degrees) {
  const double a = std::abs(lat_degrees);
  const auto bump = [a](double centre, double width) {
    const double d = (a - centre) / width;
    return std::exp(-d * d);
  };
  return 0.08 * bump(4.0, 9.0) - 0.07 * bump(25.0, 9.0) + 0.07 * bump(55.0, 12.0);
}

// Calm toward the poles: full cover below 58°, none beyond 82°.
double polar_fade(double lat_degrees) {
  return 1.0 - glm::smoothstep(58.0, 82.0, std::abs(lat_degrees));
}

}  // namespace

std::vector<std::uint8_t> make_cloud_pixels(const CloudOptions& options) {
  const SphereNoise shape(options.seed);
  const SphereNoise warp(options.seed ^ 0x5bd1e995ULL);
  const SphereNoise detail(options.seed ^ 0x27d4eb2fULL);
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(options.width) * options.height * 4, 255);
  for (int y = 0; y < options.height; ++y) {
    const double lat = pixel_lon_lat(0, y, options.width, options.height).lat;
    const double fade = polar_fade(lat);
    const double bias = belt_bias(lat);
    for (int x = 0; x < options.width; ++x) {
      double alpha = 0.0;
      if (fade > 0.0) {
        // Squeezed north-south, so the banks stretch along the parallels as the winds draw them.
        const glm::dvec3 p = to_unit(pixel_lon_lat(x, y, options.width, options.height)) * kSqueeze;
        // Warping the sample point a little curls the banks instead of leaving round blobs.
        const glm::dvec3 offset(warp.fractal(p * 2.0, 3), warp.fractal(p * 2.0 + glm::dvec3(31.4, 0, 0), 3),
                                warp.fractal(p * 2.0 + glm::dvec3(0, 27.2, 0), 3));
        // Large systems from the shape, broken up at their edges by the fine detail.
        const double n = shape.fractal(p * 2.6 + offset * 0.6, 8) + 0.3 * detail.fractal(p * 20.0, 4) + bias;
        // Thick banks, and a thin haze round them.
        const double density =
            0.9 * std::pow(glm::smoothstep(0.04, 0.32, n), 1.3) + 0.1 * glm::smoothstep(-0.02, 0.1, n);
        alpha = 0.95 * density * fade;
      }
      pixels[(static_cast<std::size_t>(y) * options.width + x) * 4 + 3] =
          static_cast<std::uint8_t>(std::lround(alpha * 255.0));
    }
  }
  return pixels;
}

}  // namespace drift::tools

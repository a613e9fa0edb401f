// Painting the land as sea: a rim grown from the mask by colour, a chamfer
// distance to the open water, the sea's colours carried into the land by a
// normalised blur, and a blend from those to the deep colour with distance.
// Every step wraps across the 180° meridian.
#include "tools/textures/ocean_texture.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>

#include <glm/common.hpp>

#include "tools/geo/sphere.h"
#include "tools/textures/sphere_noise.h"

namespace drift::tools {
namespace {

// How far (pixels) outside the mask a land-coloured pixel is still taken for land.
constexpr int kRim = 3;
// Pixels from the open water over which the coastal colour gives way to the deep one.
constexpr double kBlend = 14.0;
// Open sea at least this far from land gives the deep-ocean colour.
constexpr double kOpenSea = 24.0;
// Half-width of the band of latitudes whose open sea gives a row its deep colour, and how many
// pixels of the whole ocean's mean it is leaned on, so a band of ice alone takes that mean.
constexpr double kDeepBandDegrees = 8.0;
constexpr double kDeepPrior = 2000.0;
// Spreads in pixels of the blurs that carry the sea's colours inland: a
// narrow one right at the coast, so the paint meets each stretch of water in
// its own colour, and a wide one reaching as far as the blend.
constexpr double kCoastSigma = 2.0;
constexpr double kInlandSigma = kBlend / 3.0;

using Colour = std::array<double, 3>;

struct Grid {
  int width;
  int height;
  std::size_t index(int x, int y) const { return static_cast<std::size_t>(y) * width + x; }
  int wrap(int x) const { return ((x % width) + width) % width; }
};

// Per pixel, whether the image shows open water there.
std::vector<std::uint8_t> sea_pixels(const Rgba8Image& earth) {
  std::vector<std::uint8_t> sea(earth.pixels.size() / 4, 0);
  for (std::size_t i = 0; i < sea.size(); ++i)
    sea[i] = looks_like_sea(earth.pixels[i * 4], earth.pixels[i * 4 + 1], earth.pixels[i * 4 + 2]);
  return sea;
}

// The mask plus the land-coloured pixels within kRim of it.
std::vector<std::uint8_t> painted_area(const std::vector<std::uint8_t>& sea, const LandMask& mask,
                                       const Grid& g) {
  std::vector<std::uint8_t> area = mask.land;
  for (int y = 0; y < g.height; ++y) {
    for (int x = 0; x < g.width; ++x) {
      const std::size_t i = g.index(x, y);
      if (mask.land[i] || sea[i])
        continue;
      bool near_land = false;
      for (int dy = -kRim; dy <= kRim && !near_land; ++dy) {
        const int yy = y + dy;
        if (yy < 0 || yy >= g.height)
          continue;
        for (int dx = -kRim; dx <= kRim && !near_land; ++dx)
          near_land = mask.land[g.index(g.wrap(x + dx), yy)] != 0;
      }
      area[i] = near_land ? 1 : 0;
    }
  }
  return area;
}

// The pixels whose colour may be carried into the painted area: open water
// with no ice or stray land beside it, so specks of water among the floes
// do not spread into blotches.
std::vector<std::uint8_t> sea_sources(const std::vector<std::uint8_t>& sea,
                                      const std::vector<std::uint8_t>& area, const Grid& g) {
  std::vector<std::uint8_t> sources(area.size(), 0);
  for (int y = 0; y < g.height; ++y) {
    for (int x = 0; x < g.width; ++x) {
      const std::size_t i = g.index(x, y);
      if (area[i] || !sea[i])
        continue;
      bool clear = true;
      for (int dy = -1; dy <= 1 && clear; ++dy) {
        const int yy = std::clamp(y + dy, 0, g.height - 1);
        for (int dx = -1; dx <= 1 && clear; ++dx) {
          const std::size_t n = g.index(g.wrap(x + dx), yy);
          clear = sea[n] || area[n];
        }
      }
      sources[i] = clear ? 1 : 0;
    }
  }
  return sources;
}

// Chamfer distance (3-4 weights, in pixels) from each pixel to the nearest one where `from` is set.
std::vector<double> distance_to(const std::vector<std::uint8_t>& from, bool value, const Grid& g) {
  constexpr int kFar = 1 << 28;
  std::vector<int> d(from.size());
  for (std::size_t i = 0; i < from.size(); ++i)
    d[i] = (from[i] != 0) == value ? 0 : kFar;
  const auto relax = [&](int x, int y, int dx, int dy, int cost) {
    // Bounds first, so y + dy is only formed when it stays on the grid.
    if (dy > 0 ? y >= g.height - dy : y < -dy)
      return;
    const int yy = y + dy;
    int& here = d[g.index(x, y)];
    here = std::min(here, d[g.index(g.wrap(x + dx), yy)] + cost);
  };
  // Twice round, so distances also flow across the seam.
  for (int round = 0; round < 2; ++round) {
    for (int y = 0; y < g.height; ++y) {
      for (int x = 0; x < g.width; ++x) {
        relax(x, y, -1, 0, 3);
        relax(x, y, -1, -1, 4);
        relax(x, y, 0, -1, 3);
        relax(x, y, 1, -1, 4);
      }
    }
    for (int y = g.height - 1; y >= 0; --y) {
      for (int x = g.width - 1; x >= 0; --x) {
        relax(x, y, 1, 0, 3);
        relax(x, y, 1, 1, 4);
        relax(x, y, 0, 1, 3);
        relax(x, y, -1, 1, 4);
      }
    }
  }
  std::vector<double> out(d.size());
  for (std::size_t i = 0; i < d.size(); ++i)
    out[i] = d[i] / 3.0;
  return out;
}

// Colour times weight, and the weight, of one pixel.
using Weighted = std::array<float, 4>;

// A Gaussian blur, wrapping east-west and clamped at the poles.
std::vector<Weighted> blur(const std::vector<Weighted>& in, const std::vector<float>& kernel, const Grid& g) {
  const int radius = static_cast<int>(kernel.size()) / 2;
  const auto add = [](Weighted& sum, float k, const Weighted& v) {
    for (std::size_t c = 0; c < 4; ++c)
      sum[c] += k * v[c];
  };
  std::vector<Weighted> across(in.size(), Weighted{});
  for (int y = 0; y < g.height; ++y) {
    for (int x = 0; x < g.width; ++x) {
      Weighted& sum = across[g.index(x, y)];
      for (int k = -radius; k <= radius; ++k)
        add(sum, kernel[static_cast<std::size_t>(k + radius)], in[g.index(g.wrap(x + k), y)]);
    }
  }
  std::vector<Weighted> out(in.size(), Weighted{});
  for (int y = 0; y < g.height; ++y) {
    for (int x = 0; x < g.width; ++x) {
      Weighted& sum = out[g.index(x, y)];
      for (int k = -radius; k <= radius; ++k) {
        add(sum, kernel[static_cast<std::size_t>(k + radius)],
            across[g.index(x, std::clamp(y + k, 0, g.height - 1))]);
      }
    }
  }
  return out;
}

// The sea's colours carried into the painted area: the blurred colours of
// the sea pixels over their blurred weight, so each painted pixel takes a
// soft average of the water around it within about 3 sigma; beyond that the
// row's deep colour stands in.
std::vector<Colour> fill_from_sea(const Rgba8Image& earth, const std::vector<std::uint8_t>& sources,
                                  const std::vector<Colour>& deep, double sigma, const Grid& g) {
  std::vector<float> kernel;
  const int radius = static_cast<int>(std::ceil(3.0 * sigma));
  for (int k = -radius; k <= radius; ++k)
    kernel.push_back(static_cast<float>(std::exp(-0.5 * k * k / (sigma * sigma))));
  std::vector<Weighted> weighted(sources.size(), Weighted{});
  for (std::size_t i = 0; i < sources.size(); ++i) {
    if (sources[i]) {
      weighted[i] = {static_cast<float>(earth.pixels[i * 4]), static_cast<float>(earth.pixels[i * 4 + 1]),
                     static_cast<float>(earth.pixels[i * 4 + 2]), 1.0f};
    }
  }
  const std::vector<Weighted> blurred = blur(weighted, kernel, g);
  std::vector<Colour> out(sources.size());
  for (std::size_t i = 0; i < sources.size(); ++i) {
    const float total = blurred[i][3];
    out[i] = deep[i / static_cast<std::size_t>(g.width)];
    if (total > 1e-4f) {
      for (std::size_t c = 0; c < 3; ++c)
        out[i][c] = blurred[i][c] / total;
    }
  }
  return out;
}

// The deep-ocean colour of each row: the mean of the open sea far from any
// land within a band of latitudes round it (the image's high southern seas
// are brighter than the tropics), leaning on the mean of all open sea where
// the band has little (the rows of Antarctica and the Arctic ice).
std::vector<Colour> deep_ocean_colours(const Rgba8Image& earth, const std::vector<std::uint8_t>& sources,
                                       const std::vector<double>& to_land, const Grid& g) {
  std::vector<Colour> row_sum(static_cast<std::size_t>(g.height), Colour{});
  std::vector<double> row_count(static_cast<std::size_t>(g.height), 0.0);
  Colour all{};
  double all_count = 0.0;
  for (int y = 0; y < g.height; ++y) {
    for (int x = 0; x < g.width; ++x) {
      const std::size_t i = g.index(x, y);
      if (!sources[i] || to_land[i] < kOpenSea)
        continue;
      for (int c = 0; c < 3; ++c)
        row_sum[static_cast<std::size_t>(y)][c] += earth.pixels[i * 4 + c];
      row_count[static_cast<std::size_t>(y)] += 1.0;
    }
    for (int c = 0; c < 3; ++c)
      all[c] += row_sum[static_cast<std::size_t>(y)][c];
    all_count += row_count[static_cast<std::size_t>(y)];
  }
  const Colour mean = all_count > 0.0 ? Colour{all[0] / all_count, all[1] / all_count, all[2] / all_count}
                                      : Colour{8.0, 16.0, 60.0};
  const int band = static_cast<int>(kDeepBandDegrees * g.height / 180.0);
  std::vector<Colour> out(static_cast<std::size_t>(g.height));
  for (int y = 0; y < g.height; ++y) {
    Colour sum{};
    double count = kDeepPrior;
    for (int c = 0; c < 3; ++c)
      sum[c] = mean[c] * kDeepPrior;
    for (int yy = std::max(0, y - band); yy <= std::min(g.height - 1, y + band); ++yy) {
      for (int c = 0; c < 3; ++c)
        sum[c] += row_sum[static_cast<std::size_t>(yy)][c];
      count += row_count[static_cast<std::size_t>(yy)];
    }
    out[static_cast<std::size_t>(y)] = {sum[0] / count, sum[1] / count, sum[2] / count};
  }
  return out;
}

}  // namespace

bool looks_like_sea(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  // Deep blue and the cyan of the shallows, well saturated; green, brown, the greys and
  // bluish whites of ice and the purple of coastal pixels half land, half sea are not.
  const int lowest = std::min(r, g);
  return r < 96 && b > r + 12 && 10 * b >= 9 * g && r <= g + 8 && 10 * (b - lowest) >= 4 * b;
}

Rgba8Image paint_land_as_ocean(const Rgba8Image& earth, const LandMask& mask, std::uint64_t seed) {
  assert(mask.width == earth.width && mask.height == earth.height && "the mask must match the image");
  const Grid g{earth.width, earth.height};
  const std::vector<std::uint8_t> sea = sea_pixels(earth);
  const std::vector<std::uint8_t> area = painted_area(sea, mask, g);
  const std::vector<std::uint8_t> sources = sea_sources(sea, area, g);
  const std::vector<double> to_sea = distance_to(sources, true, g);
  const std::vector<double> to_land = distance_to(area, true, g);
  const std::vector<Colour> deep = deep_ocean_colours(earth, sources, to_land, g);
  const std::vector<Colour> coast = fill_from_sea(earth, sources, deep, kCoastSigma, g);
  const std::vector<Colour> inland = fill_from_sea(earth, sources, deep, kInlandSigma, g);
  const SphereNoise noise(seed);

  Rgba8Image out = earth;
  for (int y = 0; y < g.height; ++y) {
    for (int x = 0; x < g.width; ++x) {
      const std::size_t i = g.index(x, y);
      if (!area[i])
        continue;
      const glm::dvec3 p = to_unit(pixel_lon_lat(x, y, g.width, g.height));
      // Broad swells of shade with a fine grain, as the open sea in the image has.
      const double shade = 1.0 + 0.06 * noise.fractal(p * 5.0, 3) + 0.04 * noise.fractal(p * 60.0, 2);
      const double t = glm::smoothstep(0.0, kBlend, to_sea[i]);
      // The narrow blur hands over to the wide one before its reach ends.
      const double u = glm::smoothstep(0.0, 3.0 * kCoastSigma, to_sea[i]);
      for (int c = 0; c < 3; ++c) {
        const double coastal = (1.0 - u) * coast[i][c] + u * inland[i][c];
        const double v = (1.0 - t) * coastal + t * deep[static_cast<std::size_t>(y)][c] * shade;
        out.pixels[i * 4 + c] = static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L));
      }
    }
  }
  return out;
}

}  // namespace drift::tools

// Where the bodies are, measured against the Earth image rather than the
// land file they were made from: every land-coloured pixel of the image near
// a body counts for that body, and the body's centroid must lie where those
// pixels have theirs. A body cut, joined or moved wrongly by the geography
// stage lands away from the picture's own continents. (Areas are checked
// against published figures: the image's sea ice makes its polar ones too big.)
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <deque>
#include <numbers>
#include <vector>

#include <glm/geometric.hpp>

#include "tests/tools_textures/built_textures.h"
#include "tools/geo/geography.h"
#include "tools/geo/sphere.h"
#include "tools/textures/ocean_texture.h"

namespace drift::tools {
namespace {

constexpr double kEarthRadiusKm = 6371.0088;

struct ImageBody {
  double area_km2 = 0.0;
  glm::dvec3 weighted{0.0};
};

// Each image pixel labelled with the nearest body within `reach` pixels
// (steps across and along rows), -1 elsewhere.
std::vector<int> label_near_bodies(const Geography& geography, int width, int height, int reach) {
  std::vector<int> label(static_cast<std::size_t>(width) * height, -1);
  std::vector<int> steps(label.size(), 0);
  std::deque<std::size_t> frontier;
  for (std::size_t b = 0; b < geography.bodies.size(); ++b) {
    const LandMask mask = rasterise_land(geography.bodies[b].polygons, width, height);
    for (std::size_t i = 0; i < label.size(); ++i) {
      if (mask.land[i] && label[i] < 0) {
        label[i] = static_cast<int>(b);
        frontier.push_back(i);
      }
    }
  }
  while (!frontier.empty()) {
    const std::size_t i = frontier.front();
    frontier.pop_front();
    if (steps[i] == reach)
      continue;
    const int x = static_cast<int>(i % width);
    const int y = static_cast<int>(i / width);
    const int next[4][2] = {{(x + 1) % width, y}, {(x + width - 1) % width, y}, {x, y - 1}, {x, y + 1}};
    for (const auto& n : next) {
      if (n[1] < 0 || n[1] >= height)
        continue;
      const std::size_t j = static_cast<std::size_t>(n[1]) * width + n[0];
      if (label[j] >= 0)
        continue;
      label[j] = label[i];
      steps[j] = steps[i] + 1;
      frontier.push_back(j);
    }
  }
  return label;
}

// Land-coloured pixels count for the nearest body within eight pixels (about
// 160 km along a meridian), so a coast drawn a little differently in the image
// still counts, while land the game leaves out stays out. Sea ice and ice
// shelves make the image's polar areas larger than the land, but they sit
// around the bodies and barely move the centroids.
TEST(ImageGeography, EveryBodyLiesWhereTheImageHasItsLand) {
  const Geography* geography = committed_geography();
  ASSERT_NE(geography, nullptr);
  const engine::Texture& earth = earth_image();
  const int width = earth.width();
  const int height = earth.height();
  const std::vector<int> label = label_near_bodies(*geography, width, height, 8);
  std::vector<ImageBody> measured(geography->bodies.size());
  const double pixel_angle = std::numbers::pi / height;
  const auto& pixels = earth.pixels();
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const std::size_t i = static_cast<std::size_t>(y) * width + x;
      if (label[i] < 0 || looks_like_sea(pixels[i * 4], pixels[i * 4 + 1], pixels[i * 4 + 2]))
        continue;
      const LonLat place = pixel_lon_lat(x, y, width, height);
      const double area = kEarthRadiusKm * kEarthRadiusKm * pixel_angle * pixel_angle *
                          std::cos(place.lat * std::numbers::pi / 180.0);
      measured[label[i]].area_km2 += area;
      measured[label[i]].weighted += area * to_unit(place);
    }
  }
  for (std::size_t b = 0; b < measured.size(); ++b) {
    const Body& body = geography->bodies[b];
    ASSERT_GT(measured[b].area_km2, 0.0) << body.name << " has no land in the image";
    const glm::dvec3 ours = body_centroid(body);
    const glm::dvec3 image = glm::normalize(measured[b].weighted);
    const double degrees = std::acos(std::clamp(glm::dot(ours, image), -1.0, 1.0)) * 180.0 / std::numbers::pi;
    const LonLat o = to_lon_lat(ours);
    const LonLat i = to_lon_lat(image);
    EXPECT_LE(degrees, 1.5) << body.name << ": centroid at " << o.lat << ", " << o.lon
                            << ", the image's land at " << i.lat << ", " << i.lon;
  }
}

}  // namespace
}  // namespace drift::tools

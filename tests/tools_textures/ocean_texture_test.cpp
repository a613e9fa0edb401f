// ocean.png as the build made it: where Natural Earth has land the picture
// is sea-blue, the open sea is the Earth image byte for byte, and the paint
// meets the sea along the coasts without a seam.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/tools_textures/built_textures.h"

namespace drift::tools {
namespace {

using Rgba = std::array<std::uint8_t, 4>;

Rgba texel(const engine::Texture& t, LonLat place) {
  const Pixel p = pixel_at(place, t.width(), t.height());
  return t.texel(p.x, p.y);
}

// Brown, grey and white have red up to blue; green has green well above it
// (the cyan of shallow water keeps its green near its blue).
bool land_coloured(const Rgba& c) {
  return c[0] >= c[2] || 100 * c[1] > 115 * c[2];
}

// The open ocean's colour: clearly blue and dark.
bool sea_blue(const Rgba& c) {
  return c[2] > c[0] + 20 && c[2] >= c[1] && c[0] < 60;
}

int difference(const Rgba& a, const Rgba& b) {
  return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
}

class Ocean : public ::testing::Test {
 protected:
  const engine::Texture& ocean = built_texture("ocean.png");
  const engine::Texture& earth = earth_image();
  const LandMask& land = real_land_mask();
};

TEST_F(Ocean, PlacesInsideTheLandAreDeepBlue) {
  ASSERT_EQ(ocean.width(), earth.width());
  ASSERT_EQ(ocean.height(), earth.height());
  struct Place {
    const char* name;
    LonLat where;
  };
  const Place places[] = {
      {"Sahara", {12.0, 22.0}},     {"Congo basin", {22.0, 0.0}},  {"central Australia", {134.0, -25.0}},
      {"Greenland", {-40.0, 74.0}}, {"Siberia", {100.0, 65.0}},    {"Amazon", {-60.0, -5.0}},
      {"Antarctica", {0.0, -80.0}}, {"Madagascar", {46.5, -19.0}},
  };
  for (const Place& p : places) {
    // The premise: the Earth image shows land or ice there.
    EXPECT_FALSE(sea_blue(texel(earth, p.where))) << p.name;
    EXPECT_TRUE(sea_blue(texel(ocean, p.where))) << p.name;
  }
}

TEST_F(Ocean, NoPixelOfTheLandKeepsALandColour) {
  int land_pixels = 0;
  int coloured = 0;
  for (int y = 0; y < land.height; ++y) {
    for (int x = 0; x < land.width; ++x) {
      if (!land.at(x, y))
        continue;
      ++land_pixels;
      coloured += land_coloured(ocean.texel(x, y));
    }
  }
  EXPECT_GT(land_pixels, land.width * land.height / 5);
  EXPECT_EQ(coloured, 0);
}

TEST_F(Ocean, OpenSeaIsTheEarthImageUnchanged) {
  // Paint reaches at most a few pixels past the land, where the image's coast runs wider.
  constexpr int kReach = 4;
  std::vector<std::uint8_t> near(land.land.size(), 0);
  for (int y = 0; y < land.height; ++y) {
    for (int x = 0; x < land.width; ++x) {
      if (!land.at(x, y))
        continue;
      for (int dy = -kReach; dy <= kReach; ++dy) {
        const int yy = y + dy;
        if (yy < 0 || yy >= land.height)
          continue;
        for (int dx = -kReach; dx <= kReach; ++dx)
          near[static_cast<std::size_t>(yy) * land.width + (x + dx + land.width) % land.width] = 1;
      }
    }
  }
  int sea = 0;
  int changed = 0;
  for (int y = 0; y < land.height; ++y) {
    for (int x = 0; x < land.width; ++x) {
      if (near[static_cast<std::size_t>(y) * land.width + x])
        continue;
      ++sea;
      changed += ocean.texel(x, y) != earth.texel(x, y);
    }
  }
  EXPECT_GT(sea, land.width * land.height / 3);
  EXPECT_EQ(changed, 0);
  const LonLat seas[] = {{-150.0, 0.0}, {-20.0, -30.0}, {80.0, -20.0}, {170.0, 40.0}, {-179.9, -5.0}};
  for (const LonLat& s : seas)
    EXPECT_EQ(texel(ocean, s), texel(earth, s)) << s.lon << ", " << s.lat;
}

TEST_F(Ocean, TheCoastBlendsIntoTheSeaBesideIt) {
  // Each land pixel of the coast against the untouched sea pixel beside it,
  // and that sea pixel against the next one out: the sea's own grain.
  long painted_step = 0;
  long image_step = 0;
  long sea_step = 0;
  int pairs = 0;
  const auto untouched_sea = [&](int x, int y) {
    if (y < 0 || y >= land.height)
      return false;
    x = (x + land.width) % land.width;
    const Rgba sea = earth.texel(x, y);
    return !land.at(x, y) && !land_coloured(sea) && ocean.texel(x, y) == sea;
  };
  for (int y = 2; y + 2 < land.height; ++y) {
    for (int x = 0; x < land.width; ++x) {
      if (!land.at(x, y))
        continue;
      const Pixel steps[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
      for (const Pixel& d : steps) {
        const int sx = (x + d.x + land.width) % land.width;
        const int ox = (x + 2 * d.x + land.width) % land.width;
        if (!untouched_sea(sx, y + d.y) || !untouched_sea(ox, y + 2 * d.y))
          continue;
        const Rgba sea = earth.texel(sx, y + d.y);
        painted_step += difference(ocean.texel(x, y), sea);
        image_step += difference(earth.texel(x, y), sea);
        sea_step += difference(earth.texel(ox, y + 2 * d.y), sea);
        ++pairs;
      }
    }
  }
  ASSERT_GT(pairs, 10000);
  // The land stands out from its sea in the image; the paint no more than the sea's own grain.
  EXPECT_GT(image_step, 2 * sea_step) << image_step / pairs << " against " << sea_step / pairs;
  EXPECT_LT(painted_step, 1.2 * sea_step) << painted_step / pairs << " against " << sea_step / pairs;
}

}  // namespace
}  // namespace drift::tools

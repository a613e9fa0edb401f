// Texture loading: the Earth image, and the failures that must print a line
// and give nothing rather than crash.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/print.h"
#include "engine/scene/texture.h"

namespace engine {
namespace {

const char* const kEarth = "/usr/share/xplanet/images/earth.jpg";

TEST(Texture, LoadsTheEarthImage) {
  if (!std::filesystem::exists(kEarth))
    GTEST_SKIP() << "xplanet-images is not installed";
  auto earth = Texture::load(kEarth);
  ASSERT_NE(earth, nullptr);
  EXPECT_EQ(earth->width(), 2048);
  EXPECT_EQ(earth->height(), 1024);
  EXPECT_EQ(earth->pixels().size(), 2048u * 1024u * 4u);
  EXPECT_TRUE(earth->is_srgb());
  EXPECT_EQ(earth->name(), kEarth);
  // Antarctica's ice along the bottom row is far brighter than the Pacific at the equator.
  const auto ice = earth->texel(1024, 1020);
  const auto sea = earth->texel(100, 512);
  EXPECT_GT(ice[0] + ice[1] + ice[2], sea[0] + sea[1] + sea[2] + 150);
  EXPECT_EQ(ice[3], 255);
}

TEST(Texture, MissingFileGivesALineAndNull) {
  PrintCapture out;
  EXPECT_EQ(Texture::load("/nonexistent/earth_markers.png"), nullptr);
  ASSERT_EQ(out.lines().size(), 1u);
  EXPECT_NE(out.lines()[0].find("/nonexistent/earth_markers.png"), std::string::npos);
}

TEST(Texture, UndecodableDataGivesALineAndNull) {
  const auto path = std::filesystem::path(DRIFT_BINARY_DIR) / "render_test_not_an_image.png";
  std::ofstream(path) << "this is text, not a PNG";
  PrintCapture out;
  EXPECT_EQ(Texture::load(path), nullptr);
  ASSERT_EQ(out.lines().size(), 1u);
  EXPECT_NE(out.lines()[0].find(path.string()), std::string::npos);
  EXPECT_EQ(Texture::load_from_memory({}, "empty"), nullptr);
  EXPECT_EQ(out.lines().size(), 2u);
}

TEST(Texture, RawPixelsMustMatchTheSize) {
  PrintCapture out;
  EXPECT_EQ(Texture::from_rgba8(2, 2, std::vector<std::uint8_t>(15), "short"), nullptr);
  EXPECT_EQ(Texture::from_rgba8(0, 4, {}, "flat"), nullptr);
  EXPECT_EQ(out.lines().size(), 2u);
  auto ok = Texture::from_rgba8(2, 1, {1, 2, 3, 4, 5, 6, 7, 8}, "pair", false);
  ASSERT_NE(ok, nullptr);
  EXPECT_EQ(ok->texel(1, 0), (std::array<std::uint8_t, 4>{5, 6, 7, 8}));
  EXPECT_FALSE(ok->is_srgb());
}

}  // namespace
}  // namespace engine

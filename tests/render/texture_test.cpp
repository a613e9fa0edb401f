// Texture loading: the Earth image, and the failures that must come back as
// an error naming the image, printing nothing and crashing nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/print.h"
#include "engine/scene/texture.h"

namespace engine {
namespace {

// Exercises the ways a texture is made: from a file, from encoded bytes in memory and from raw
// RGBA pixels. Each gives a Result, so success is checked before the value is used, and a failure
// is judged by how its message starts.
const char* const kEarth = "/usr/share/xplanet/images/earth.jpg";

TEST(Texture, LoadsTheEarthImage) {
  if (!std::filesystem::exists(kEarth))
    GTEST_SKIP() << "xplanet-images is not installed";
  auto loaded = Texture::load(kEarth);
  ASSERT_TRUE(loaded.ok()) << loaded.error().message();
  const auto& earth = *loaded;
  EXPECT_EQ(earth->width(), 2048);
  EXPECT_EQ(earth->height(), 1024);
  EXPECT_EQ(earth->pixels().size(), 2048u * 1024u * 4u);
  EXPECT_TRUE(earth->is_srgb());
  EXPECT_EQ(earth->name(), kEarth);
  // Antarctica's ice along the bottom row is far brighter than the Pacific at the equator.
  const auto ice = earth->texel(1024, 1020);
  // Column 100 of 2048 is about 162 degrees west, and row 512 of 1024 is the equator.
  const auto sea = earth->texel(100, 512);
  EXPECT_GT(ice[0] + ice[1] + ice[2], sea[0] + sea[1] + sea[2] + 150);
  EXPECT_EQ(ice[3], 255);
}

TEST(Texture, FailuresAreErrorsNamingTheImage) {
  const auto text = std::filesystem::path(DRIFT_BINARY_DIR) / "render_test_not_an_image.png";
  std::ofstream(text) << "this is text, not a PNG";
  // The capture must come before the array, because the failing calls run while the array is being
  // initialised, not in the loop.
  PrintCapture out;
  // A 2x2 image needs 2 * 2 * 4 = 16 bytes, so 15 is one short; 0x4 needs 0 bytes and gets 0, so
  // its zero width alone is the reason for refusal.
  const struct {
    Result<std::shared_ptr<const Texture>> made;
    std::string message_start;
  } cases[] = {
      {Texture::load("/nonexistent/earth_markers.png"),
       "Texture: cannot open /nonexistent/earth_markers.png"},
      {Texture::load(text), "Texture: cannot decode " + text.string() + ": "},
      {Texture::load_from_memory({}, "empty"), "Texture: no image data in empty"},
      {Texture::from_rgba8(2, 2, std::vector<std::uint8_t>(15), "short"),
       "Texture: short has 15 bytes, not 2x2 RGBA"},
      {Texture::from_rgba8(0, 4, {}, "flat"), "Texture: flat has 0 bytes, not 0x4 RGBA"},
  };
  for (const auto& c : cases) {
    ASSERT_FALSE(c.made.ok()) << c.message_start;
    EXPECT_EQ(c.made.error().message().rfind(c.message_start, 0), 0u) << c.made.error().message();
  }
  EXPECT_TRUE(out.lines().empty());
}

TEST(Texture, RawPixelsOfTheRightSizeAreTakenAsTheyAre) {
  auto ok = Texture::from_rgba8(2, 1, {1, 2, 3, 4, 5, 6, 7, 8}, "pair", false);
  ASSERT_TRUE(ok.ok()) << ok.error().message();
  // Texel (1, 0) starts at byte 1 * 4, giving 5 to 8.
  EXPECT_EQ((*ok)->texel(1, 0), (std::array<std::uint8_t, 4>{5, 6, 7, 8}));
  EXPECT_FALSE((*ok)->is_srgb());
}

}  // namespace
}  // namespace engine

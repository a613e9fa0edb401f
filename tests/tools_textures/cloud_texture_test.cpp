// clouds.png as the build made it: white with a cloud alpha, seamless at the
// 180th meridian, clear at the poles, and the same picture for the same seed.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "tests/tools_textures/built_textures.h"
#include "tools/textures/cloud_texture.h"

namespace drift::tools {
namespace {

class Clouds : public ::testing::Test {
 protected:
  const engine::Texture& clouds = built_texture("clouds.png");
  int alpha(int x, int y) const { return clouds.texel(x, y)[3]; }
  // Mean difference of alpha between two columns.
  double column_step(int a, int b) const {
    double sum = 0.0;
    for (int y = 0; y < clouds.height(); ++y)
      sum += std::abs(alpha(a, y) - alpha(b, y));
    return sum / clouds.height();
  }
};

TEST_F(Clouds, WhiteWithAlphaAndBrokenCover) {
  ASSERT_EQ(clouds.width(), 2048);
  ASSERT_EQ(clouds.height(), 1024);
  int not_white = 0;
  int cloudy = 0;
  int thick = 0;
  int clear = 0;
  for (int y = 0; y < clouds.height(); ++y) {
    for (int x = 0; x < clouds.width(); ++x) {
      const auto c = clouds.texel(x, y);
      not_white += c[0] != 255 || c[1] != 255 || c[2] != 255;
      cloudy += c[3] > 64;
      thick += c[3] > 160;
      clear += c[3] < 8;
    }
  }
  const double pixels = static_cast<double>(clouds.width()) * clouds.height();
  EXPECT_EQ(not_white, 0);
  // Banks of cloud with open sky between, some of them thick.
  EXPECT_GT(cloudy / pixels, 0.1);
  EXPECT_LT(cloudy / pixels, 0.5);
  EXPECT_GT(thick / pixels, 0.04);
  EXPECT_GT(clear / pixels, 0.3);
}

TEST_F(Clouds, TheSeamAtTheDateLineIsNoWiderThanAnyOtherColumnStep) {
  const int last = clouds.width() - 1;
  const double seam = column_step(last, 0);
  const double neighbours = (column_step(0, 1) + column_step(last - 1, last)) / 2.0;
  EXPECT_LE(seam, 1.5 * neighbours + 0.5);
  // Columns half the world apart differ by far more, so the comparison has teeth.
  EXPECT_GT(column_step(0, clouds.width() / 2), 8.0 * seam + 5.0);
}

TEST_F(Clouds, CalmAtThePolesAndCloudyBetween) {
  double mid = 0.0;
  int mid_rows = 0;
  for (int y = 0; y < clouds.height(); ++y) {
    const double lat = pixel_lon_lat(0, y, clouds.width(), clouds.height()).lat;
    int strongest = 0;
    double sum = 0.0;
    for (int x = 0; x < clouds.width(); ++x) {
      strongest = std::max(strongest, alpha(x, y));
      sum += alpha(x, y);
    }
    if (std::abs(lat) > 83.0) {
      EXPECT_EQ(strongest, 0) << "latitude " << lat;
    }
    if (std::abs(lat) < 50.0) {
      mid += sum / clouds.width();
      ++mid_rows;
    }
  }
  EXPECT_GT(mid / mid_rows, 40.0);
}

TEST_F(Clouds, TheSeedDecidesThePicture) {
  const CloudOptions small{64, 32, 99};
  EXPECT_EQ(make_cloud_pixels(small), make_cloud_pixels(small));
  EXPECT_NE(make_cloud_pixels(small), make_cloud_pixels({64, 32, 100}));
  // This process draws the very picture the build drew.
  EXPECT_TRUE(make_cloud_pixels() == clouds.pixels());
}

}  // namespace
}  // namespace drift::tools

// PNG files: what write_png leaves on disk is exactly what encode_png gives
// (saved scenes and the build's textures are compared byte for byte), and a
// path that cannot be written is an error naming it, with nothing printed
// and nothing left behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/file_io.h"
#include "engine/core/print.h"
#include "engine/scene/png_encode.h"
#include "tests/support/file_text.h"
#include "tests/support/temp_dir.h"

namespace engine {
namespace {
namespace fs = std::filesystem;

std::shared_ptr<const Texture> picture(std::uint8_t shade) {
  return Texture::from_rgba8(3, 2, {shade, 0,     0, 255, 0, shade, 0,     255, 0, 0, shade, 255,
                                    shade, shade, 0, 128, 0, shade, shade, 64,  9, 9, 9,     0},
                             "picture")
      .value();
}

std::string bytes_of(const std::vector<std::uint8_t>& png) {
  return std::string(reinterpret_cast<const char*>(png.data()), png.size());
}

TEST(Png, WriteLeavesTheEncodedBytesAndReplacesAnOldFile) {
  testing::TempDir dir("png");
  const fs::path path = dir / "shots/new/picture.png";  // folders that do not exist yet
  PrintCapture out;
  for (std::uint8_t shade : {200, 40}) {
    const auto image = picture(shade);
    const Result<void> written = write_png(path, *image);
    ASSERT_TRUE(written.ok()) << written.error().message();
    EXPECT_EQ(testing::file_text(path), bytes_of(encode_png(*image)));
    const auto back = Texture::load(path);
    ASSERT_TRUE(back.ok()) << back.error().message();
    EXPECT_EQ((*back)->pixels(), image->pixels());
  }
  EXPECT_TRUE(out.lines().empty());
  EXPECT_EQ(std::distance(fs::directory_iterator(path.parent_path()), fs::directory_iterator()), 1);
}

TEST(Png, UnwritablePathsAreAnErrorNamingTheFile) {
  testing::TempDir dir("png");
  std::ofstream(dir / "notes.txt") << "a file, not a folder";
  fs::create_directories(dir / "taken.png");
  const fs::path cases[] = {dir / "notes.txt/picture.png", dir / "notes.txt/deeper/picture.png",
                            dir / "taken.png"};
  const auto image = picture(100);
  for (const fs::path& path : cases) {
    PrintCapture out;
    const Result<void> written = write_png(path, *image);
    ASSERT_FALSE(written.ok()) << path;
    EXPECT_EQ(written.error().message().rfind("Cannot save " + path.string() + ": ", 0), 0u)
        << written.error().message();
    EXPECT_TRUE(out.lines().empty()) << out.lines().front();
  }
  // The folder in the way is untouched and no partial file is left beside it.
  EXPECT_TRUE(fs::is_directory(dir / "taken.png"));
  EXPECT_TRUE(fs::is_empty(dir / "taken.png"));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2);
}

}  // namespace
}  // namespace engine

// A fresh scratch folder under the system's temporary folder, removed with
// the object, for the tests that write files.
#pragma once

#include <filesystem>
#include <random>
#include <string>
#include <string_view>
#include <system_error>

namespace engine::testing {

class TempDir {
 public:
  // The folder is named drift_<tag>_<random number>.
  explicit TempDir(std::string_view tag = "assets") {
    std::random_device seed;
    path_ =
        std::filesystem::temp_directory_path() / ("drift_" + std::string(tag) + "_" + std::to_string(seed()));
    std::filesystem::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

}  // namespace engine::testing

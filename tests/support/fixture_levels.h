// Level files of a test's own beside the shipped content: a scratch content
// folder that links every shipped file and folder back to content/, with the
// test's level files added under data/levels/. Pointing the content folder
// at it (engine::set_content_dir) lets a test load a level that shows its
// case by number, while everything else reads as shipped. The engine context
// goes back to the shipped folder after each test.
#pragma once

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "engine/assets/packaged_path.h"
#include "tests/support/temp_dir.h"

namespace drift::testing {

class FixtureLevels {
 public:
  // Level number → the level file's text.
  explicit FixtureLevels(const std::map<int, std::string>& levels) {
    namespace fs = std::filesystem;
    const fs::path shipped = engine::content_dir();
    link_all_but(shipped, dir_.path(), "data");
    link_all_but(shipped / "data", dir_.path() / "data", "levels");
    link_all_but(shipped / "data" / "levels", dir_.path() / "data" / "levels", "");
    for (const auto& [level, text] : levels) {
      const fs::path file = dir_.path() / "data" / "levels" / ("level_" + std::to_string(level) + ".res");
      fs::remove(file);
      std::ofstream(file) << text;
    }
    engine::set_content_dir(dir_.path());
  }

 private:
  static void link_all_but(const std::filesystem::path& from, const std::filesystem::path& to,
                           const std::string& except) {
    std::filesystem::create_directories(to);
    for (const auto& entry : std::filesystem::directory_iterator(from)) {
      if (entry.path().filename() != except)
        std::filesystem::create_symlink(entry.path(), to / entry.path().filename());
    }
  }

  engine::testing::TempDir dir_{"levels"};
};

}  // namespace drift::testing

// Builds the world's scenes once per test binary: ctest runs each test in a
// process of its own, several at a time, so the first process to take the
// lock builds the scenes into a folder named after this binary's build and
// the others read them.
#include "tests/tools_world/world_content.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "engine/assets/scene_file.h"
#include "tests/support/loaded_scene.h"
#include "tools/world/world_scenes.h"

namespace drift::tools {

namespace {

namespace fs = std::filesystem;

// Names this binary's build: a relinked test binary (new stage code) gets new scenes.
std::string build_stamp() {
  const fs::path self = fs::read_symlink("/proc/self/exe");
  return std::to_string(fs::file_size(self)) + "-" +
         std::to_string(fs::last_write_time(self).time_since_epoch().count());
}

// Holds an exclusive lock on a file while alive.
class FileLock {
 public:
  explicit FileLock(const fs::path& file) : fd_(::open(file.c_str(), O_CREAT | O_RDWR, 0644)) {
    if (fd_ >= 0) {
      ::flock(fd_, LOCK_EX);
    }
  }
  ~FileLock() {
    if (fd_ >= 0) {
      ::flock(fd_, LOCK_UN);
      ::close(fd_);
    }
  }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

 private:
  int fd_;
};

}  // namespace

const fs::path& world_content_dir() {
  static const fs::path dir = [] {
    const fs::path base = fs::path(DRIFT_BINARY_DIR) / "tools_world";
    fs::create_directories(base);
    const FileLock lock(base / "content.lock");
    const fs::path out = base / ("content-" + build_stamp());
    const fs::path complete = base / ("content-" + build_stamp() + ".complete");
    if (fs::exists(complete)) {
      return out;
    }
    // Scenes of earlier builds are of no more use.
    for (const fs::directory_entry& entry : fs::directory_iterator(base)) {
      if (entry.path().filename().string().rfind("content-", 0) == 0) {
        fs::remove_all(entry.path());
      }
    }
    if (build_world_scenes(real_geography(), out)) {
      std::ofstream(complete) << "built\n";
    } else {
      ADD_FAILURE() << "the world stage failed on the real geography";
    }
    return out;
  }();
  return dir;
}

std::shared_ptr<const engine::PackedScene> load_world_scene(std::string_view relative) {
  return engine::testing::loaded_scene(world_content_dir() / relative);
}

}  // namespace drift::tools

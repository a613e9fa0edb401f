#include "engine/core/file_io.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/core/print.h"

namespace engine {
namespace fs = std::filesystem;

std::optional<std::string> read_text_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    return std::nullopt;
  }
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) {
    return std::nullopt;
  }
  return std::move(text).str();
}

namespace {

// Writes all bytes to fd, retrying short writes.
bool write_all(int fd, std::string_view text) {
  const char* p = text.data();
  std::size_t left = text.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) {
        continue;
      }
      return false;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}

// Flushes the directory entry so the rename itself survives a power cut.
void sync_directory(const fs::path& dir) {
  const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

}  // namespace

bool write_text_file_atomic(const fs::path& path, std::string_view text,
                            const BeforeReplaceHook& before_replace) {
  const fs::path dir = path.parent_path();
  std::string pattern = (dir / (path.filename().string() + ".tmp-XXXXXX")).string();
  const int fd = ::mkstemp(pattern.data());
  if (fd < 0) {
    print_parts("Cannot save ", path.string(), ": ", std::strerror(errno));
    return false;
  }
  const fs::path temporary = pattern;
  const bool written = write_all(fd, text) && ::fsync(fd) == 0;
  const int saved_errno = errno;
  ::close(fd);

  std::error_code ignored;
  if (!written) {
    fs::remove(temporary, ignored);
    print_parts("Cannot save ", path.string(), ": ", std::strerror(saved_errno));
    return false;
  }
  if (before_replace && !before_replace(temporary)) {
    fs::remove(temporary, ignored);
    print_parts("Cannot save ", path.string(), ": the write was interrupted");
    return false;
  }
  // mkstemp makes the file private; save files are ordinary user files.
  fs::permissions(
      temporary,
      fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read,
      ignored);
  std::error_code renamed;
  fs::rename(temporary, path, renamed);
  if (renamed) {
    fs::remove(temporary, ignored);
    print_parts("Cannot save ", path.string(), ": ", renamed.message());
    return false;
  }
  sync_directory(dir);
  return true;
}

}  // namespace engine

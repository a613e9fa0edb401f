#include "engine/core/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace engine {
namespace fs = std::filesystem;

namespace {

// The system's words for an errno value; safe on the loader threads, unlike strerror.
std::string reason(int error) {
  return std::generic_category().message(error);
}

Error cannot_read(const fs::path& path, int error) {
  return fail("Cannot read " + path.string() + ": " + reason(error));
}

Error cannot_save(const fs::path& path, const std::string& why) {
  return fail("Cannot save " + path.string() + ": " + why);
}

// Closes the descriptor on every way out.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0)
      ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

Result<std::string> read_text_file(const fs::path& path) {
  const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.get() < 0) {
    return cannot_read(path, errno);
  }
  struct stat info {};
  if (::fstat(file.get(), &info) != 0) {
    return cannot_read(path, errno);
  }
  if (S_ISDIR(info.st_mode)) {
    return cannot_read(path, EISDIR);
  }
  // A regular file is read in one go: its size plus one byte, so the end shows
  // without growing the text; pipes and the like grow as they come.
  std::string text(S_ISREG(info.st_mode) ? static_cast<std::size_t>(info.st_size) + 1 : 4096, '\0');
  std::size_t used = 0;
  for (;;) {
    if (used == text.size()) {
      text.resize(text.size() * 2);
    }
    const ssize_t n = ::read(file.get(), text.data() + used, text.size() - used);
    if (n < 0) {
      if (errno == EINTR) {
        continue;
      }
      return cannot_read(path, errno);
    }
    if (n == 0) {
      break;
    }
    used += static_cast<std::size_t>(n);
  }
  text.resize(used);
  return text;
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

Result<void> write_text_file_atomic(const fs::path& path, std::string_view text,
                                    const BeforeReplaceHook& before_replace) {
  const fs::path dir = path.parent_path();
  std::string pattern = (dir / (path.filename().string() + ".tmp-XXXXXX")).string();
  const int fd = ::mkstemp(pattern.data());
  if (fd < 0) {
    return cannot_save(path, reason(errno));
  }
  const fs::path temporary = pattern;
  const bool written = write_all(fd, text) && ::fsync(fd) == 0;
  const int saved_errno = errno;
  ::close(fd);

  std::error_code ignored;
  if (!written) {
    fs::remove(temporary, ignored);
    return cannot_save(path, reason(saved_errno));
  }
  if (before_replace && !before_replace(temporary)) {
    fs::remove(temporary, ignored);
    return cannot_save(path, "the write was interrupted");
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
    return cannot_save(path, renamed.message());
  }
  sync_directory(dir);
  return {};
}

}  // namespace engine

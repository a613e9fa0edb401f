// OS name, the --platform stand-in, the touch query and the user data directory.
#include "engine/platform/os.h"

#include <array>
#include <cstdlib>
#include <mutex>
#include <string_view>
#include <system_error>

#include "engine/core/context.h"
#include "engine/core/log.h"

#if defined(__APPLE__)
#include <TargetConditionals.h>
#endif

namespace engine {
namespace {

// The override and the chosen folder live in the engine context, under its
// lock: the loading worker may ask for the data directory while the main
// thread sets it.
std::mutex& settings_mutex() {
  return engine_context().mutex;
}
std::string& os_override() {
  return engine_context().platform_override;
}
std::filesystem::path& dir_override() {
  return engine_context().user_data_dir;
}

std::string built_os_name() {
#if defined(__ANDROID__)
  return "Android";
#elif defined(__APPLE__)
#if TARGET_OS_IPHONE
  return "iOS";
#else
  return "macOS";
#endif
#elif defined(_WIN32)
  return "Windows";
#elif defined(__linux__)
  return "Linux";
#elif defined(__FreeBSD__)
  return "FreeBSD";
#else
  return "Unknown";
#endif
}

// The platform's default place, following the XDG base directory rules.
std::filesystem::path default_data_dir() {
  const std::string folder = app_identity().folder;
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && *xdg) {
    std::filesystem::path p(xdg);
    // The XDG rules say a relative value is to be ignored.
    if (p.is_absolute())
      return p / folder;
  }
  const char* home = std::getenv("HOME");
  if (home && *home)
    return std::filesystem::path(home) / ".local" / "share" / folder;
  log_warning("platform", "No HOME set: user data goes to the temporary directory");
  std::error_code ec;
  std::filesystem::path tmp = std::filesystem::temp_directory_path(ec);
  if (ec)
    tmp = ".";
  return tmp / folder;
}

}  // namespace

std::string os_name() {
  std::lock_guard lock(settings_mutex());
  return os_override().empty() ? built_os_name() : os_override();
}

void set_os_name_override(std::string name) {
  static constexpr std::array<std::string_view, 5> known = {"Linux", "Android", "iOS", "Windows", "macOS"};
  if (!name.empty()) {
    bool ok = false;
    for (auto k : known)
      ok = ok || k == name;
    if (!ok) {
      log_warning("platform", "Unknown platform name: ", name);
      return;
    }
  }
  std::lock_guard lock(settings_mutex());
  os_override() = std::move(name);
}

bool is_touchscreen_available() {
  const std::string name = os_name();
  return name == "Android" || name == "iOS";
}

std::filesystem::path user_data_dir() {
  std::filesystem::path dir;
  {
    std::lock_guard lock(settings_mutex());
    dir = dir_override();
  }
  if (dir.empty())
    dir = default_data_dir();
  std::error_code ec;
  if (!std::filesystem::is_directory(dir, ec)) {
    std::filesystem::create_directories(dir, ec);
    if (ec)
      log_error("platform", "Cannot create user data directory ", dir.string(), ": ", ec.message());
  }
  return dir;
}

void set_user_data_dir(std::filesystem::path dir) {
  if (!dir.empty() && dir.is_relative()) {
    std::error_code ec;
    std::filesystem::path abs = std::filesystem::absolute(dir, ec);
    if (!ec)
      dir = abs;
  }
  std::lock_guard lock(settings_mutex());
  dir_override() = std::move(dir);
}

}  // namespace engine

// The OS name and its --platform stand-in, the touch query and where the user data directory lands.
#include "engine/platform/os.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include "engine/core/context.h"
#include "engine/core/print.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Table rows and environment settings go in through the setters, and the answers are read back
// through os_name(), is_touchscreen_available() and user_data_dir(). The directory tests share a
// fixture that points HOME at a scratch tree, so the default places resolve inside it. Overrides,
// environment and working directory are process-wide state, so each directory test sets its inputs
// before it asks for the path.
TEST(PlatformOsName, OverrideAndTouchTable) {
  const std::string built = os_name();
  EXPECT_FALSE(built.empty());
#if defined(__linux__) && !defined(__ANDROID__)
  EXPECT_EQ(built, "Linux");
#endif
  struct Case {
    const char* set;
    std::string name;
    bool touch;
  };
  // The last row expects the name read at the top, so that read has to come before the first
  // override.
  const Case cases[] = {
      {"Android", "Android", true}, {"iOS", "iOS", true}, {"Linux", "Linux", false}, {"", built, false}};
  for (const Case& c : cases) {
    set_os_name_override(c.set);
    EXPECT_EQ(os_name(), c.name) << "override '" << c.set << "'";
    EXPECT_EQ(is_touchscreen_available(), c.touch) << "override '" << c.set << "'";
  }
}

TEST(PlatformOsName, UnknownNameIsRefusedAndKeepsTheOverride) {
  set_os_name_override("Android");
  PrintCapture out;
  set_os_name_override("Amiga");
  EXPECT_EQ(os_name(), "Android");
  EXPECT_TRUE(out.contains("[platform] warning: Unknown platform name: Amiga"));
}

// A temporary HOME, XDG_DATA_HOME restored afterwards, and an application
// whose folder the default places end in (the engine context is reset after
// every test, the environment is not).
class PlatformUserDataDir : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_home_ = read_env("HOME");
    saved_xdg_ = read_env("XDG_DATA_HOME");
    // The process id keeps test processes running side by side out of each other's tree; a
    // leftover from an earlier run with the same id is removed next.
    root_ = fs::temp_directory_path() / ("drift_platform_" + std::to_string(::getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_ / "home");
    ::setenv("HOME", (root_ / "home").c_str(), 1);
    ::unsetenv("XDG_DATA_HOME");
    set_app_identity({"Test Game", "test-game"});
  }
  void TearDown() override {
    restore_env("HOME", saved_home_);
    restore_env("XDG_DATA_HOME", saved_xdg_);
    fs::remove_all(root_);
  }
  // Copies the value, since a later setenv may invalidate the pointer getenv returned. An unset
  // variable becomes nullopt, distinct from one set to an empty string.
  static std::optional<std::string> read_env(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::optional<std::string>(v) : std::nullopt;
  }
  static void restore_env(const char* name, const std::optional<std::string>& v) {
    if (v) {
      ::setenv(name, v->c_str(), 1);
    } else {
      ::unsetenv(name);
    }
  }
  fs::path home_default() const { return root_ / "home" / ".local" / "share" / "test-game"; }

  fs::path root_;
  std::optional<std::string> saved_home_, saved_xdg_;
};

TEST_F(PlatformUserDataDir, FollowsXdgDataHomeOnlyWhenAbsolute) {
  struct Case {
    std::optional<std::string> xdg;
    fs::path expected;
  };
  const Case cases[] = {
      {std::nullopt, home_default()},
      {(root_ / "xdg" / "deep").string(), root_ / "xdg" / "deep" / "test-game"},
      {"relative/data", home_default()},
      {"", home_default()},
  };
  for (const Case& c : cases) {
    // Doubles as the setter for a row: nullopt unsets the variable.
    restore_env("XDG_DATA_HOME", c.xdg);
    const fs::path dir = user_data_dir();
    EXPECT_EQ(dir, c.expected) << "XDG_DATA_HOME=" << c.xdg.value_or("(unset)");
    // Missing parents are made too: neither .local/share nor xdg/deep existed.
    EXPECT_TRUE(fs::is_directory(dir)) << dir;
    // Without this, a later row that falls back to the home default would find the first row's
    // directory and pass without creating its own.
    fs::remove_all(root_ / "home" / ".local");
  }
  EXPECT_FALSE(fs::exists("relative")) << "a relative XDG_DATA_HOME must not be created";
}

TEST_F(PlatformUserDataDir, OverrideWinsAndClearingReturnsToDefault) {
  ::setenv("XDG_DATA_HOME", (root_ / "xdg").c_str(), 1);
  set_user_data_dir(root_ / "chosen" / "saves");
  EXPECT_EQ(user_data_dir(), root_ / "chosen" / "saves");
  EXPECT_TRUE(fs::is_directory(root_ / "chosen" / "saves"));

  // A relative --user-dir is fixed against the directory the game started in.
  const fs::path cwd = fs::current_path();
  // The working directory is root_ only during the set call. It is put back before the query, so
  // root_/rel_saves can come out only if the path was made absolute when it was set.
  fs::current_path(root_);
  set_user_data_dir("rel_saves");
  fs::current_path(cwd);
  EXPECT_EQ(user_data_dir(), root_ / "rel_saves");
  EXPECT_TRUE(fs::is_directory(root_ / "rel_saves"));

  // XDG_DATA_HOME is still set, so the default returned to is xdg/test-game, not the one under
  // HOME.
  set_user_data_dir({});
  EXPECT_EQ(user_data_dir(), root_ / "xdg" / "test-game");
}

TEST_F(PlatformUserDataDir, UncreatableDirectorySaysSoAndStillAnswers) {
  // A file where the directory should be: creation fails, the game keeps running.
  { std::ofstream(root_ / "blocker") << "x"; }
  // A regular file as parent makes creation fail whatever the user's privileges, which a
  // permission-based block would not do for root.
  set_user_data_dir(root_ / "blocker" / "saves");
  PrintCapture out;
  EXPECT_EQ(user_data_dir(), root_ / "blocker" / "saves");
  ASSERT_EQ(out.lines().size(), 1u);
  const std::string said =
      "[platform] error: Cannot create user data directory " + (root_ / "blocker" / "saves").string() + ": ";
  // rfind from position 0 is a prefix test; the system's reason after the colon varies and is left
  // uncompared.
  EXPECT_EQ(out.lines()[0].rfind(said, 0), 0u) << out.lines()[0];
}

}  // namespace
}  // namespace engine

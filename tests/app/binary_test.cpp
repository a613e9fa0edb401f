// The game binary as a player or a script starts it.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace {
namespace fs = std::filesystem;

// Starts the built executable through a shell and judges it by exit status and printed text.
// run_game turns a string of arguments into a GameRun, which the tests compare with exact messages
// or search for phrases. Tests that need files work in a randomly named folder under the system's
// temporary one and point --user-dir into it, so runs share no saved state. The expected codes are
// 0 for a finished run, 2 for a command line or script that is refused, and 1 for a failure while
// running.
struct GameRun {
  // Stays -1 when popen fails and is set to -1 when a signal ends the game; a real exit status is
  // 0 to 255, so the two cannot be confused.
  int exit_code = -1;
  std::string out;  // stdout and stderr together
};

// The shell splits args at spaces, so a path inside it must hold none. popen reads only stdout,
// hence the 2>&1.
GameRun run_game(const std::string& args) {
  const std::string command = std::string(DRIFT_BINARY_DIR) + "/app/continental-drift " + args + " 2>&1";
  GameRun run;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) {
    return run;
  }
  char buffer[4096];
  // fgets hands over at most 4095 characters at a time; a longer line comes in pieces that the
  // appending joins again.
  while (std::fgets(buffer, sizeof buffer, pipe)) {
    run.out += buffer;
  }
  // pclose waits for the game to end and returns a wait status, not the exit code, so the code has
  // to be unpacked from it.
  const int status = pclose(pipe);
  run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

TEST(Binary, HeadlessRunStartsTheGameAndExitsCleanly) {
  const fs::path dir = fs::temp_directory_path() / ("drift-binary-" + std::to_string(std::random_device{}()));
  const GameRun run = run_game("--headless --ticks 120 --seed 7 --user-dir " + dir.string());
  EXPECT_EQ(run.exit_code, 0) << run.out;
  EXPECT_NE(run.out.find("App version: 0.1.0\n"), std::string::npos) << run.out;
  // The test never creates the folder itself, so the file shows that the game made it and saved
  // there.
  EXPECT_TRUE(fs::exists(dir / "settings.res"));
  fs::remove_all(dir);
}

TEST(Binary, UsageErrorsExitTwoWithOneLine) {
  for (const char* args : {"--bogus", "--ticks many", "--content /no/such/folder", "--headless --autoplay"}) {
    const GameRun run = run_game(args);
    EXPECT_EQ(run.exit_code, 2) << args;
    // With "abc\n" the first newline is at 3 and the size is 4: a second line would put the first
    // newline earlier.
    EXPECT_EQ(run.out.find('\n'), run.out.size() - 1) << run.out;
  }
}

TEST(Binary, AScriptBesideTheAutoplayerOnlyTakesScreenshots) {
  const fs::path dir = fs::temp_directory_path() / ("drift-binary-" + std::to_string(std::random_device{}()));
  fs::create_directories(dir);
  std::ofstream(dir / "steps.txt") << "at 1 screenshot a.png\n# a player's own hands\nat 2 click 10 10\n";
  const GameRun run = run_game("--headless --autoplay --level 1 --user-dir " + (dir / "user").string() +
                               " --script " + (dir / "steps.txt").string());
  fs::remove_all(dir);
  EXPECT_EQ(run.exit_code, 2) << run.out;
  EXPECT_EQ(run.out, "script:3: the autoplayer plays alone; beside it a script only takes screenshots\n");
}

TEST(Binary, AStartLevelOutsideTheGamesLevelsSaysWhichThereAre) {
  // 31 is the first number past the last level.
  const GameRun run = run_game("--headless --level 31");
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_EQ(run.out, "continental-drift: --level 31: there is no such puzzle (the levels are 1 to 30)\n");
}

TEST(Binary, VersionAndHelp) {
  const GameRun version = run_game("--version");
  EXPECT_EQ(version.exit_code, 0);
  EXPECT_EQ(version.out, "continental-drift 0.1.0\n");
  const GameRun help = run_game("--help");
  EXPECT_EQ(help.exit_code, 0);
  EXPECT_NE(help.out.find("--headless"), std::string::npos);
}

TEST(Binary, AScreenshotThatCannotBeWrittenIsOneErrorLineAndExitOne) {
  const fs::path dir = fs::temp_directory_path() / ("drift-binary-" + std::to_string(std::random_device{}()));
  fs::create_directories(dir);
  // A path that runs through a plain file cannot be created whatever rights the user has, so the
  // save is sure to fail.
  std::ofstream(dir / "notes.txt") << "a file where a folder should be";
  const fs::path shot = dir / "notes.txt" / "shot.png";
  const GameRun run = run_game("--smoke --seed 3 --user-dir " + (dir / "user").string() + " --screenshot " +
                               shot.string() + " --at 0");
  // Comes before the skip below, which returns from the test at once.
  fs::remove_all(dir);
  if (run.out.find("[app] error: No window can be opened here") != std::string::npos) {
    GTEST_SKIP() << "no display to open a window on (run under xvfb-run)";
  }
  EXPECT_EQ(run.exit_code, 1) << run.out;
  // The leading newline makes the error start a line of its own; the system's reason after the
  // colon is left open.
  EXPECT_NE(run.out.find("\n[app] error: Cannot save " + shot.string() + ": "), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("Screenshot saved"), std::string::npos) << run.out;
}

// A folder of its own for one run, gone when the test ends.
struct TempDir {
  fs::path path = fs::temp_directory_path() / ("drift-binary-" + std::to_string(std::random_device{}()));
  TempDir() { fs::create_directories(path); }
  // Runs on every way out of a test, including a skip or a failed assertion that returns early.
  ~TempDir() { fs::remove_all(path); }
};

TEST(Binary, AScriptThatCannotBePlayedStopsTheGameBeforeItStarts) {
  const TempDir dir;
  const fs::path script = dir.path / "steps.txt";
  std::ofstream(script) << "at 0 quit\n\nat 1 jump  # no such step\n";
  const std::string user = " --user-dir " + (dir.path / "user").string();
  const GameRun bad = run_game("--headless --script " + script.string() + user);
  EXPECT_EQ(bad.exit_code, 2);
  EXPECT_EQ(bad.out, "script:3: unknown step \"jump\"\n");
  // A run that starts writes this file, as the first test shows, so its absence means the script
  // was refused earlier.
  EXPECT_FALSE(fs::exists(dir.path / "user" / "settings.res")) << "the game never started";

  const fs::path none = dir.path / "none.txt";
  const GameRun missing = run_game("--headless --script " + none.string() + user);
  EXPECT_EQ(missing.exit_code, 2);
  EXPECT_EQ(missing.out, "script: cannot read " + none.string() + ": No such file or directory\n");
}

TEST(Binary, AHeadlessRunPlaysItsScript) {
  const TempDir dir;
  const fs::path script = dir.path / "steps.txt";
  std::ofstream(script) << "at 0.2 click 640 360\nat 0.3 screenshot shot.png\nat 0.5 quit\n";
  // The script's quit ends this run; 3600 ticks are only the upper limit should it fail to.
  const GameRun run = run_game("--smoke --headless --ticks 3600 --script " + script.string() +
                               " --user-dir " + (dir.path / "user").string());
  EXPECT_EQ(run.exit_code, 0) << run.out;
  EXPECT_NE(run.out.find("[app] warning: No screenshot can be taken without a window: shot.png not saved\n"),
            std::string::npos)
      << run.out;
  EXPECT_EQ(run.out.find(" landed"), std::string::npos) << "the quit at 0.5 s comes before any slab lands\n"
                                                        << run.out;
}

}  // namespace

// A machine without sound: the game says so in one line, and the sound
// libraries' own probing errors stay off the terminal.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/audio/audio_server.h"
#include "engine/core/print.h"

namespace engine {
namespace {

// Everything written to the process's stderr while alive, by any library.
class StderrCapture {
 public:
  StderrCapture() : file_(std::tmpfile()) {
    std::fflush(stderr);
    saved_ = ::dup(2);
    ::dup2(::fileno(file_), 2);
  }
  ~StderrCapture() {
    restore();
    std::fclose(file_);
  }
  std::string text() {
    restore();
    std::rewind(file_);
    std::string out;
    char buffer[512];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, file_))
      out.append(buffer, n);
    return out;
  }

 private:
  void restore() {
    if (saved_ < 0)
      return;
    std::fflush(stderr);
    ::dup2(saved_, 2);
    ::close(saved_);
    saved_ = -1;
  }
  std::FILE* file_;
  int saved_ = -1;
};

TEST(QuietProbe, NoSoundDeviceIsOneWarningAndNothingOnTheTerminal) {
  if (std::filesystem::exists("/dev/snd"))
    GTEST_SKIP() << "this machine has sound hardware";
  // As a player's shell leaves them: no choice of OpenAL backend or config.
  ::unsetenv("ALSOFT_DRIVERS");
  ::unsetenv("ALSOFT_CONF");
  ::unsetenv("ALSOFT_LOGLEVEL");
  PrintCapture printed;
  StderrCapture terminal;
  const bool opened = AudioServer::get().open(AudioServer::Device::OpenAL);
  const std::string noise = terminal.text();
  if (opened)
    GTEST_SKIP() << "a sound server answered (or OpenAL was set up earlier in this process)";
  EXPECT_EQ(noise, "");
  EXPECT_EQ(printed.lines(), std::vector<std::string>{
                                 "[audio] warning: no default audio device; the game plays without sound"});
  EXPECT_EQ(AudioServer::get().device(), AudioServer::Device::Null);
}

}  // namespace
}  // namespace engine

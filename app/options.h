// The command line: what a run was asked to do. Parsing never exits; it
// returns the options or a one-line reason, and main decides the exit code.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "universe/simulated_ads.h"

namespace drift {

struct Options {
  bool headless = false;
  std::string platform;  // "", "Linux", "Android" or "iOS"
  // --ads simulate: the ads service played out in the game (on a phone); none is no service.
  std::optional<SimulatedAdsScript> simulated_ads;
  std::string user_dir;
  std::string content_dir;
  std::optional<std::uint64_t> seed;
  std::optional<std::int64_t> ticks;
  int window_width = 1280;
  int window_height = 720;
  bool fullscreen = false;
  std::string screenshot;
  std::optional<double> screenshot_at;
  // A mini puzzle's number, or "super", to start as soon as the world has loaded.
  std::optional<std::string> level;
  std::string script;  // the input script to play, if any
  // Play the --level puzzle to its end through the player's controls, then quit.
  bool autoplay = false;
  bool smoke = false;
  bool debug_overlay = false;  // Global's debug lines on the screen
  // The author's edit mode for this level (recording placements into its file).
  std::optional<int> edit_puzzle;
  bool version = false;
  bool help = false;
};

struct ParsedOptions {
  Options options;
  std::string error;  // empty when the line was understood
  bool ok() const { return error.empty(); }
};

ParsedOptions parse_options(const std::vector<std::string>& args);

// The text of --help, one option per line.
std::string options_help();

}  // namespace drift

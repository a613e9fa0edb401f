/*
 * Turns the words of the command line into an Options value, driven by one table that holds each
 * option's name, argument, help text and a small function that checks and stores its value. The
 * parser looks each word up in that table, fetches a value when the entry names an argument, and
 * lets the entry's function write into the options. An empty string means success throughout, so
 * the first non-empty reason ends the parse. Rules between options are checked only after all
 * words are read. The help text is printed from the same table, so a new entry there is both
 * parsed and documented.
 */
#include "app/options.h"

#include <charconv>
#include <functional>
#include <limits>
#include <string_view>

namespace drift {
namespace {

// Reads a whole number in [lo, hi]; false when the text is anything else.
template <typename T>
bool read_number(const std::string& text, T lo, T hi, T& out) {
  // from_chars skips no spaces and takes no plus sign, and it reads a minus only for signed types.
  // Empty text is an error as well, so " 5", "+5" and "" all fail.
  T value{};
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Comparing end with the end of the text refuses trailing characters: "60x" parses as 60 but
  // stops one character early. A number too big for T comes back as an error in ec, not as a
  // wrapped value.
  if (ec != std::errc() || end != text.data() + text.size() || value < lo || value > hi) {
    return false;
  }
  // Written only on success, so a caller's variable keeps its old value after a failure.
  out = value;
  return true;
}

// One row of the table. The argument text does double duty: parse_options takes a following word
// only when it is not null, and both the help and the missing value message print it.
struct OptionSpec {
  const char* name;
  const char* argument;  // nullptr for a flag
  const char* help;
  // Applies the value; returns the reason when the value is bad.
  std::function<std::string(Options&, const std::string&)> apply;
};

// Built on the first call and kept for the rest of the run, so the pointers that parse_options
// takes into it stay valid. The rows also set the order of the help text.
const std::vector<OptionSpec>& option_table() {
  static const std::vector<OptionSpec> table = {
      {"--headless", nullptr, "run without a window, GL or sound card (the clock is virtual)",
       [](Options& o, const std::string&) {
         o.headless = true;
         return std::string();
       }},
      {"--platform", "Linux|Android|iOS",
       "behave as on this platform (Android and iOS: touch, joystick, ads)",
       [](Options& o, const std::string& v) {
         // The comparison is exact, so "linux" is refused. Leaving the option out keeps the
         // platform empty, which no value given here can do.
         if (v != "Linux" && v != "Android" && v != "iOS") {
           return "--platform takes Linux, Android or iOS, not '" + v + "'";
         }
         o.platform = v;
         return std::string();
       }},
      {"--ads", "off|simulate[:WORDS]",
       "the ads on a phone: none (off, the default) or a simulated service; WORDS (comma-separated) make it "
       "misbehave: init-fails, interstitial-fails, rewarded-fails, not-loaded, show-fails, close-early, "
       "consent-fails",
       [](Options& o, const std::string& v) {
         // Clears a script set by an earlier --ads, so the last one on the line wins.
         if (v == "off") {
           o.simulated_ads.reset();
           return std::string();
         }
         const std::string_view mode = "simulate";
         // rfind from position 0 tests only the start of the text. The second half then demands a
         // colon right after the word, so "simulated" is refused because its ninth character is
         // 'd'.
         if (v.rfind(mode, 0) != 0 || (v.size() > mode.size() && v[mode.size()] != ':')) {
           return "--ads takes off or simulate[:WORDS], not '" + v + "'";
         }
         // Skips the word and its colon: "simulate:show-fails" passes on "show-fails". Plain
         // "simulate" and "simulate:" both pass an empty list. The size test keeps substr from
         // starting beyond the end, which would throw.
         auto script = parse_simulated_ads(
             v.size() > mode.size() ? std::string_view(v).substr(mode.size() + 1) : std::string_view());
         if (!script.ok()) {
           return "--ads: " + script.error().message();
         }
         o.simulated_ads = *script;
         return std::string();
       }},
      {"--user-dir", "DIR", "keep the save files in DIR instead of the user data directory",
       [](Options& o, const std::string& v) {
         if (v.empty()) {
           return std::string("--user-dir needs a folder");
         }
         o.user_dir = v;
         return std::string();
       }},
      {"--content", "DIR", "read the game content from DIR",
       [](Options& o, const std::string& v) {
         if (v.empty()) {
           return std::string("--content needs a folder");
         }
         o.content_dir = v;
         return std::string();
       }},
      {"--seed", "N", "seed every random choice with the whole number N",
       [](Options& o, const std::string& v) {
         std::uint64_t seed = 0;
         // Zero is a valid seed. The field is optional, so a seed of 0 differs from no seed at
         // all.
         if (!read_number<std::uint64_t>(v, 0, UINT64_MAX, seed)) {
           return "--seed takes a whole number, not '" + v + "'";
         }
         o.seed = seed;
         return std::string();
       }},
      {"--ticks", "N", "run N physics ticks (60 a second), then quit",
       [](Options& o, const std::string& v) {
         std::int64_t ticks = 0;
         if (!read_number<std::int64_t>(v, 0, INT64_MAX, ticks)) {
           return "--ticks takes a whole number of ticks, not '" + v + "'";
         }
         o.ticks = ticks;
         return std::string();
       }},
      {"--window", "WxH",
       "open the window at this size in pixels (default 1280x720; headless: the virtual one)",
       [](Options& o, const std::string& v) {
         const auto x = v.find('x');
         int w = 0, h = 0;
         // The missing 'x' must be tested first: npos + 1 wraps to 0, so "1280" would otherwise be
         // read as both width and height. The split is at the first 'x', so "800x600x2" fails on
         // its second half, "600x2".
         if (x == std::string::npos || !read_number<int>(v.substr(0, x), 320, 16384, w) ||
             !read_number<int>(v.substr(x + 1), 240, 16384, h)) {
           return "--window takes a size such as 1280x720 (at least 320x240), not '" + v + "'";
         }
         // Stored only once both halves have passed, so a bad height never leaves a new width
         // behind.
         o.window_width = w;
         o.window_height = h;
         return std::string();
       }},
      {"--fullscreen", nullptr, "start in fullscreen (F11 switches)",
       [](Options& o, const std::string&) {
         o.fullscreen = true;
         return std::string();
       }},
      {"--script", "FILE", "play the timed input steps in FILE as a player would (see README)",
       [](Options& o, const std::string& v) {
         if (v.empty()) {
           return std::string("--script needs a file name");
         }
         o.script = v;
         return std::string();
       }},
      {"--autoplay", nullptr,
       "play the --level puzzle to its end with the mouse and keys, say how it went and quit "
       "(0 solved, 1 not)",
       [](Options& o, const std::string&) {
         o.autoplay = true;
         return std::string();
       }},
      {"--screenshot", "FILE", "save a PNG of the frame at the time given by --at, then quit",
       [](Options& o, const std::string& v) {
         if (v.empty()) {
           return std::string("--screenshot needs a file name");
         }
         o.screenshot = v;
         return std::string();
       }},
      {"--at", "SECONDS", "when --screenshot takes its picture (default 0)",
       [](Options& o, const std::string& v) {
         double at = 0;
         auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), at);
         // Written as !(at >= 0) so that "nan", which from_chars accepts, is refused too; at < 0
         // would let it through. The upper limit of one day also stops "inf".
         if (ec != std::errc() || end != v.data() + v.size() || !(at >= 0) || at > 86400) {
           return "--at takes a number of seconds, not '" + v + "'";
         }
         o.screenshot_at = at;
         return std::string();
       }},
      {"--level", "N|super", "start mini puzzle N, or the super puzzle, as soon as the world has loaded",
       [](Options& o, const std::string& v) {
         std::int64_t level = 0;
         // The number is parsed only to check it. The text itself is stored, since the field must
         // also hold "super"; whether such a puzzle exists is not checked here.
         if (v != "super" && !read_number<std::int64_t>(v, 1, INT64_MAX, level)) {
           return "--level takes a puzzle number or super, not '" + v + "'";
         }
         o.level = v;
         return std::string();
       }},
      {"--debug-overlay", nullptr, "show the last debug lines on the screen (bottom left)",
       [](Options& o, const std::string&) {
         o.debug_overlay = true;
         return std::string();
       }},
      {"--smoke", nullptr, "show the engine's smoke scene instead of the game",
       [](Options& o, const std::string&) {
         o.smoke = true;
         return std::string();
       }},
      {"--edit-puzzle", "N",
       "author level N: a right click on the globe records the selected piece's placement, "
       "accept saves data/levels/level_N.res",
       [](Options& o, const std::string& v) {
         int level = 0;
         if (!read_number<int>(v, 1, std::numeric_limits<int>::max(), level)) {
           return "--edit-puzzle takes a level number (1 or more), not '" + v + "'";
         }
         o.edit_puzzle = level;
         return std::string();
       }},
      {"--version", nullptr, "print the game's version and quit",
       [](Options& o, const std::string&) {
         o.version = true;
         return std::string();
       }},
      {"--help", nullptr, "print this help and quit",
       [](Options& o, const std::string&) {
         o.help = true;
         return std::string();
       }},
  };
  return table;
}

}  // namespace

// Reads the words from left to right and stops at the first error, leaving in the result whatever
// was applied before it. A repeated option simply runs its function again, so "--seed 1 --seed 2"
// ends with 2.
ParsedOptions parse_options(const std::vector<std::string>& args) {
  ParsedOptions parsed;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const OptionSpec* spec = nullptr;
    for (const OptionSpec& s : option_table()) {
      // Only a whole word matches, so "--seed=5" is an unknown option; the value has to be the
      // next word.
      if (arg == s.name) {
        spec = &s;
      }
    }
    if (!spec) {
      parsed.error = "unknown option '" + arg + "' (see --help)";
      return parsed;
    }
    std::string value;
    if (spec->argument) {
      // Only the presence of a next word is tested, not its look: "--script --smoke" names a file
      // called --smoke.
      if (i + 1 >= args.size()) {
        parsed.error = std::string(spec->name) + " needs a value: " + spec->argument;
        return parsed;
      }
      // Moves the loop's own index on, so the value is not read again as an option.
      value = args[++i];
    }
    parsed.error = spec->apply(parsed.options, value);
    if (!parsed.ok()) {
      return parsed;
    }
  }
  // These checks wait until every word is read because options may come in any order. The optional
  // fields test whether the option was given, so "--at 0" still needs --screenshot. Only the first
  // conflict is reported, and --help or --version does not skip the checks.
  if (parsed.options.screenshot_at && parsed.options.screenshot.empty()) {
    parsed.error = "--at goes with --screenshot FILE";
  } else if (!parsed.options.screenshot.empty() && parsed.options.headless) {
    parsed.error = "--screenshot needs a window; leave out --headless";
  } else if (parsed.options.edit_puzzle && parsed.options.smoke) {
    parsed.error = "--edit-puzzle edits the game's world; leave out --smoke";
  } else if (parsed.options.level && parsed.options.edit_puzzle) {
    parsed.error = "--level starts a puzzle; leave out --edit-puzzle";
  } else if (parsed.options.level && parsed.options.smoke) {
    parsed.error = "--level starts a puzzle in the game's world; leave out --smoke";
  } else if (parsed.options.autoplay && !parsed.options.level) {
    parsed.error = "--autoplay plays a puzzle; give it --level N or --level super";
  }
  return parsed;
}

std::string options_help() {
  std::string text = "Usage: continental-drift [options]\n\nOptions:\n";
  for (const OptionSpec& s : option_table()) {
    std::string left = std::string("  ") + s.name + (s.argument ? std::string(" ") + s.argument : "");
    // Help starts at column 32, with at least two spaces before it. The --platform entry is 30
    // characters long and just fits; a longer one would push its own help text to the right.
    left.resize(std::max<std::size_t>(left.size() + 2, 32), ' ');
    text += left + s.help + "\n";
  }
  return text;
}

}  // namespace drift

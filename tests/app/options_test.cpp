// The command line: every option that exists, and a one-line reason for
// whatever is not understood.
#include "app/options.h"

#include <gtest/gtest.h>

namespace drift {
namespace {

// Feeds lists of words to parse_options and checks the ParsedOptions that comes back: the values
// that were read, or the exact text of the error. Options left out keep a default or an empty
// optional. Rules that tie options together, where one needs or excludes another, are tried as
// well as single values. The help text is checked on its own, against a list of names kept by hand
// in the last test.
TEST(Options, UnderstoodLines) {
  const ParsedOptions p = parse_options({"--headless", "--platform", "Android", "--user-dir", "/tmp/u",
                                         "--content", "/tmp/c", "--seed", "42", "--ticks", "120"});
  ASSERT_TRUE(p.ok()) << p.error;
  EXPECT_TRUE(p.options.headless);
  EXPECT_EQ(p.options.platform, "Android");
  EXPECT_EQ(p.options.user_dir, "/tmp/u");
  EXPECT_EQ(p.options.content_dir, "/tmp/c");
  EXPECT_EQ(p.options.seed, 42u);
  EXPECT_EQ(p.options.ticks, 120);
  // An empty command line is valid; nothing has to be given.
  EXPECT_TRUE(parse_options({}).ok());
  const ParsedOptions w = parse_options(
      {"--window", "1920x1080", "--fullscreen", "--screenshot", "a.png", "--at", "2.5", "--smoke"});
  ASSERT_TRUE(w.ok()) << w.error;
  EXPECT_EQ(w.options.window_width, 1920);
  EXPECT_EQ(w.options.window_height, 1080);
  EXPECT_TRUE(w.options.fullscreen);
  EXPECT_EQ(w.options.screenshot, "a.png");
  EXPECT_EQ(w.options.screenshot_at, 2.5);
  EXPECT_TRUE(w.options.smoke);
  EXPECT_FALSE(w.options.level);
  // The level is kept as text because "super" is as valid as a number, while the level for
  // --edit-puzzle is read as a number.
  EXPECT_EQ(parse_options({"--level", "12"}).options.level, "12");
  EXPECT_EQ(parse_options({"--level", "super"}).options.level, "super");
  EXPECT_FALSE(w.options.edit_puzzle);
  EXPECT_EQ(parse_options({"--edit-puzzle", "22"}).options.edit_puzzle, 22);
  EXPECT_EQ(parse_options({"--script", "steps.txt"}).options.script, "steps.txt");
  EXPECT_TRUE(parse_options({"--debug-overlay"}).options.debug_overlay);
  EXPECT_FALSE(w.options.debug_overlay);
  EXPECT_FALSE(w.options.autoplay);
  // Given together with a level because --autoplay alone is refused, as the bad lines below show.
  EXPECT_TRUE(parse_options({"--autoplay", "--level", "super"}).options.autoplay);
  EXPECT_TRUE(parse_options({"--version"}).options.version);
  EXPECT_TRUE(parse_options({"--help"}).options.help);
}

TEST(Options, AdsAreOffUnlessSimulatedAndTheSimulationTakesItsMisbehaviours) {
  EXPECT_FALSE(parse_options({}).options.simulated_ads);
  // When an option is repeated the last one wins: "off" clears the simulation that the earlier
  // word had set up.
  EXPECT_FALSE(parse_options({"--ads", "simulate", "--ads", "off"}).options.simulated_ads);
  const ParsedOptions plain = parse_options({"--ads", "simulate"});
  ASSERT_TRUE(plain.ok()) << plain.error;
  // An ASSERT, because the lines below look inside the optional and must not run when it is empty.
  ASSERT_TRUE(plain.options.simulated_ads);
  // Without a word list the simulation behaves well: ads are ready and no failure is planned.
  EXPECT_EQ(plain.options.simulated_ads->init_status, kAdsInitReady);
  EXPECT_FALSE(plain.options.simulated_ads->close_early);
  EXPECT_EQ(plain.options.simulated_ads->rewarded_show_failures, 0);
  const ParsedOptions all = parse_options(
      {"--ads",
       "simulate:init-fails,interstitial-fails,rewarded-fails,not-loaded,show-fails,close-early,"
       "consent-fails"});
  ASSERT_TRUE(all.ok()) << all.error;
  // Refers into all, which therefore has to stay alive as long as s is used.
  const SimulatedAdsScript& s = *all.options.simulated_ads;
  // Only "not ready" is required, so the exact failure status may change.
  EXPECT_NE(s.init_status, kAdsInitReady);
  // The load and show failures are counts, and one word sets one failure; close_early and
  // consent_fails are plain switches.
  EXPECT_EQ(s.interstitial_load_failures, 1);
  EXPECT_EQ(s.rewarded_load_failures, 1);
  EXPECT_TRUE(s.rewarded_not_really_loaded);
  EXPECT_EQ(s.rewarded_show_failures, 1);
  EXPECT_TRUE(s.close_early);
  EXPECT_TRUE(s.consent_fails);
}

TEST(Options, BadLinesSayWhyInOneLine) {
  // The words of one command line and the complete error expected for it.
  struct Case {
    std::vector<std::string> args;
    const char* reason;
  };
  // "-5" directly after --ticks is taken as its value, not as another option. "simulated" is
  // refused although it begins with "simulate", and two commas in a row make an empty word, which
  // is refused by name like "fly". A window of 100x100 is well formed but below 320x240 and gets
  // the same reason as "big". The negative --at comes with a --screenshot, so the complaint is
  // about the number and not about the missing partner.
  for (const Case& c :
       {Case{{"--fly"}, "unknown option '--fly' (see --help)"},
        Case{{"--ticks"}, "--ticks needs a value: N"},
        Case{{"--ticks", "ten"}, "--ticks takes a whole number of ticks, not 'ten'"},
        Case{{"--ticks", "-5"}, "--ticks takes a whole number of ticks, not '-5'"},
        Case{{"--ticks", "12x"}, "--ticks takes a whole number of ticks, not '12x'"},
        Case{{"--seed", "1.5"}, "--seed takes a whole number, not '1.5'"},
        Case{{"--platform", "Windows"}, "--platform takes Linux, Android or iOS, not 'Windows'"},
        Case{{"--user-dir", ""}, "--user-dir needs a folder"},
        Case{{"--ads", "on"}, "--ads takes off or simulate[:WORDS], not 'on'"},
        Case{{"--ads", "simulated"}, "--ads takes off or simulate[:WORDS], not 'simulated'"},
        Case{{"--ads", "simulate:close-early,fly"},
             "--ads: simulated ads: no such behaviour 'fly' (init-fails, interstitial-fails, rewarded-fails, "
             "not-loaded, show-fails, close-early, consent-fails)"},
        Case{{"--ads", "simulate:close-early,,show-fails"},
             "--ads: simulated ads: no such behaviour '' (init-fails, interstitial-fails, rewarded-fails, "
             "not-loaded, show-fails, close-early, consent-fails)"},
        Case{{"--script", ""}, "--script needs a file name"},
        Case{{"--window", "big"}, "--window takes a size such as 1280x720 (at least 320x240), not 'big'"},
        Case{{"--window", "100x100"},
             "--window takes a size such as 1280x720 (at least 320x240), not '100x100'"},
        Case{{"--at", "-1", "--screenshot", "a.png"}, "--at takes a number of seconds, not '-1'"},
        Case{{"--at", "2"}, "--at goes with --screenshot FILE"},
        Case{{"--level", "0"}, "--level takes a puzzle number or super, not '0'"},
        Case{{"--level", "Super"}, "--level takes a puzzle number or super, not 'Super'"},
        Case{{"--level", "3.5"}, "--level takes a puzzle number or super, not '3.5'"},
        Case{{"--level", "3", "--edit-puzzle", "3"}, "--level starts a puzzle; leave out --edit-puzzle"},
        Case{{"--level", "super", "--smoke"},
             "--level starts a puzzle in the game's world; leave out --smoke"},
        Case{{"--headless", "--screenshot", "a.png"}, "--screenshot needs a window; leave out --headless"},
        Case{{"--edit-puzzle"}, "--edit-puzzle needs a value: N"},
        Case{{"--edit-puzzle", "0"}, "--edit-puzzle takes a level number (1 or more), not '0'"},
        Case{{"--edit-puzzle", "2.5"}, "--edit-puzzle takes a level number (1 or more), not '2.5'"},
        Case{{"--edit-puzzle", "3", "--smoke"}, "--edit-puzzle edits the game's world; leave out --smoke"},
        Case{{"--autoplay"}, "--autoplay plays a puzzle; give it --level N or --level super"}}) {
    const ParsedOptions p = parse_options(c.args);
    // Compares the whole text, so rewording a message or adding to a list of choices means
    // changing the case here too.
    EXPECT_EQ(p.error, c.reason);
    EXPECT_EQ(p.error.find('\n'), std::string::npos);
  }
}

TEST(Options, HelpListsEveryOption) {
  const std::string help = options_help();
  for (const char* name : {"--headless", "--platform", "--ads", "--user-dir", "--content", "--seed",
                           "--ticks", "--window", "--fullscreen", "--script", "--screenshot", "--at",
                           "--level", "--smoke", "--edit-puzzle", "--autoplay", "--version", "--help"}) {
    // A plain search for the name: the wording and order of the help may change freely as long as
    // each listed name still appears.
    EXPECT_NE(help.find(name), std::string::npos) << name;
  }
}

}  // namespace
}  // namespace drift

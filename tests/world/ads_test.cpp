// The ads on a phone, played against the simulated ads service: both ads
// kept loaded and retried, the interstitial between puzzles from level 3 on
// and skipped once after an earned reward, the two rewarded unlocks granted
// only when watched to the end, the gates that open without an ad, and the
// error dialogs that show even where their panel is hidden.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "engine/core/file_io.h"
#include "engine/notation/notation.h"
#include "engine/platform/os.h"
#include "engine/ui/panel_container.h"
#include "tests/support/interface_fixture.h"
#include "ui/ads_link.h"
#include "universe/global.h"
#include "universe/monetization.h"
#include "universe/simulated_ads.h"

namespace drift {
namespace {

class AdsTest : public testing::InterfaceFixture {
 protected:
  // The singletons with the simulated service, then the world, loaded and past its menu.
  void open(const std::string& platform, SimulatedAdsScript script = {}) {
    script_ = script;
    engine::set_os_name_override(platform);
    tree_.root()->make_child<Global>();
    tree_.root()->make_child<SoundPlayer>();
    world_ = add_world();
    ASSERT_NE(world_, nullptr);
    ASSERT_TRUE(wait_for_preload(*world_));
    // The ads start once the world has loaded: a first load under the sanitizers takes many
    // game seconds, and the ads' own timers (a 30 s reload) must not run during it.
    auto plugin = std::make_unique<SimulatedAdsPlugin>(script);
    plugin_ = plugin.get();
    ads_ = tree_.root()->make_child<Monetization>(std::move(plugin));
    ui_ = world_->ui();
    global()->game_initialized = true;
    ui_->hide_menu();
  }
  // Game seconds with the world standing paused, as it does behind the menus: the ads run on.
  void run_paused(double seconds) {
    const bool was = tree_.paused();
    tree_.set_paused(true);
    run_seconds(seconds);
    tree_.set_paused(was);
  }
  // Long enough for the initialisation and the first loads to report.
  void until_loaded() { run_seconds(script_.init_delay + script_.load_delay + 0.2); }

  bool debug_said(const std::string& line) const {
    const auto& lines = global()->debug_messages;
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
  std::int64_t progress(const char* key) const { return global()->progress(key); }
  void set_shown_off(const char* name) {
    if (engine::Control* c = control(name))
      c->hide();
  }

  // A level played to its finish view.
  void finish(std::int64_t level) {
    global()->set_progress("current", level);
    world_->loadMiniPuzzle();
    ui_->start_counting();
    ui_->elapsed_time = 30000;
    ui_->show_finished_dialog();
  }
  void close_ad() {
    const auto* close =
        plugin_->get_node_as<engine::Control>("AdOverlay/Centre/Card/Content/Buttons/AdCloseButton");
    ASSERT_NE(close, nullptr);
    ASSERT_TRUE(close->is_visible_in_tree()) << "no ad on the screen";
    testing::click_control(tree_, gui_, *close);
  }
  // Finishes level rewarded (= current) on a phone and presses Next, then the offer's Watch.
  void watch_for_the_next_block() {
    finish(progress("rewarded"));
    click("ButtonNext");
    ASSERT_TRUE(shows("MinipuzzleUnlock"));
    // The offer's own button (the puzzle list has one of that name too).
    auto* unlock = control("MinipuzzleUnlock")->find_node_as<engine::Control>("ButtonUnlock");
    ASSERT_NE(unlock, nullptr);
    ASSERT_TRUE(unlock->is_visible_in_tree());
    testing::click_control(tree_, gui_, *unlock);
  }

  SimulatedAdsScript script_;
  SimulatedAdsPlugin* plugin_ = nullptr;
  Monetization* ads_ = nullptr;
  Universe* world_ = nullptr;
};

using Showing = SimulatedAdsPlugin::Showing;

TEST_F(AdsTest, OnAPhoneTheServiceStartsAndBothAdsLoad) {
  open("Android");
  EXPECT_EQ(lines_with("Initializing admob...").size(), 1u);
  until_loaded();
  for (const char* line : {"Admob init complete", "Initiating reload timer", "Interstitial loaded",
                           "rewarded loaded: true", "Consent info update success: NOT_REQUIRED"})
    EXPECT_TRUE(debug_said(line)) << line;
  EXPECT_TRUE(ads_->interstitial_available);
  EXPECT_TRUE(ads_->rewarded_available);
  EXPECT_TRUE(ads::rewarded_available(*ui_));
}

TEST_F(AdsTest, OnTheDesktopNothingIsConnectedAndNoAdIsAskedFor) {
  open("");
  run_paused(35);
  EXPECT_TRUE(lines_with("Initializing admob...").empty());
  EXPECT_TRUE(global()->debug_messages.empty());
  EXPECT_FALSE(ads_->interstitial_available);
  EXPECT_FALSE(ads_->rewarded_available);
  finish(4);
  click("ButtonNext");
  run_seconds(1);
  EXPECT_EQ(plugin_->showing(), Showing::Nothing);
}

TEST_F(AdsTest, AFailedInitialisationLoadsNothingAndTheGatesOpenWithoutAds) {
  SimulatedAdsScript script;
  script.init_status = 0;
  open("Android", script);
  run_paused(35);
  EXPECT_TRUE(debug_said("Admob init failed: 0"));
  EXPECT_FALSE(debug_said("Initiating reload timer"));
  EXPECT_FALSE(ads_->interstitial_available);
  EXPECT_FALSE(ads_->rewarded_available);
  global()->set_progress("unlocked", 10);
  finish(10);
  click("ButtonNext");
  EXPECT_FALSE(shows("MinipuzzleUnlock"));
  EXPECT_EQ(progress("rewarded"), 20);
  EXPECT_EQ(panel()->title_text(), "Puzzle 11");
}

TEST_F(AdsTest, TheInterstitialBetweenPuzzlesComesFromLevelThreeOnHalfASecondLater) {
  open("Android");
  until_loaded();
  struct Case {
    std::int64_t finished;  // Next leads to the level after it
    bool shown;
  };
  for (const Case c : {Case{1, false}, Case{2, true}, Case{7, true}}) {
    finish(c.finished);
    click("ButtonNext");
    ASSERT_EQ(progress("current"), c.finished + 1);
    run_seconds(0.3);
    EXPECT_EQ(plugin_->showing(), Showing::Nothing) << c.finished;
    const bool was_paused = tree_.paused();
    run_seconds(0.4);
    EXPECT_EQ(plugin_->showing(), c.shown ? Showing::Interstitial : Showing::Nothing) << c.finished;
    if (!c.shown)
      continue;
    EXPECT_TRUE(debug_said("Interstial display timer created"));
    EXPECT_TRUE(debug_said("Interstitial displayed"));
    // Still set while on screen; cleared when it closes, and loaded again at the next reload.
    EXPECT_TRUE(ads_->interstitial_available);
    // The puzzle waits behind the ad, and goes on as it was when the ad closes.
    EXPECT_TRUE(tree_.paused());
    close_ad();
    EXPECT_EQ(tree_.paused(), was_paused);
    EXPECT_EQ(lines_with("Interstial closed").size(), 1u);
    console_.clear();
    EXPECT_FALSE(ads_->interstitial_available);
    run_paused(31);
    EXPECT_TRUE(ads_->interstitial_available) << c.finished;
  }
}

TEST_F(AdsTest, AFailedLoadIsRetriedWithinThirtySecondsAndALoadedAdIsNotLoadedAgain) {
  SimulatedAdsScript script;
  script.interstitial_load_failures = 1;
  script.rewarded_load_failures = 1;
  open("Android", script);
  int interstitial_loads = 0;
  plugin_->interstitial_loaded.connect([&] { ++interstitial_loads; });
  until_loaded();
  EXPECT_TRUE(debug_said("Interstitial failed to load: 3"));
  EXPECT_TRUE(debug_said("rewarded failed to load: 3"));
  EXPECT_FALSE(ads_->interstitial_available);
  EXPECT_FALSE(ads_->rewarded_available);
  run_paused(30);
  EXPECT_TRUE(ads_->interstitial_available);
  EXPECT_TRUE(ads_->rewarded_available);
  run_paused(35);
  EXPECT_EQ(interstitial_loads, 1);
}

TEST_F(AdsTest, ALoadedEventWhoseCheckSaysNoLeavesNoRewardedAdAndTheBlockIsGrantedFree) {
  SimulatedAdsScript script;
  script.rewarded_not_really_loaded = true;
  open("Android", script);
  until_loaded();
  EXPECT_TRUE(debug_said("rewarded loaded: false"));
  EXPECT_FALSE(ads_->rewarded_available);
  global()->set_progress("unlocked", 10);
  finish(10);
  click("ButtonNext");
  EXPECT_FALSE(shows("MinipuzzleUnlock"));
  EXPECT_EQ(progress("rewarded"), 20);
  EXPECT_EQ(progress("current"), 11);
  EXPECT_EQ(progress("unlocked"), 11);
}

TEST_F(AdsTest, TheNextBlockIsGrantedOnlyForARewardedAdWatchedToTheEnd) {
  open("Android");
  struct Case {
    bool close_early;
    bool granted;
  };
  for (const Case c : {Case{false, true}, Case{true, false}}) {
    SCOPED_TRACE(c.close_early ? "closed early" : "watched to the end");
    plugin_->script.close_early = c.close_early;
    global()->set_progress("rewarded", 10);
    global()->set_progress("unlocked", 10);
    global()->debug_messages.clear();
    // The next reload brings a fresh rewarded ad for the second round.
    run_paused(ads_->rewarded_available ? 0.1 : 31);
    ASSERT_TRUE(ads_->rewarded_available);
    watch_for_the_next_block();
    EXPECT_EQ(plugin_->showing(), Showing::Rewarded);
    EXPECT_FALSE(ads_->rewarded_available);
    EXPECT_EQ(ads_->rewarded_type, REWARDED_TYPE_MINI_PUZZLE_UNLOCK);
    EXPECT_TRUE(debug_said("reward opened"));
    run_seconds(script_.ad_seconds + 0.1);
    if (plugin_->showing() == Showing::Rewarded)
      close_ad();
    EXPECT_EQ(plugin_->showing(), Showing::Nothing);
    EXPECT_TRUE(debug_said("reward closed"));
    EXPECT_EQ(debug_said("reward earned!"), c.granted);
    EXPECT_FALSE(ui_->pause_start.has_value());
    EXPECT_FALSE(ui_->menu->is_visible());
    EXPECT_EQ(progress("rewarded"), c.granted ? 20 : 10);
    EXPECT_EQ(progress("current"), c.granted ? 11 : 10);
    EXPECT_EQ(progress("unlocked"), c.granted ? 11 : 10);
    EXPECT_FALSE(shows("PuzzleStartFinished"));
    run_seconds(0.6);
    EXPECT_EQ(shows("PuzzleStartFinished"), c.granted);
    if (c.granted) {
      EXPECT_EQ(panel()->title_text(), "Puzzle 11");
      EXPECT_TRUE(shows("ButtonStart"));
      EXPECT_FALSE(shows("ButtonNext"));
      const auto saved = engine::read_notation_file(engine::user_data_dir() / "mini_puzzle.res");
      ASSERT_TRUE(saved.ok()) << saved.error().message();
      EXPECT_EQ(saved->get("rewarded").as_int(), 20);
      EXPECT_EQ(saved->get("current").as_int(), 11);
      EXPECT_EQ(saved->get("unlocked").as_int(), 11);
    }
  }
}

TEST_F(AdsTest, AGrantAskedForFromAnEarlierLevelGoesOnToTheFirstLevelOfTheNewBlock) {
  open("Android");
  until_loaded();
  // The puzzle list offers the unlock with level 4 chosen last and level 10 the limit.
  global()->set_progress("rewarded", 10);
  global()->set_progress("unlocked", 10);
  global()->set_progress("current", 4);
  ads::displayRewarderForMinipuzzleUnlock(*ui_);
  run_seconds(script_.ad_seconds + 0.1);
  close_ad();
  EXPECT_EQ(progress("rewarded"), 20);
  EXPECT_EQ(progress("current"), 11);
  EXPECT_EQ(progress("unlocked"), 11);
  run_seconds(0.6);
  EXPECT_EQ(panel()->title_text(), "Puzzle 11");
}

TEST_F(AdsTest, AfterAnEarnedRewardTheNextInterstitialIsSkippedAndTheOneAfterShows) {
  open("Android");
  until_loaded();
  global()->set_progress("unlocked", 10);
  watch_for_the_next_block();
  run_seconds(script_.ad_seconds + 0.1);
  close_ad();
  EXPECT_TRUE(ads_->rewarded_just_displayed);
  EXPECT_TRUE(ads::rewarded_just_displayed(*ui_));
  run_seconds(0.6);
  ads::init_adds(*ui_);
  EXPECT_FALSE(ads_->rewarded_just_displayed);
  run_seconds(0.6);
  EXPECT_EQ(plugin_->showing(), Showing::Nothing);
  ads::init_adds(*ui_);
  run_seconds(0.6);
  EXPECT_EQ(plugin_->showing(), Showing::Interstitial);
  // The reward stays on record until the next rewarded ad opens.
  EXPECT_TRUE(ads_->reward_granted);
}

TEST_F(AdsTest, ARewardedAdForTheSuperPuzzleUnlocksItForGood) {
  open("Android");
  until_loaded();
  EXPECT_TRUE(ads::displayRewarder(*ui_));
  EXPECT_EQ(ads_->rewarded_type, REWARDED_TYPE_SUPER_PUZZLE);
  run_seconds(script_.ad_seconds + 0.1);
  close_ad();
  EXPECT_TRUE(global()->superpuzzle());
  EXPECT_TRUE(shows("SuperPuzzle"));
  EXPECT_FALSE(shows("PuzzleStartFinished"));
  const auto saved = engine::read_notation_file(engine::user_data_dir() / "settings.res");
  ASSERT_TRUE(saved.ok()) << saved.error().message();
  EXPECT_TRUE(saved->get("superpuzzle").as_bool());
}

TEST_F(AdsTest, TheMenuUnlocksTheSuperPuzzleFreeOnlyWhenNoRewardedAdHasLoaded) {
  SimulatedAdsScript script;
  script.rewarded_load_failures = 1;
  open("Android", script);
  until_loaded();
  for (const bool loaded : {false, true}) {
    SCOPED_TRACE(loaded ? "an ad loaded" : "no ad loaded");
    if (loaded)
      run_paused(30);  // the reload brings one
    ASSERT_EQ(ads_->rewarded_available, loaded);
    global()->settings.set("superpuzzle", false);
    ASSERT_TRUE(global()->save_settings().ok());
    ui_->show_menu();
    click("ButtonSuperPuzzle");
    EXPECT_EQ(global()->superpuzzle(), !loaded);
    const auto saved = engine::read_notation_file(engine::user_data_dir() / "settings.res");
    ASSERT_TRUE(saved.ok()) << saved.error().message();
    EXPECT_EQ(saved->get("superpuzzle").as_bool(), !loaded);
    set_shown_off("SuperPuzzle");
  }
}

TEST_F(AdsTest, TheErrorDialogsShowEvenWhereTheirPanelIsHidden) {
  SimulatedAdsScript script;
  script.rewarded_load_failures = 1;
  open("Android", script);
  until_loaded();
  struct Case {
    int type;
    bool fails_to_show;  // otherwise no rewarded ad has loaded
  };
  for (const Case c :
       {Case{REWARDED_TYPE_SUPER_PUZZLE, false}, Case{REWARDED_TYPE_MINI_PUZZLE_UNLOCK, false},
        Case{REWARDED_TYPE_SUPER_PUZZLE, true}, Case{REWARDED_TYPE_MINI_PUZZLE_UNLOCK, true}}) {
    SCOPED_TRACE(std::to_string(c.type) + (c.fails_to_show ? " fails to show" : " none loaded"));
    if (c.fails_to_show) {
      plugin_->script.rewarded_show_failures = 1;
      run_paused(30);  // the reload brings one
    }
    ASSERT_EQ(ads_->rewarded_available, c.fails_to_show);
    global()->debug_messages.clear();
    const char* panel_name = c.type == REWARDED_TYPE_SUPER_PUZZLE ? "SuperPuzzle" : "MinipuzzleUnlock";
    engine::Control* panel = control(panel_name);
    ASSERT_NE(panel, nullptr);
    // Each panel brings its own dialog, shown over everything.
    auto* dialog = panel->find_node_as<engine::Control>("AddErrorDialog");
    ASSERT_NE(dialog, nullptr);
    dialog->hide();
    panel->hide();
    if (c.type == REWARDED_TYPE_SUPER_PUZZLE) {
      EXPECT_EQ(ads::displayRewarder(*ui_), c.fails_to_show);
    } else {
      ads::displayRewarderForMinipuzzleUnlock(*ui_);
    }
    EXPECT_EQ(plugin_->showing(), Showing::Nothing);
    EXPECT_EQ(debug_said("reward failed to show: 5"), c.fails_to_show);
    EXPECT_FALSE(panel->is_visible());
    EXPECT_TRUE(dialog->is_visible_in_tree());
    EXPECT_FALSE(global()->superpuzzle());
    EXPECT_EQ(progress("rewarded"), 10);
  }
}

TEST_F(AdsTest, ConsentFailuresOnlyWriteTheirLineAndAdsKeepLoading) {
  SimulatedAdsScript script;
  script.consent_fails = true;
  open("Android", script);
  until_loaded();
  EXPECT_TRUE(debug_said("message info_update_failure: 6 / the consent form could not be reached"));
  EXPECT_TRUE(ads_->interstitial_available);
  EXPECT_TRUE(ads_->rewarded_available);
}

}  // namespace
}  // namespace drift

/*
 * Turns the ads plugin's events into a few flags and acts on them later. Load events decide
 * whether an ad counts as available, requests from the game read that flag, and close events
 * resume the game. A rewarded ad passes through several handlers: show_rewarded stores its type,
 * opening clears the grant, earning sets it, and closing reads both to choose what to unlock.
 * Global and UI are looked up at each use and may be null, so handlers test them first. Named
 * timers drive the reloads and the two short delays.
 */
#include "universe/monetization.h"

#include <algorithm>
#include <utility>

#include "engine/core/print.h"
#include "engine/core/scene_tree.h"
#include "engine/core/timer.h"
#include "engine/ui/button.h"
#include "engine/ui/control.h"
#include "ui/start_finish_panel.h"
#include "ui/super_puzzle_panel.h"
#include "ui/ui.h"
#include "universe/global.h"
#include "universe/universe.h"

namespace drift {
namespace {

constexpr double kReloadSeconds = 30.0;
// Shared by both one-shot timers: the one before an interstitial and the one before the next block
// loads.
constexpr double kShortWait = 0.5;
// The first level whose start may bring an interstitial.
constexpr std::int64_t kFirstLevelWithInterstitial = 3;

}  // namespace

Monetization::Monetization(std::unique_ptr<AdsPlugin> plugin) : engine::Node("Monetization") {
  // The ads and their timers run on while the game stands paused behind them.
  set_process_mode(engine::ProcessMode::Always);
  if (!plugin)
    plugin = std::make_unique<DesktopAdsPlugin>();
  // The raw pointer is taken before the move; from then on the child list owns the plugin and
  // plugin_ only refers to it.
  plugin_ = plugin.get();
  add_child(std::move(plugin));
}

// Null while this node is outside a tree, so callers test the result.
Global* Monetization::global() const {
  return tree() ? tree()->root()->get_node_as<Global>("Global") : nullptr;
}

// Goes through the world node to reach its UI; null when either is absent.
UI* Monetization::ui() const {
  engine::Node* world = tree() ? tree()->root()->get_node_or_null("universe") : nullptr;
  return world ? world->find_node_as<UI>("UI") : nullptr;
}

void Monetization::on_ready() {
  const Global* g = global();
  // A missing setting counts as false. With enabled_ false nothing is connected, so no plugin
  // event reaches the flags and the reload timer is not started from here.
  enabled_ = g && g->is_mobile && g->misc.get("enable_adds").as_bool(false);
  if (!enabled_)
    return;
  engine::print("Initializing admob...");
  connect_events();
}

void Monetization::connect_events() {
  AdsPlugin& p = *plugin_;
  // The handlers capture this, directly or through debug, so every connection is given this node's
  // lifetime token.
  auto life = lifetime();
  auto debug = [this](std::string line) {
    if (Global* g = global())
      g->debug(std::move(line));
  };
  p.initialization_complete.connect([this](int status, const std::string&) { on_init_complete(status); }, {},
                                    life);
  p.interstitial_loaded.connect(
      [this, debug] {
        debug("Interstitial loaded");
        interstitial_available = true;
      },
      {}, life);
  // A failed load only clears the flag; the next tick of the reload timer sees it and asks again.
  p.interstitial_failed_to_load.connect(
      [this, debug](int code) {
        debug("Interstitial failed to load: " + std::to_string(code));
        interstitial_available = false;
      },
      {}, life);
  p.interstitial_closed.connect(
      [this] {
        engine::print("Interstial closed");
        interstitial_available = false;
        // Reads and clears the flag in one step. The game resumes only if display_adds paused it,
        // so a game that was already paused before the ad stays paused.
        if (std::exchange(paused_for_interstitial_, false)) {
          if (UI* layer = ui())
            layer->resume_game();
        }
      },
      {}, life);
  p.rewarded_loaded.connect([this] { on_rewarded_loaded(); }, {}, life);
  p.rewarded_failed_to_load.connect(
      [this, debug](int code) {
        debug("rewarded failed to load: " + std::to_string(code));
        rewarded_available = false;
      },
      {}, life);
  // Cleared at each opening, so a reward earned in an earlier ad cannot count when this one
  // closes.
  p.rewarded_opened.connect(
      [this, debug] {
        debug("reward opened");
        reward_granted = false;
      },
      {}, life);
  p.user_earned_reward.connect(
      [this, debug](const std::string&, int) {
        reward_granted = true;
        // Read by init_adds, which then skips one interstitial.
        rewarded_just_displayed = true;
        debug("reward earned!");
      },
      {}, life);
  p.rewarded_failed_to_show.connect([this](int code) { on_rewarded_failed_to_show(code); }, {}, life);
  p.rewarded_closed.connect([this] { on_rewarded_closed(); }, {}, life);
  p.consent_form_load_failure.connect(
      [debug](int code, const std::string& message) {
        debug("message load_failure: " + std::to_string(code) + " / " + message);
      },
      {}, life);
  p.consent_info_update_failure.connect(
      [debug](int code, const std::string& message) {
        debug("message info_update_failure: " + std::to_string(code) + " / " + message);
      },
      {}, life);
  p.consent_info_updated.connect(
      [debug](const std::string& message) { debug("Consent info update success: " + message); }, {}, life);
  p.consent_status_changed.connect(
      [debug](const std::string& message) { debug("Consent status changed: " + message); }, {}, life);
}

void Monetization::on_init_complete(int status) {
  Global* g = global();
  if (status != kAdsInitReady) {
    if (g)
      g->debug("Admob init failed: " + std::to_string(status));
    return;
  }
  // Loads at once, because the timer's first tick comes only after a full period. A failed
  // initialization returns above, with neither a load nor a timer.
  reload_ads();
  init_reload_timer();
  if (g)
    g->debug("Admob init complete");
  plugin_->request_consent();
}

// The flag takes the plugin's own answer instead of assuming that the event means a ready ad.
void Monetization::on_rewarded_loaded() {
  const bool loaded = plugin_->is_rewarded_loaded();
  if (Global* g = global())
    g->debug(std::string("rewarded loaded: ") + (loaded ? "true" : "false"));
  rewarded_available = loaded;
}

void Monetization::on_rewarded_failed_to_show(int code) {
  if (Global* g = global())
    g->debug("reward failed to show: " + std::to_string(code));
  // An empty rewarded_type compares unequal to the super puzzle, so it leads to the mini puzzle
  // dialog.
  show_error_dialog(rewarded_type == REWARDED_TYPE_SUPER_PUZZLE ? REWARDED_TYPE_SUPER_PUZZLE
                                                                : REWARDED_TYPE_MINI_PUZZLE_UNLOCK);
}

// ---- keeping ads loaded

void Monetization::reload_ads() {
  if (!interstitial_available)
    plugin_->load_interstitial();
  if (!rewarded_available)
    plugin_->load_rewarded();
}

void Monetization::init_reload_timer() {
  if (Global* g = global())
    g->debug("Initiating reload timer");
  // Found by name, so a second call restarts the existing timer. The handler is connected only on
  // creation; connecting it on every call would repeat the loads at each tick.
  auto* timer = get_node_as<engine::Timer>("ad_reload_timer");
  if (!timer) {
    timer = make_child<engine::Timer>("ad_reload_timer", kReloadSeconds, false);
    timer->timeout.connect([this] { reload_ads(); }, {}, lifetime());
  }
  timer->start();
}

// on_timeout is connected only when the timer is created. A later call with the same name keeps
// the first method, so each name must always go with the same one.
engine::Timer& Monetization::one_shot_timer(const std::string& name, void (Monetization::*on_timeout)()) {
  auto* timer = get_node_as<engine::Timer>(name);
  if (!timer) {
    timer = make_child<engine::Timer>(name, kShortWait, true);
    timer->timeout.connect([this, on_timeout] { (this->*on_timeout)(); }, {}, lifetime());
  }
  return *timer;
}

// ---- the interstitial between puzzles

void Monetization::init_adds() {
  if (rewarded_just_displayed) {
    rewarded_just_displayed = false;
    return;
  }
  Global* g = global();
  // With current at 2 this returns; at 3 it goes on if an interstitial is loaded.
  if (!interstitial_available || !g || g->progress("current") < kFirstLevelWithInterstitial)
    return;
  one_shot_timer("add_timer", &Monetization::display_adds).start();
  g->debug("Interstial display timer created");
}

// Pauses only when an ad is loaded, since the resume comes from interstitial_closed and without an
// ad there would be no close to end the pause.
void Monetization::display_adds() {
  // The puzzle stands still behind the ad, as a phone's game does when an ad takes the screen.
  if (interstitial_available)
    paused_for_interstitial_ = pause_behind_ad();
  plugin_->show_interstitial();
  if (Global* g = global())
    g->debug("Interstitial displayed");
}

// ---- rewarded ads

void Monetization::displayRewarder() {
  show_rewarded(REWARDED_TYPE_SUPER_PUZZLE);
}

void Monetization::displayRewarderForMinipuzzleUnlock() {
  show_rewarded(REWARDED_TYPE_MINI_PUZZLE_UNLOCK);
}

void Monetization::show_rewarded(int type) {
  // Stored before the ad runs, because the close and failure handlers receive no type of their
  // own.
  rewarded_type = type;
  if (!rewarded_available) {
    show_error_dialog(type);
    return;
  }
  // Showing uses the ad up; with the flag cleared, the next reload tick asks for another.
  rewarded_available = false;
  // The grant resumes the game when the ad closes.
  pause_behind_ad();
  plugin_->show_rewarded();
}

// True only if this call did the pausing, which display_adds remembers so that the close undoes no
// one else's pause.
bool Monetization::pause_behind_ad() {
  UI* layer = ui();
  if (!layer || !tree() || tree()->paused())
    return false;
  layer->pause_game();
  return true;
}

void Monetization::show_error_dialog(int type) {
  UI* layer = ui();
  engine::Control* panel =
      layer ? layer->control(type == REWARDED_TYPE_SUPER_PUZZLE ? "SuperPuzzle" : "MinipuzzleUnlock")
            : nullptr;
  // A pop-up of its own: it shows even where its panel is hidden.
  if (auto* dialog = panel ? panel->get_node_as<engine::Control>("AddErrorDialog") : nullptr)
    dialog->show();
}

void Monetization::on_rewarded_closed() {
  Global* g = global();
  UI* layer = ui();
  if (g)
    g->debug("reward closed");
  if (layer) {
    layer->hide_menu();
    layer->resume_game();
  }
  // The menu and the pause are dealt with above, so an ad closed without a reward still returns
  // the player to the game.
  if (!reward_granted || !g)
    return;
  if (rewarded_type == REWARDED_TYPE_SUPER_PUZZLE) {
    g->settings.set("superpuzzle", true);
    (void)g->save_settings();  // a failed save has printed its line
    if (layer) {
      if (engine::Control* start_finish = layer->control("PuzzleStartFinished"))
        start_finish->hide();
      if (auto* panel = dynamic_cast<SuperPuzzle*>(layer->control("SuperPuzzle")))
        panel->showUnlocked(false);
    }
    return;
  }
  if (rewarded_type != REWARDED_TYPE_MINI_PUZZLE_UNLOCK)
    return;
  const std::int64_t rewarded = g->progress("rewarded");
  // From the finish panel current is the block's last level; from the puzzle list it may be an
  // earlier one, and the player goes on to the first level of the new block all the same.
  const std::int64_t next = std::max(g->progress("current"), rewarded) + 1;
  // Example: with rewarded 10, current 8 and reward_amount 5, next is max(8, 10) + 1 = 11 and
  // rewarded becomes 15. A missing reward_amount adds 0.
  g->set_progress("rewarded", rewarded + g->misc.get("reward_amount").as_int(0));
  g->set_progress("current", next);
  g->set_progress("unlocked", next);
  (void)g->save_minipuzzle();
  one_shot_timer("start_finish_timer", &Monetization::load_next_minipuzzle).start();
}

void Monetization::load_next_minipuzzle() {
  // The world is looked up when the timer fires, not when it was started, as it may have changed
  // in between.
  engine::Node* world_node = tree() ? tree()->root()->get_node_or_null("universe") : nullptr;
  if (auto* world = dynamic_cast<Universe*>(world_node))
    world->loadMiniPuzzle();
  UI* layer = ui();
  PuzzleStartFinished* panel = layer ? layer->start_finish_panel() : nullptr;
  if (!panel)
    return;
  panel->show();
  panel->updateTitle();
  panel->buttonNext->hide();
  panel->buttonStart->show();
}

}  // namespace drift

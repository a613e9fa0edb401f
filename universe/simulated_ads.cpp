/*
 * Stands in for an ads service by means of timers: a load request arms a countdown, on_process
 * runs it down, and the outcome goes out as a signal. A successful load sets a ready flag, a show
 * spends that flag and opens the overlay, and close_ad ends the ad, whether the button or the
 * script asks for it. Both kinds of ad share showing_, seconds_left_ and the one overlay, so a
 * second ad cannot open over the first. The failure counters in the script are used up as they
 * strike, so later attempts succeed.
 */
#include "universe/simulated_ads.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/box_container.h"
#include "engine/ui/button.h"
#include "engine/ui/center_container.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/panel_container.h"
#include "engine/ui/theme.h"

namespace drift {
namespace {

constexpr float kCardWidth = 640;
constexpr float kBarWidth = 520;
constexpr float kBarHeight = 14;

}  // namespace

// Each pass cuts one word off the front. A trailing comma is harmless, since "show-fails," leaves
// nothing to read, but a leading or doubled comma yields an empty word and fails. Repeating a word
// sets the same value again, so it does not add a second failure.
engine::Result<SimulatedAdsScript> parse_simulated_ads(std::string_view words) {
  SimulatedAdsScript script;
  while (!words.empty()) {
    const std::size_t comma = words.find(',');
    const std::string_view word = words.substr(0, comma);
    words = comma == std::string_view::npos ? std::string_view() : words.substr(comma + 1);
    if (word == "init-fails")
      script.init_status = 0;
    else if (word == "interstitial-fails")
      script.interstitial_load_failures = 1;
    else if (word == "rewarded-fails")
      script.rewarded_load_failures = 1;
    else if (word == "not-loaded")
      script.rewarded_not_really_loaded = true;
    else if (word == "show-fails")
      script.rewarded_show_failures = 1;
    else if (word == "close-early")
      script.close_early = true;
    else if (word == "consent-fails")
      script.consent_fails = true;
    else
      return engine::fail("simulated ads: no such behaviour '" + std::string(word) +
                          "' (init-fails, interstitial-fails, rewarded-fails, not-loaded, show-fails, "
                          "close-early, consent-fails)");
  }
  return script;
}

// The overlay is built hidden at once, so its node pointers are set before a show can use them.
SimulatedAdsPlugin::SimulatedAdsPlugin(SimulatedAdsScript s) : AdsPlugin("AdsPlugin"), script(s) {
  build_overlay();
}

void SimulatedAdsPlugin::on_ready() {
  init_ = {true, script.init_delay};
}

// Consent is answered inside the call, without a countdown, so listeners have to be connected
// beforehand.
void SimulatedAdsPlugin::request_consent() {
  if (script.consent_fails) {
    consent_info_update_failure.emit(kErrorConsent, "the consent form could not be reached");
    return;
  }
  consent_info_updated.emit("NOT_REQUIRED");
}

// A request made while a load is running or an ad is ready is dropped without a signal. Showing
// clears the ready flag, so the next ad may be loaded while one is on screen.
void SimulatedAdsPlugin::load_interstitial() {
  if (interstitial_load_.waiting || interstitial_ready_)
    return;
  interstitial_load_ = {true, script.load_delay};
}

void SimulatedAdsPlugin::load_rewarded() {
  if (rewarded_load_.waiting || rewarded_ready_)
    return;
  rewarded_load_ = {true, script.load_delay};
}

// With one failure scripted, the first load reports no fill and brings the counter to 0, and the
// second succeeds.
void SimulatedAdsPlugin::finish_load_interstitial() {
  if (script.interstitial_load_failures > 0) {
    --script.interstitial_load_failures;
    interstitial_failed_to_load.emit(kErrorNoFill);
    return;
  }
  interstitial_ready_ = true;
  interstitial_loaded.emit();
}

void SimulatedAdsPlugin::finish_load_rewarded() {
  if (script.rewarded_load_failures > 0) {
    --script.rewarded_load_failures;
    rewarded_failed_to_load.emit(kErrorNoFill);
    return;
  }
  // In the not-loaded case the signal still goes out while the flag stays false, so
  // is_rewarded_loaded() says no and a show ends in kErrorNotReady.
  rewarded_ready_ = !script.rewarded_not_really_loaded;
  rewarded_loaded.emit();
}

void SimulatedAdsPlugin::show_interstitial() {
  // A real service shows nothing without a loaded ad, and says nothing either.
  if (!interstitial_ready_ || showing_ != Showing::Nothing)
    return;
  interstitial_ready_ = false;
  open_overlay(Showing::Interstitial);
}

// Scripted failures come before the readiness check and also discard a ready ad, so the caller has
// to load again before the next show can succeed.
void SimulatedAdsPlugin::show_rewarded() {
  if (script.rewarded_show_failures > 0) {
    --script.rewarded_show_failures;
    rewarded_ready_ = false;
    rewarded_failed_to_show.emit(kErrorShowFailed);
    return;
  }
  if (!rewarded_ready_ || showing_ != Showing::Nothing) {
    rewarded_failed_to_show.emit(kErrorNotReady);
    return;
  }
  rewarded_ready_ = false;
  open_overlay(Showing::Rewarded);
  // Emitted after the overlay is set up, so a listener already finds showing() at Rewarded and the
  // full time left.
  rewarded_opened.emit();
}

void SimulatedAdsPlugin::on_process(double delta) {
  // Returns true once per armed countdown: a delay of 1.0 with steps of 0.25 fires on the fourth
  // call. The waiting flag is cleared before the caller reports, so a listener can ask for a new
  // load at once.
  auto count = [delta](Pending& p) {
    if (!p.waiting)
      return false;
    p.left -= delta;
    if (p.left > 0)
      return false;
    p.waiting = false;
    return true;
  };
  if (count(init_))
    initialization_complete.emit(script.init_status, "simulated");
  if (count(interstitial_load_))
    finish_load_interstitial();
  if (count(rewarded_load_))
    finish_load_rewarded();
  if (showing_ == Showing::Nothing)
    return;
  // Held at zero because an ad that has run out stays on screen until close_ad is called.
  seconds_left_ = std::max(0.0, seconds_left_ - delta);
  if (showing_ == Showing::Rewarded && !earned_) {
    // A 5 second ad closes here once 2.5 seconds or less remain. The test precedes the reward, and
    // the return skips it, so even one long step straight to zero earns nothing.
    if (script.close_early && seconds_left_ <= script.ad_seconds / 2) {
      close_ad();
      return;
    }
    if (seconds_left_ <= 0) {
      // Marks the reward as given, so later steps of the same ad do not emit it again.
      earned_ = true;
      user_earned_reward.emit("reward", 1);
    }
  }
  update_overlay();
}

void SimulatedAdsPlugin::close_ad() {
  const Showing was = showing_;
  if (was == Showing::Nothing)
    return;
  // Cleared before the signal, so a listener may open another ad; the kind is kept in a local to
  // choose the signal. A second close finds Nothing and returns.
  showing_ = Showing::Nothing;
  overlay_->hide();
  if (was == Showing::Interstitial)
    interstitial_closed.emit();
  else
    rewarded_closed.emit();
}

// ---- the overlay

void SimulatedAdsPlugin::build_overlay() {
  const engine::Theme& theme = engine::default_theme();
  auto* screen = make_child<engine::Panel>("AdOverlay");
  screen->set_anchors_and_offsets_preset(engine::LayoutPreset::FullRect);
  screen->set_color(engine::Color::hex(0x050c14, 0.97f));
  screen->set_corner_radius(0);
  screen->set_shadow(false);
  // Over every panel and pop-up, and nothing under it takes a press.
  screen->set_top_level(true);
  screen->set_mouse_filter(engine::MouseFilter::Stop);

  auto* centre = screen->make_child<engine::CenterContainer>("Centre");
  centre->set_anchors_and_offsets_preset(engine::LayoutPreset::FullRect);
  auto* card = centre->make_child<engine::PanelContainer>("Card");
  card->set_custom_minimum_size({kCardWidth, 0});
  auto* column = card->make_child<engine::VBoxContainer>("Content");
  column->set_separation(theme.separation * 1.5f);

  auto* title = column->make_child<engine::Label>("AdTitle", "Advertisement");
  title->set_font_size(theme.title_font_size);
  title->set_bold(true);
  title->set_h_align(engine::HAlign::Center);
  subtitle_ = column->make_child<engine::Label>("AdText", "");
  subtitle_->set_h_align(engine::HAlign::Center);
  subtitle_->set_color(theme.text_muted);

  auto* bar = column->make_child<engine::Panel>("AdBar");
  bar->set_custom_minimum_size({kBarWidth, kBarHeight});
  bar->set_h_size_flags(engine::SizeFlags::ShrinkCenter);
  bar->set_color(theme.slider_track);
  bar->set_corner_radius(kBarHeight / 2);
  bar->set_shadow(false);
  bar_fill_ = bar->make_child<engine::Panel>("AdBarFill");
  // The fill starts with no width; update_overlay moves its right edge.
  bar_fill_->set_offsets(0, 0, 0, kBarHeight);
  bar_fill_->set_color(theme.slider_fill);
  bar_fill_->set_corner_radius(kBarHeight / 2);
  bar_fill_->set_shadow(false);

  countdown_ = column->make_child<engine::Label>("AdCountdown", "");
  countdown_->set_h_align(engine::HAlign::Center);
  countdown_->set_color(theme.accent);

  auto* row = column->make_child<engine::HBoxContainer>("Buttons");
  row->set_alignment(engine::BoxAlignment::Center);
  auto* close = row->make_child<engine::Button>("AdCloseButton", "Close");
  close->pressed.connect([this] { close_ad(); }, {}, lifetime());
  screen->hide();
  overlay_ = screen;
}

void SimulatedAdsPlugin::open_overlay(Showing kind) {
  showing_ = kind;
  seconds_left_ = script.ad_seconds;
  earned_ = false;
  subtitle_->set_text(kind == Showing::Rewarded ? "Watch to the end to earn your reward."
                                                : "The game goes on when you close this.");
  overlay_->show();
  update_overlay();
}

void SimulatedAdsPlugin::update_overlay() {
  // Keeps the division valid for an ad of zero length, which then counts as fully watched.
  const double length = std::max(script.ad_seconds, 1e-6);
  // With 2 of 5 seconds left, 0.6 is watched and the fill is 312 of the bar's 520 wide.
  const double watched = std::clamp(1.0 - seconds_left_ / length, 0.0, 1.0);
  bar_fill_->set_offsets(0, 0, static_cast<float>(kBarWidth * watched), kBarHeight);
  // Rounded up, so 4.2 seconds reads as 5 and zero appears only when the time is really over.
  const auto whole = static_cast<long>(std::ceil(seconds_left_));
  if (showing_ == Showing::Rewarded)
    countdown_->set_text(earned_ ? "Reward earned" : "Reward in " + std::to_string(whole) + " s");
  else
    countdown_->set_text(whole > 0 ? "Ends in " + std::to_string(whole) + " s" : "You may close it now");
}

}  // namespace drift

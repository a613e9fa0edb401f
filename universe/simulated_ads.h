// SimulatedAdsPlugin: an ads service played out inside the game, for phones
// run on a desktop (--platform Android --ads simulate), the tests and the
// input scripts. It reports its initialisation shortly after it starts,
// loads each ad after a delay, and shows an ad as a full-screen
// "Advertisement" overlay (AdOverlay) with a countdown and a close button
// (AdCloseButton). A rewarded ad watched to the end earns its reward; one
// closed before then earns nothing. A SimulatedAdsScript makes it misbehave
// on purpose: a failed initialisation, loads or shows that fail, a rewarded
// ad that reports loaded but is not, one that closes itself early, consent
// that fails. Nothing leaves the machine. Needs engine/core, engine/ui.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/result.h"
#include "universe/ads_plugin.h"

namespace engine {
class Button;
class Control;
class Label;
class Panel;
}  // namespace engine

namespace drift {

struct SimulatedAdsScript {
  double init_delay = 0.5;  // seconds from the start to the initialisation report
  double load_delay = 1.0;  // seconds from a load request to its report
  double ad_seconds = 5.0;  // the length of an ad on screen
  int init_status = kAdsInitReady;
  int interstitial_load_failures = 0;  // so many loads fail before one succeeds
  int rewarded_load_failures = 0;
  // A rewarded ad reports loaded, but the question whether one is loaded says no.
  bool rewarded_not_really_loaded = false;
  int rewarded_show_failures = 0;  // so many shows fail before one succeeds
  // A rewarded ad closes at half its length, before the reward.
  bool close_early = false;
  bool consent_fails = false;
};

// The words of --ads simulate:WORD,WORD...: init-fails, interstitial-fails,
// rewarded-fails, not-loaded, show-fails, close-early, consent-fails (each
// "-fails" fails once). An empty text is the well-behaved service.
engine::Result<SimulatedAdsScript> parse_simulated_ads(std::string_view words);

class SimulatedAdsPlugin final : public AdsPlugin {
 public:
  explicit SimulatedAdsPlugin(SimulatedAdsScript script = {});

  SimulatedAdsScript script;

  void request_consent() override;
  void load_interstitial() override;
  void show_interstitial() override;
  void load_rewarded() override;
  void show_rewarded() override;
  bool is_rewarded_loaded() const override { return rewarded_ready_; }

  enum class Showing { Nothing, Interstitial, Rewarded };
  Showing showing() const { return showing_; }
  double seconds_left() const { return seconds_left_; }
  // The close button's press: the ad ends, watched to the end or not.
  void close_ad();

  // The error codes the simulation reports.
  static constexpr int kErrorNoFill = 3;
  static constexpr int kErrorNotReady = 4;
  static constexpr int kErrorShowFailed = 5;
  static constexpr int kErrorConsent = 6;

 protected:
  void on_ready() override;
  void on_process(double delta) override;

 private:
  struct Pending {
    bool waiting = false;
    double left = 0;
  };
  void build_overlay();
  void open_overlay(Showing kind);
  void update_overlay();
  void finish_load_interstitial();
  void finish_load_rewarded();

  Pending init_;
  Pending interstitial_load_;
  Pending rewarded_load_;
  bool interstitial_ready_ = false;
  bool rewarded_ready_ = false;
  Showing showing_ = Showing::Nothing;
  double seconds_left_ = 0;
  bool earned_ = false;

  engine::Control* overlay_ = nullptr;
  engine::Label* subtitle_ = nullptr;
  engine::Label* countdown_ = nullptr;
  engine::Panel* bar_fill_ = nullptr;
};

}  // namespace drift

// AdsPlugin: the game's side of a mobile ads service. Monetization calls the
// six operations (consent, load and show an interstitial, load and show a
// rewarded ad, ask whether a rewarded ad is really loaded) and listens to the
// fourteen events below. A plugin is a node under Monetization, so the timers
// and the screens a plugin needs live and die with it. DesktopAdsPlugin is the
// plugin of a build without an ads service: it loads and shows nothing and
// reports nothing. Needs engine/core.
#pragma once

#include <string>

#include "engine/core/node.h"
#include "engine/core/signal.h"

namespace drift {

// The initialisation status that means the service is ready.
inline constexpr int kAdsInitReady = 1;

class AdsPlugin : public engine::Node {
 public:
  explicit AdsPlugin(std::string name = "AdsPlugin") : engine::Node(std::move(name)) {}

  // ---- operations
  virtual void request_consent() = 0;
  virtual void load_interstitial() = 0;
  virtual void show_interstitial() = 0;
  virtual void load_rewarded() = 0;
  virtual void show_rewarded() = 0;
  virtual bool is_rewarded_loaded() const = 0;

  // ---- events
  engine::Signal<int, std::string> initialization_complete;  // status, adapter name
  engine::Signal<> interstitial_loaded;
  engine::Signal<int> interstitial_failed_to_load;  // error code
  engine::Signal<> interstitial_closed;
  engine::Signal<> rewarded_loaded;
  engine::Signal<int> rewarded_failed_to_load;  // error code
  engine::Signal<> rewarded_opened;
  engine::Signal<std::string, int> user_earned_reward;  // currency, amount
  engine::Signal<int> rewarded_failed_to_show;          // error code
  engine::Signal<> rewarded_closed;
  engine::Signal<int, std::string> consent_form_load_failure;    // error code, message
  engine::Signal<int, std::string> consent_info_update_failure;  // error code, message
  engine::Signal<std::string> consent_info_updated;              // status message
  engine::Signal<std::string> consent_status_changed;            // status message
};

// No ads service: nothing loads, nothing shows, no event ever comes.
class DesktopAdsPlugin final : public AdsPlugin {
 public:
  DesktopAdsPlugin() = default;
  void request_consent() override {}
  void load_interstitial() override {}
  void show_interstitial() override {}
  void load_rewarded() override {}
  void show_rewarded() override {}
  bool is_rewarded_loaded() const override { return false; }
};

}  // namespace drift

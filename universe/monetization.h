// Monetization: the ads singleton, a child of the root made ready after
// Global. On a phone with the packaged enable_adds it keeps one interstitial
// and one rewarded ad loaded through its AdsPlugin (reloading every 30 s),
// shows the interstitial between puzzles from level 3 on, and shows a
// rewarded ad that unlocks the super puzzle (type 1) or the next block of
// mini puzzles (type 2); the reward is granted when the ad closes, if it was
// earned. Elsewhere it connects nothing and no ad is ever asked for. It
// survives world reloads and finds the interface's panels by name each time.
// Needs universe/ (Global, the world) and ui/ (the panels).
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/core/node.h"
#include "universe/ads_plugin.h"

namespace engine {
class Timer;
}

namespace drift {

class Global;
class UI;

inline constexpr int REWARDED_TYPE_SUPER_PUZZLE = 1;
inline constexpr int REWARDED_TYPE_MINI_PUZZLE_UNLOCK = 2;

class Monetization : public engine::Node {
 public:
  // A null plugin is the desktop one (no ads service).
  explicit Monetization(std::unique_ptr<AdsPlugin> plugin = nullptr);

  bool interstitial_available = false;
  bool rewarded_available = false;
  std::optional<int> rewarded_type;
  bool reward_granted = false;
  bool rewarded_just_displayed = false;

  // An interstitial between puzzles, half a second from now, from level 3 on.
  void init_adds();
  // A rewarded ad for the super puzzle; without one ready, the super puzzle panel's error dialog.
  void displayRewarder();
  // A rewarded ad for the next block of mini puzzles; without one, the unlock panel's error dialog.
  void displayRewarderForMinipuzzleUnlock();
  void reload_ads();
  void init_reload_timer();
  void display_adds();
  void load_next_minipuzzle();

  // A phone with the packaged enable_adds: the events are connected.
  bool ads_enabled() const { return enabled_; }
  AdsPlugin& plugin() const { return *plugin_; }

 protected:
  void on_ready() override;

 private:
  void connect_events();
  void show_rewarded(int type);
  void on_init_complete(int status);
  void on_rewarded_loaded();
  void on_rewarded_failed_to_show(int code);
  // The grant, when the rewarded ad closes.
  void on_rewarded_closed();
  void show_error_dialog(int type);
  // Pauses a running game for an ad; false when it was paused already (or there is no world).
  bool pause_behind_ad();
  // The one-shot timer of that name, made on first use.
  engine::Timer& one_shot_timer(const std::string& name, void (Monetization::*on_timeout)());
  Global* global() const;
  UI* ui() const;

  AdsPlugin* plugin_ = nullptr;
  bool enabled_ = false;
  bool paused_for_interstitial_ = false;
};

}  // namespace drift

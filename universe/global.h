// Global: the game-state singleton, a child of the root made ready before
// everything else. It knows the platform and its camera/cloud factors, holds
// the packaged misc table, owns the four save files (settings, mini-puzzle
// progress, best times, super-puzzle times) and applies the volume and
// brightness settings. It survives world reloads; anything of the world it
// touches (the light, the debug label) is looked up by name each time.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/file_io.h"
#include "engine/core/node.h"
#include "engine/core/worker.h"
#include "engine/notation/value.h"

namespace engine {
class PackedScene;
}

namespace drift {

inline constexpr const char* PUZZLE_TYPE_PUZZLE = "PUZZLE";
inline constexpr const char* PUZZLE_TYPE_MINI_PUZZLE = "MINI_PUZZLE";

class Global : public engine::Node {
 public:
  Global();

  // ---- platform
  bool is_mobile = false;
  double camera_factor = 2.2;
  double camera_factor_initial = -2.4;
  double clouds_rotation_factor = 0.00001;
  bool is_iOS() const;

  // ---- run state
  bool game_initialized = false;
  std::optional<std::string> puzzle_type;
  engine::Dictionary misc;
  std::int64_t mini_puzzle_total = 0;

  // ---- saved state
  engine::Dictionary settings;
  engine::Dictionary mini_puzzle;
  engine::Dictionary best_times;
  engine::Array super_best_times;

  std::vector<std::string> debug_messages;
  std::string audio_bus_name = "Master";
  engine::Worker thread;

  // The values a fresh install starts from.
  static engine::Dictionary default_settings();
  static engine::Dictionary default_mini_puzzle();

  // ---- saving: each writes its whole file. A save that fails prints one
  // "[game] error:" line naming the file and why, leaves the old file as it
  // was and hands the failure back, so the caller need not log it again.
  engine::Result<void> save_settings();
  engine::Result<void> save_minipuzzle();
  engine::Result<void> save_best_times();
  engine::Result<void> save_super_best_times();
  // Throws away unsaved settings and applies volume and brightness again. A
  // settings file that is gone or unreadable is made again from the defaults,
  // as at start-up.
  engine::Result<void> reloadSettings();

  // ---- times
  engine::Result<void> save_puzzle_best_time(const std::string& level, std::int64_t time_ms);
  engine::Result<void> save_super_puzzle_best_time(std::int64_t time_ms);
  std::optional<std::int64_t> get_best_time(std::string_view level) const;
  std::optional<std::string> get_best_time_formated(std::string_view level) const;
  // "hh:mm:ss", each field two digits at least, hours never wrapped; none gives "".
  static std::string format_time(std::optional<std::int64_t> time_ms);

  // ---- settings
  bool showTimer() const { return setting_flag("timer"); }
  bool showPercentage() const { return setting_flag("percentage"); }
  bool vibration() const { return setting_flag("vibration"); }
  bool collisionExplosion() const { return setting_flag("explosion"); }
  bool superpuzzle() const { return setting_flag("superpuzzle"); }
  // A boolean setting; a missing or mistyped key reads as its default.
  bool setting_flag(std::string_view key) const;
  // "volume" or "brightness" as a real, whether stored as a real or as decimal
  // text; anything else, or a value below 0, reads as its default.
  double setting_real(std::string_view key) const;

  // ---- progress ("current", "unlocked", "rewarded"); a missing key, or one that
  // holds no whole number of 1 or more, reads as its default
  std::int64_t progress(std::string_view key) const;
  void set_progress(std::string_view key, std::int64_t value);

  // ---- world reload (a new game): the world scene is loaded and instanced on
  // the worker, then swapped in for the current world on the main thread.
  void initiate_new_game();
  void reload_universe();
  void reload_done();

  // ---- tutorial: off the screen while paused, back on resume, on levels 1 and 24 (ui/tutorial.cpp)
  void hide_tutorial();
  void show_tutorial();

  // ---- services
  void play_button_click();
  // Adds a line to the on-screen debug overlay (the last twelve lines) and prints the overlay.
  void debug(std::string message);
  void apply_volume();
  void apply_brightness();

  // Tests stand in for a crash between writing and replacing a save file.
  engine::BeforeReplaceHook before_replace_hook;

 protected:
  void on_ready() override;
  void on_exit_tree() override;

 private:
  enum class Loaded { Missing, Read, SetAside };

  void detect_platform();
  bool read_misc();
  // The stored file replaces field whole; a file that is missing or unreadable
  // is written from the defaults. The stored values are mended afterwards (below). loaded_line, when given,
  // is printed with the file's absolute path after a stored file was read.
  template <typename T>
  engine::Result<void> load_or_create(std::string_view file, std::string_view creation_line, T& field,
                                      T defaults, std::string_view loaded_line = {});
  Loaded read_save_file(std::string_view file, engine::ValueKind kind, engine::Value& out);
  void set_aside(std::string_view file, const std::string& reason);
  engine::Result<void> write_save(std::string_view file, const engine::Value& value);
  // A file that reads but holds a value the game cannot use (a text for a
  // level number, a negative time) gets that one value replaced in memory by
  // its default, or the entry dropped where there is none, with one warning
  // line naming the file and the key; everything else stays as stored. The
  // next save writes the mended value back.
  void mend_settings();
  void mend_mini_puzzle();
  void mend_best_times();
  void mend_super_best_times();
  engine::Node* world() const;

  // The world the reload worker built; handed over by joining the worker.
  std::unique_ptr<engine::Node> reloaded_world_;
  // Where the current world got its scenes, for the next one.
  std::function<engine::Result<std::shared_ptr<const engine::PackedScene>>(const std::string&)>
      reload_scene_source_;
  // Why the worker could not build one; read once the worker is joined.
  std::string reload_failure_;
};

// Linear volume to decibels (20·log10); silence is a very low level rather than minus infinity.
double linear_to_db(double linear);

}  // namespace drift

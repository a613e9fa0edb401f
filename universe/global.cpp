#include "universe/global.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <utility>

#include "engine/assets/packaged_path.h"
#include "engine/assets/scene_file.h"
#include "engine/audio/audio_server.h"
#include "engine/core/log.h"
#include "engine/core/print.h"
#include "engine/core/scene_tree.h"
#include "engine/notation/notation.h"
#include "engine/platform/os.h"
#include "engine/scene/directional_light_3d.h"
#include "engine/ui/label.h"
#include "universe/sound_player.h"
#include "universe/universe.h"

namespace drift {
namespace fs = std::filesystem;
using engine::Array;
using engine::Dictionary;
using engine::Value;
using engine::ValueKind;

namespace {

constexpr std::size_t kDebugLines = 12;
constexpr const char* kSettingsFile = "settings.res";
constexpr const char* kMiniPuzzleFile = "mini_puzzle.res";
constexpr const char* kBestTimesFile = "best_times.res";
constexpr const char* kSuperBestTimesFile = "super_best_times.res";
constexpr const char* kWorldScene = "universe/universe";

// Decimal text such as "0.5" as a real; anything else is nothing.
std::optional<double> parse_decimal(const std::string& text) {
  double out = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  if (ec != std::errc() || ptr != end || text.empty()) {
    return std::nullopt;
  }
  return out;
}

// "volume" and "brightness": a real, a whole number or decimal text (the settings
// panel stores its sliders as text), finite and not below 0. A negative linear
// volume or light energy means nothing the player could have set.
std::optional<double> usable_real(const Value& stored) {
  std::optional<double> real;
  if (stored.is_number()) {
    real = stored.as_real();
  } else if (stored.is_text()) {
    real = parse_decimal(stored.as_text());
  }
  if (!real || !std::isfinite(*real) || *real < 0) {
    return std::nullopt;
  }
  return real;
}

// "current", "unlocked", "rewarded": levels count from 1. No upper bound: finishing
// the last level unlocks one past it, and rewarded unlocks may run past the end.
std::optional<std::int64_t> usable_level(const Value& stored) {
  if (!stored.is_int() || stored.as_int() < 1) {
    return std::nullopt;
  }
  return stored.as_int();
}

// A finished puzzle's time: whole milliseconds, 0 or more. The game writes whole
// numbers; a real that says a time is kept as its whole milliseconds.
std::optional<std::int64_t> usable_time(const Value& stored) {
  if (stored.is_int()) {
    return stored.as_int() >= 0 ? std::optional<std::int64_t>(stored.as_int()) : std::nullopt;
  }
  // 2^63 is the first real a 64-bit whole number cannot hold.
  if (stored.is_real() && stored.as_real() >= 0 && stored.as_real() < 0x1p63) {
    return static_cast<std::int64_t>(stored.as_real());
  }
  return std::nullopt;
}

// A value as a console line shows it: a plain value as the file writes it (a long
// text cut short), a compound one by its kind.
std::string shown(const Value& value) {
  constexpr std::size_t kLongestText = 40;
  switch (value.kind()) {
    case ValueKind::Vec3:
      return "a 3D vector";
    case ValueKind::Transform:
      return "a transform";
    case ValueKind::Array:
      return "an array";
    case ValueKind::Dictionary:
      return "a dictionary";
    default:
      break;  // a real read from a file is always finite: the reader refuses the rest
  }
  std::string text;
  if (value.is_text() && value.as_text().size() > kLongestText) {
    std::size_t cut = kLongestText;
    while (cut > 0 && (static_cast<unsigned char>(value.as_text()[cut]) & 0xC0) == 0x80) {
      --cut;  // not inside a UTF-8 character
    }
    text = engine::to_notation(Value(value.as_text().substr(0, cut)));
    text.insert(text.rfind('"'), "...");
  } else {
    text = engine::to_notation(value);
  }
  if (!text.empty() && text.back() == '\n') {
    text.pop_back();
  }
  return text;
}

// The one form of the line for every stored value the game cannot use:
// 'mini_puzzle.res: "current" is "x", not a level number; using 1'.
void warn_unusable(std::string_view file, const std::string& where, const Value& value,
                   std::string_view wanted, std::string_view remedy) {
  engine::log_warning("game", file, ": ", where, " is ", shown(value), ", not ", wanted, "; ", remedy);
}

// "20261230T043105Z": sorts by time and is safe in every file system.
std::string utc_stamp() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
  return text;
}

}  // namespace

double linear_to_db(double linear) {
  // 20·log10(0) is minus infinity; -80 dB is already inaudible and keeps the maths finite.
  constexpr double kSilenceDb = -80.0;
  if (!(linear > 0)) {
    return kSilenceDb;
  }
  return std::max(kSilenceDb, 20.0 * std::log10(linear));
}

Global::Global() : engine::Node("Global") {
  settings = default_settings();
  mini_puzzle = default_mini_puzzle();
  // The state must keep working while the world is paused.
  set_process_mode(engine::ProcessMode::Always);
}

Dictionary Global::default_settings() {
  Dictionary d;
  d.set("clouds", Value(true));
  d.set("percentage", Value(true));
  d.set("timer", Value(true));
  d.set("vibration", Value(true));
  d.set("volume", Value(0.65));
  d.set("brightness", Value(1.0));
  d.set("explosion", Value(true));
  d.set("superpuzzle", Value(false));
  return d;
}

Dictionary Global::default_mini_puzzle() {
  Dictionary d;
  d.set("current", Value(1));
  d.set("unlocked", Value(1));
  d.set("rewarded", Value(10));
  return d;
}

// ---- start-up

void Global::on_ready() {
  detect_platform();
  if (!read_misc()) {
    return;
  }
  // A save that fails has said so in its own line; the game plays on from what it holds.
  (void)load_or_create(kSettingsFile, "Initial settings file saved", settings, default_settings());
  mend_settings();
  (void)load_or_create(kMiniPuzzleFile, "Initial minipuzzle file saved", mini_puzzle, default_mini_puzzle(),
                       "minipuzzle file loaded: ");
  if (!mini_puzzle.has("rewarded")) {
    mini_puzzle.set("rewarded", default_mini_puzzle().get("rewarded"));
  }
  mend_mini_puzzle();
  (void)load_or_create(kBestTimesFile, "Initial best_times file saved", best_times, Dictionary());
  mend_best_times();
  (void)load_or_create(kSuperBestTimesFile, "Initial super_best_times file saved", super_best_times, Array());
  mend_super_best_times();
  mini_puzzle_total = misc.get("total_puzzles").as_int(0);
  apply_volume();
  apply_brightness();
}

void Global::on_exit_tree() {
  thread.join();
}

void Global::detect_platform() {
  is_mobile = engine::is_touchscreen_available();
  camera_factor = is_mobile ? 1.7 : 2.2;
  camera_factor_initial = is_mobile ? 0.75 : -2.4;
  clouds_rotation_factor = is_mobile ? 0.00002 : 0.00001;
}

bool Global::is_iOS() const {
  return engine::os_name() == "iOS";
}

bool Global::read_misc() {
  const fs::path path = engine::packaged_file("data/misc.res");
  const auto parsed = engine::read_notation_file(path);
  if (!parsed.ok() || !parsed->is_dictionary()) {
    // The game cannot start without its own package; say what is wrong and stop.
    engine::log_error("game", "Cannot start: ",
                      parsed.ok() ? path.string() + " holds no dictionary" : parsed.error().message());
    if (tree()) {
      tree()->quit(1);
    }
    return false;
  }
  misc = parsed->as_dictionary();
  engine::print_parts("App version: ", misc.get("version").as_text());
  return true;
}

// ---- save files

template <typename T>
engine::Result<void> Global::load_or_create(std::string_view file, std::string_view creation_line, T& field,
                                            T defaults, std::string_view loaded_line) {
  constexpr ValueKind kind = std::is_same_v<T, Dictionary> ? ValueKind::Dictionary : ValueKind::Array;
  Value stored;
  const Loaded loaded = read_save_file(file, kind, stored);
  if (loaded == Loaded::Read) {
    if constexpr (kind == ValueKind::Dictionary) {
      field = std::move(stored.as_dictionary());
    } else {
      field = std::move(stored.as_array());
    }
    if (!loaded_line.empty()) {
      engine::print_parts(loaded_line, fs::absolute(engine::user_data_dir() / file).string());
    }
    return {};
  }
  field = std::move(defaults);
  engine::Result<void> saved = write_save(file, Value(field));
  // The creation line says the file is there, so only after a save that worked;
  // a file set aside has already said why it starts over.
  if (saved.ok() && loaded == Loaded::Missing) {
    engine::print(creation_line);
  }
  return saved;
}

Global::Loaded Global::read_save_file(std::string_view file, ValueKind kind, Value& out) {
  const fs::path path = engine::user_data_dir() / file;
  std::error_code ec;
  if (!fs::exists(path, ec)) {
    return Loaded::Missing;
  }
  auto parsed = engine::read_notation_file(path);
  if (!parsed.ok()) {
    set_aside(file, parsed.error().message());
    return Loaded::SetAside;
  }
  if (parsed->kind() != kind) {
    set_aside(file, std::string("it holds ") + Value::kind_name(parsed->kind()) + ", not " +
                        Value::kind_name(kind));
    return Loaded::SetAside;
  }
  out = std::move(parsed).value();
  return Loaded::Read;
}

void Global::set_aside(std::string_view file, const std::string& reason) {
  const fs::path path = engine::user_data_dir() / file;
  const std::string stamp = utc_stamp();
  fs::path kept = path;
  kept += ".corrupt-" + stamp;
  std::error_code ec;
  for (int n = 2; fs::exists(kept, ec); ++n) {
    kept = path;
    kept += ".corrupt-" + stamp + "-" + std::to_string(n);
  }
  fs::rename(path, kept, ec);
  if (ec) {
    engine::log_warning("game", "Save file ", path.string(), " cannot be read (", reason,
                        ") nor moved aside (", ec.message(), "); starting from defaults");
    return;
  }
  engine::log_warning("game", "Save file ", path.string(), " cannot be read (", reason, "); kept as ",
                      kept.string(), "; starting from defaults");
}

engine::Result<void> Global::write_save(std::string_view file, const Value& value) {
  engine::Result<void> saved = engine::write_text_file_atomic(
      engine::user_data_dir() / file, engine::to_notation(value), before_replace_hook);
  if (!saved.ok()) {
    engine::log_error("game", saved.error().message());
  }
  return saved;
}

void Global::mend_settings() {
  const Dictionary defaults = default_settings();
  for (auto& [key, value] : settings) {
    const Value* fallback = defaults.find(key);
    if (!fallback) {
      continue;  // a key this version does not know stays as stored
    }
    const bool flag = fallback->is_bool();
    if (flag ? value.is_bool() : usable_real(value).has_value()) {
      continue;
    }
    warn_unusable(kSettingsFile, shown(Value(key)), value, flag ? "true or false" : "a number of 0 or more",
                  "using " + shown(*fallback));
    value = *fallback;
  }
}

void Global::mend_mini_puzzle() {
  const Dictionary defaults = default_mini_puzzle();
  for (const auto& [key, fallback] : defaults) {
    Value* stored = mini_puzzle.find(key);
    if (stored && !usable_level(*stored)) {
      warn_unusable(kMiniPuzzleFile, shown(Value(key)), *stored, "a level number",
                    "using " + shown(fallback));
      *stored = fallback;
    }
  }
}

void Global::mend_best_times() {
  Dictionary kept;
  for (const auto& [level, time] : best_times) {
    if (const auto ms = usable_time(time)) {
      kept.set(level, Value(*ms));
    } else {
      warn_unusable(kBestTimesFile, shown(Value(level)), time, "a time in milliseconds", "dropping it");
    }
  }
  best_times = std::move(kept);
}

void Global::mend_super_best_times() {
  Array kept;
  for (std::size_t i = 0; i < super_best_times.size(); ++i) {
    if (const auto ms = usable_time(super_best_times[i])) {
      kept.push_back(Value(*ms));
    } else {
      warn_unusable(kSuperBestTimesFile, "entry " + std::to_string(i + 1), super_best_times[i],
                    "a time in milliseconds", "dropping it");
    }
  }
  super_best_times = std::move(kept);
}

engine::Result<void> Global::save_settings() {
  return write_save(kSettingsFile, Value(settings));
}
engine::Result<void> Global::save_minipuzzle() {
  return write_save(kMiniPuzzleFile, Value(mini_puzzle));
}
engine::Result<void> Global::save_best_times() {
  return write_save(kBestTimesFile, Value(best_times));
}
engine::Result<void> Global::save_super_best_times() {
  return write_save(kSuperBestTimesFile, Value(super_best_times));
}

engine::Result<void> Global::reloadSettings() {
  engine::Result<void> saved =
      load_or_create(kSettingsFile, "Initial settings file saved", settings, default_settings());
  mend_settings();
  apply_volume();
  apply_brightness();
  return saved;
}

// ---- times

engine::Result<void> Global::save_puzzle_best_time(const std::string& level, std::int64_t time_ms) {
  best_times.set(level, Value(time_ms));
  return save_best_times();
}

engine::Result<void> Global::save_super_puzzle_best_time(std::int64_t time_ms) {
  super_best_times.push_back(Value(time_ms));
  return save_super_best_times();
}

std::optional<std::int64_t> Global::get_best_time(std::string_view level) const {
  const Value* stored = best_times.find(std::string(level));
  return stored ? usable_time(*stored) : std::nullopt;
}

std::optional<std::string> Global::get_best_time_formated(std::string_view level) const {
  const auto time = get_best_time(level);
  if (!time) {
    return std::nullopt;
  }
  return format_time(time);
}

std::string Global::format_time(std::optional<std::int64_t> time_ms) {
  if (!time_ms) {
    return "";
  }
  const std::int64_t s = *time_ms / 1000;
  char text[64];
  std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", static_cast<long long>(s / 3600),
                static_cast<long long>((s / 60) % 60), static_cast<long long>(s % 60));
  return text;
}

// ---- settings and progress

bool Global::setting_flag(std::string_view key) const {
  const Value* stored = settings.find(std::string(key));
  if (stored && stored->is_bool()) {
    return stored->as_bool();
  }
  return default_settings().get(std::string(key)).as_bool();
}

double Global::setting_real(std::string_view key) const {
  if (const Value* stored = settings.find(std::string(key))) {
    if (const auto real = usable_real(*stored)) {
      return *real;
    }
  }
  return default_settings().get(std::string(key)).as_real();
}

std::int64_t Global::progress(std::string_view key) const {
  const Value* stored = mini_puzzle.find(std::string(key));
  if (const auto level = stored ? usable_level(*stored) : std::nullopt) {
    return *level;
  }
  return default_mini_puzzle().get(std::string(key)).as_int();
}

void Global::set_progress(std::string_view key, std::int64_t value) {
  mini_puzzle.set(std::string(key), Value(value));
}

// ---- services

void Global::apply_volume() {
  engine::AudioServer& audio = engine::AudioServer::get();
  const int bus = audio.get_bus_index(audio_bus_name);
  if (bus >= 0) {
    audio.set_bus_volume_db(bus, linear_to_db(setting_real("volume")));
  }
}

void Global::apply_brightness() {
  engine::Node* w = world();
  if (!w) {
    return;
  }
  if (auto* light = w->find_node_as<engine::DirectionalLight3D>("light_source")) {
    light->set_light_energy(setting_real("brightness"));
  }
}

void Global::play_button_click() {
  if (auto* sounds = get_node_as<SoundPlayer>("/root/SoundPlayer")) {
    sounds->play_se("mouse_click", 0.0, 0.0);
  }
}

void Global::debug(std::string message) {
  debug_messages.push_back(std::move(message));
  if (debug_messages.size() > kDebugLines) {
    debug_messages.erase(debug_messages.begin());
  }
  std::string text;
  for (const std::string& line : debug_messages) {
    text += line;
    text += '\n';
  }
  if (engine::Node* w = world()) {
    if (auto* label = w->find_node_as<engine::Label>("AdmobDebugLabel")) {
      label->set_text(text);
    }
  }
  // The console gets the same text; print adds the last line break itself.
  engine::print(std::string_view(text).substr(0, text.size() - 1));
}

// ---- world reload

void Global::initiate_new_game() {
  // The next world gets its scenes where this one did (tests share one loaded copy).
  if (auto* current = dynamic_cast<Universe*>(world()))
    reload_scene_source_ = current->scene_source;
  thread.start([this] { reload_universe(); });
}

void Global::reload_universe() {
  // Off the main thread: nothing here touches the live tree.
  // The reason of a failure waits for the main thread, which says it once.
  auto scene =
      reload_scene_source_ ? reload_scene_source_(kWorldScene) : engine::load_packaged_scene(kWorldScene);
  if (scene.ok()) {
    reloaded_world_ = (*scene)->instantiate();
  } else {
    reload_failure_ = scene.error().message();
  }
  if (engine::SceneTree* t = tree()) {
    t->call_deferred([this, alive = std::weak_ptr<void>(lifetime())] {
      if (alive.lock()) {
        reload_done();
      }
    });
  }
}

void Global::reload_done() {
  thread.join();
  std::unique_ptr<engine::Node> fresh = std::move(reloaded_world_);
  const std::string reload_failure = std::exchange(reload_failure_, {});
  if (!fresh) {
    // The old world stays rather than leaving none; one line says why nothing changed.
    const std::string why = reload_failure.empty()
                                ? std::string("the world scene ") + kWorldScene + " did not load"
                                : reload_failure;
    engine::log_error("game", "A new game could not start (", why, "); the old world stays");
    tree()->set_paused(false);
    return;
  }
  engine::Node* root = tree()->root();
  auto* next = dynamic_cast<Universe*>(fresh.get());
  if (engine::Node* old = world()) {
    // The author's edit switch holds for the session, not just for the world it was set in.
    if (auto* previous = dynamic_cast<Universe*>(old); previous && next) {
      next->EDIT_PUZZLE_MODE = previous->EDIT_PUZZLE_MODE;
      next->CURRENT_EDIT_PUZZLE = previous->CURRENT_EDIT_PUZZLE;
    }
    root->remove_child(old).reset();  // freed now; it joins its own loader as it leaves
  }
  fresh->set_name("universe");
  if (next)
    next->scene_source = reload_scene_source_;
  root->add_child(std::move(fresh));
  tree()->set_paused(false);
  engine::print("Wait to finish done!");
}

engine::Node* Global::world() const {
  return tree() ? tree()->root()->get_node_or_null("universe") : nullptr;
}

}  // namespace drift

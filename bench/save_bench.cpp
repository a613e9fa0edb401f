// Save: what one settings save costs. Global rewrites its whole settings file
// each time a setting changes (a slider drag saves often), through the atomic
// write: a temporary file, fsync, rename over the old one, fsync of the folder.
// The saves go to a fresh temporary user data folder; the round trip reads the
// file back and checks it holds what was saved. Times are wall-clock, since
// most of a save is waiting for the disk.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <iterator>
#include <random>
#include <string>
#include <system_error>

#include "engine/notation/notation.h"
#include "engine/platform/os.h"
#include "universe/global.h"

namespace drift_bench {
namespace {
namespace fs = std::filesystem;

// A private user data folder for the length of one benchmark run.
class TempUserDir {
 public:
  TempUserDir() {
    dir_ = fs::temp_directory_path() / ("drift-bench-save-" + std::to_string(std::random_device{}()));
    fs::create_directories(dir_);
    engine::set_user_data_dir(dir_);
  }
  ~TempUserDir() {
    engine::set_user_data_dir({});
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }
  TempUserDir(const TempUserDir&) = delete;
  TempUserDir& operator=(const TempUserDir&) = delete;

  const fs::path& path() const { return dir_; }

 private:
  fs::path dir_;
};

// Moves the volume a step, as a slider drag does between saves.
void nudge_volume(drift::Global& global) {
  const double volume = global.setting_real("volume");
  global.settings.set("volume", engine::Value(volume > 0.9 ? 0.1 : volume + 0.01));
}

// One save_settings, as the options panel calls it.
void BM_SaveSettings(benchmark::State& state) {
  TempUserDir dir;
  drift::Global global;
  for (auto _ : state) {
    nudge_volume(global);
    if (!global.save_settings().ok()) {
      state.SkipWithError("settings.res could not be saved");
      break;
    }
  }
  const auto back = engine::read_notation_file(dir.path() / "settings.res");
  if (!back.ok() || !(*back == engine::Value(global.settings))) {
    state.SkipWithError("settings.res does not hold what was saved");
  }
  // Every temporary file was renamed over the save or removed.
  if (std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()) != 1) {
    state.SkipWithError("temporary files were left beside settings.res");
  }
}
BENCHMARK(BM_SaveSettings)->Unit(benchmark::kMicrosecond)->UseRealTime();

// A save and the read that a reload does, checked each time.
void BM_SaveSettingsRoundTrip(benchmark::State& state) {
  TempUserDir dir;
  drift::Global global;
  const fs::path file = dir.path() / "settings.res";
  for (auto _ : state) {
    nudge_volume(global);
    if (!global.save_settings().ok()) {
      state.SkipWithError("settings.res could not be saved");
      break;
    }
    const auto back = engine::read_notation_file(file);
    if (!back.ok() || !(*back == engine::Value(global.settings))) {
      state.SkipWithError("settings.res does not hold what was saved");
      break;
    }
  }
}
BENCHMARK(BM_SaveSettingsRoundTrip)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
}  // namespace drift_bench

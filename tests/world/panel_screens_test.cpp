// The panels' screens as a player sees them, on the desktop and on a phone:
// the puzzle list, the settings, the super puzzle's result table, the high
// scores and level 1's hint. Every label, button and slider in view lies on
// the screen, has room for its text and keeps clear of the others, at
// 1280 × 720 and at 1920 × 1080. Under a display (xvfb-run) each screen is
// also drawn with the world behind it and saved as a PNG in the test's
// folder, and in DRIFT_PANEL_SHOTS when that names a folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/platform/window.h"
#include "engine/render/renderer.h"
#include "tests/support/interface_fixture.h"
#include "tests/support/temp_dir.h"
#include "ui/puzzle_list.h"
#include "ui/super_puzzle_panel.h"
#include "universe/game_shaders.h"

namespace drift {
namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

class PanelScreens : public testing::InterfaceFixture, public ::testing::WithParamInterface<const char*> {
 protected:
  static void SetUpTestSuite() {
    engine::WindowOptions options;
    options.title = "panels";
    options.width = kWidth;
    options.height = kHeight;
    options.vsync = false;
    options.resizable = false;
    window_ = engine::Window::create(options);
  }
  static void TearDownTestSuite() { window_.reset(); }
  void SetUp() override {
    InterfaceFixture::SetUp();
    ASSERT_TRUE(open_world(GetParam()));
    // A renderer of its own for each test's interface server.
    if (window_)
      renderer_ = engine::Renderer::create(game_shaders());
    if (renderer_) {
      gui_.make_current();
      interface_ready_ = renderer_->init_interface();
    }
  }
  void TearDown() override {
    if (interface_ready_)
      renderer_->shutdown_interface();
    renderer_.reset();
  }
  std::string platform() const { return *GetParam() ? "android" : "desktop"; }

  // Checks the panel at both window sizes, then draws the screen when there is a display.
  void check_screen(const engine::Control& panel, const std::string& name) { check_screen({&panel}, name); }
  void check_screen(const std::vector<const engine::Control*>& panels, const std::string& name) {
    for (const auto& [w, h] : {std::pair{1280, 720}, std::pair{1920, 1080}}) {
      gui_.set_window_size(w, h);
      for (const std::string& problem : testing::screen_problems(gui_, panels))
        ADD_FAILURE() << name << " at " << w << " x " << h << ": " << problem;
    }
    gui_.set_window_size(kWidth, kHeight);
    if (!interface_ready_) {
      std::cout << name << ": no display to draw on (run under xvfb-run to draw it)\n";
      return;
    }
    renderer_->draw(tree_, window_->drawable_size());
    renderer_->begin_interface_frame(gui_.font_generation());
    renderer_->draw_interface(gui_.draw());
    const std::string file = name + "_" + platform() + ".png";
    const auto saved = renderer_->screenshot_png(shots_.path() / file);
    EXPECT_TRUE(saved.ok()) << saved.error().message();
    if (const char* folder = std::getenv("DRIFT_PANEL_SHOTS");
        folder && std::filesystem::is_directory(folder))
      std::filesystem::copy_file(shots_.path() / file, std::filesystem::path(folder) / file,
                                 std::filesystem::copy_options::overwrite_existing);
    window_->swap();
  }

  static inline std::unique_ptr<engine::Window> window_;
  std::unique_ptr<engine::Renderer> renderer_;
  bool interface_ready_ = false;
  engine::testing::TempDir shots_{"panel_screens"};
};

TEST_P(PanelScreens, PuzzleList) {
  // At the rewarded limit with its level finished, so a phone offers more puzzles.
  global()->set_progress("unlocked", 9);
  global()->set_progress("rewarded", 9);
  global()->best_times.set("9", engine::Value(std::int64_t{125'000}));
  global()->best_times.set("1", engine::Value(std::int64_t{42'000}));
  global()->best_times.set("2", engine::Value(std::int64_t{3'723'000}));
  ui_->menu->hide();  // as the main menu's list button leaves it
  auto* list = control<PuzzleList>("PuzzleList");
  ASSERT_NE(list, nullptr);
  list->showList();
  check_screen(*list, "puzzle_list");
}

TEST_P(PanelScreens, Settings) {
  ui_->menu->show();
  control("Menu_mobile/MainMenu")->hide();
  auto* panel = control("Menu_mobile/SettingsSubmenu");
  ASSERT_NE(panel, nullptr);
  panel->show();
  check_screen(*panel, "settings");
}

TEST_P(PanelScreens, SuperPuzzleResult) {
  for (const std::int64_t t : {300'000, 400'000, 615'000, 1'200'000})
    global()->super_best_times.push_back(engine::Value(t));
  ui_->elapsed_time = 250'000;
  ui_->menu->hide();  // the finish shows the panel over the game
  auto* panel = control<SuperPuzzle>("SuperPuzzle");
  ASSERT_NE(panel, nullptr);
  panel->showUnlocked(true);
  check_screen(*panel, "super_puzzle_result");
}

TEST_P(PanelScreens, NoAdDialog) {
  ui_->menu->hide();
  auto* panel = control<SuperPuzzle>("SuperPuzzle");
  ASSERT_NE(panel, nullptr);
  panel->showLocked();
  click("SuperPuzzle/Layout/Buttons/ButtonAdd");
  check_screen(*control("SuperPuzzle/AddErrorDialog"), "no_ad_dialog");
}

TEST_P(PanelScreens, HighScores) {
  global()->super_best_times.push_back(engine::Value(std::int64_t{250'000}));
  global()->best_times.set("1", engine::Value(std::int64_t{42'000}));
  ui_->menu->show();
  control("Menu_mobile/MainMenu")->hide();
  auto* panel = control<Highscores>("Menu_mobile/Highscores");
  ASSERT_NE(panel, nullptr);
  panel->show();
  check_screen(*panel, "high_scores");
}

TEST_P(PanelScreens, LevelOneHint) {
  ui_->menu->hide();
  global()->set_progress("current", 1);
  world()->loadMiniPuzzle();
  ui_->displayTutorial();
  // With the controls and their hints, as a selection of a movable piece shows them.
  const bool phone = global()->is_mobile;
  control(phone ? "JoystickContainer" : "WASDContainer")->show();
  control(phone ? "SpinContainer" : "MousewheelContainer")->show();
  ui_->displayJoystickTutorial(true);
  tree_.run_ticks(30);
  // The hint with the controls' hints around it (and nothing else of the HUD: it lays out its own).
  check_screen({control("Tutorial"), control(phone ? "JoystickContainer" : "WASDContainer"),
                control(phone ? "SpinContainer" : "MousewheelContainer")},
               "level1_hint");
}

INSTANTIATE_TEST_SUITE_P(Platforms, PanelScreens, ::testing::Values("", "Android"),
                         [](const auto& info) { return std::string(*info.param ? "Android" : "Desktop"); });

}  // namespace
}  // namespace drift

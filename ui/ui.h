// UI: the interface layer over the world, a child of the world root made with
// the world and gone with it. It holds the HUD's progress model (pieces to
// place and placed, the percentage, the puzzle clock), the pause of the game
// and the named panels the world shows and hides. The interface is built in
// code (a scene file holds no controls), one file per panel:
//   hud.cpp                 the progress label, the menu and puzzle buttons, the clock, pause
//   start_finish_panel.cpp  PuzzleStartFinished, the start and finish views of the mini puzzles
//   main_menu.cpp           Menu_mobile and its MainMenu
//   small_panels.cpp        QuitDialog, About, Help, MinipuzzleUnlock, MiniPuzzleSelector,
//                           LoadingPanel, AdmobDebugLabel
//   puzzle_list.cpp         PuzzleList
//   super_puzzle_panel.cpp  SuperPuzzle and Highscores
//   settings_panel.cpp      SettingsSubmenu
//   tutorial.cpp            Tutorial's callouts and the control hints beside the controls
// Needs engine/ui and universe/.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/ui/control.h"

namespace engine {
class Label;
}

namespace drift {

class Universe;
class Global;
class PuzzleStartFinished;

class UI : public engine::Control {
 public:
  explicit UI(std::string name = "UI");

  engine::Control* menu = nullptr;
  bool puzzle_in_progress = false;
  bool puzzle_finished = false;
  std::optional<std::int64_t> start_time;
  std::optional<std::int64_t> elapsed_time;
  std::int64_t paused_time = 0;
  std::optional<std::int64_t> pause_start;
  std::optional<bool> in_focus;
  std::string puzzle_time;
  std::int64_t total_fragments = 0;
  std::int64_t completed_fragments = 0;
  std::int64_t completed_percentage = 0;
  bool tutorial_24_active = false;

  // ---- the clock and the progress
  void resetTimer();
  void start_counting();
  void update_timer();
  void fragment_placed();
  void fragment_displaced();
  void update_progress();
  void displayPercentageAndTimer();
  void displayPercentage(std::int64_t percentage);
  // The finish view, 1.5 s after the last piece: the super puzzle's panel or the start and finish panel.
  void show_finished_dialog();
  // Rounded, halves away from zero, kept within 0..100; 0 without pieces.
  static std::int64_t percentage_of(std::int64_t completed, std::int64_t total);

  // ---- pause: the world, its sounds and MenuButton stand still; the interface stays usable
  void pause_game();
  void resume_game();

  // ---- panels
  void show_menu();
  void hide_menu();
  // The start and finish panel, or null.
  PuzzleStartFinished* start_finish_panel() const;
  // Whether the debug lines of AdmobDebugLabel show (the --debug-overlay option); off by default.
  static void set_debug_overlay(bool on);
  static bool debug_overlay();
  // The start panel's level text.
  void updateDifficultyAndDesc(std::int64_t difficulty, const std::string& description);
  std::int64_t start_panel_difficulty = 0;
  std::string start_panel_description;

  // ---- tutorial and control hints (ui/tutorial.cpp)
  // Level 1's first hint, for the platform in use.
  void displayTutorial();
  // Level 24's hint, once per load of level 24.
  void displayTutorial_level24();
  void hideTutorial_level24();
  // The control hints: filled on level 1, emptied everywhere else.
  void displayJoystickTutorial(bool display);

  // The HUD text as it stands.
  std::string progress_text() const;

 protected:
  void on_ready() override;
  void on_exit_tree() override;
  void on_process(double delta) override;
  // Losing the window during a puzzle opens the menu (and so pauses).
  void on_focus_changed(bool focused) override;

 private:
  void build();
  // The window's close button: the quit dialog while a puzzle runs, the main menu's quit otherwise.
  bool close_requested();

 public:
  Universe* universe() const;
  Global* global() const;
  // The click every button of the interface makes.
  void play_button_click() const;
  // A named control of this layer (found anywhere below it), or null.
  engine::Control* control(std::string_view name) const;

 private:
  engine::Label* progress_label() const;
  void update_loading_bar();

  int shown_loading_count_ = -1;
};

}  // namespace drift

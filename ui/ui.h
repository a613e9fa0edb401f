// UI: the interface layer over the world, a child of the world root made with
// the world and gone with it. It holds the HUD's progress model (pieces to
// place and placed, the percentage, the puzzle clock) and the named panels
// the world shows and hides: the loading panel, the menu, the start panel,
// the control hints. The interface is built here in code (a scene file holds
// no controls). Needs engine/ui and universe/.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/ui/control.h"

namespace engine {
class Label;
}

namespace drift {

class Universe;
class Global;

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
  // Rounded, halves away from zero, kept within 0..100; 0 without pieces.
  static std::int64_t percentage_of(std::int64_t completed, std::int64_t total);

  // ---- panels
  void show_menu();
  void hide_menu();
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

  // ---- pause and resume (ui/game_pause.cpp, until the HUD's own land)
  void pause_game();
  void resume_game();

  // The HUD text as it stands.
  std::string progress_text() const;

 protected:
  void on_ready() override;
  void on_process(double delta) override;

 private:
  void build();
  Universe* universe() const;
  Global* global() const;
  engine::Label* progress_label() const;
  void update_loading_bar();

  int shown_loading_count_ = -1;
};

}  // namespace drift

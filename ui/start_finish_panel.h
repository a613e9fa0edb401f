// PuzzleStartFinished: the start and finish panel of the mini puzzles, a
// rounded panel in the middle of the screen. The start view shows
// "Puzzle <n>", the level's description and ButtonStart (which starts the
// clock); the finish view congratulates, keeps the best time, unlocks the
// next level and offers ButtonNext, or ButtonClose after the last level.
// The title and the description are both named Label1_mobile, each in a
// container of its own (TitleBox, DescriptionBox). The panel keeps no state
// of its own: it works on Global's progress and times and UI's clock.
// Needs engine/ui, ui/ui.h and universe/.
#pragma once

#include <cstdint>
#include <string>

#include "engine/ui/panel_container.h"

namespace engine {
class Button;
class Label;
}  // namespace engine

namespace drift {

class UI;
class Global;
class Universe;

class PuzzleStartFinished : public engine::PanelContainer {
 public:
  PuzzleStartFinished();

  engine::Button* buttonStart = nullptr;
  engine::Button* buttonNext = nullptr;
  engine::Button* buttonClose = nullptr;

  // After a level is set up: its description, "Puzzle <current>", the start button.
  void updateDifficultyAndDesc(std::int64_t difficulty, const std::string& description);
  void updateTitle();
  // The finish view's bookkeeping and texts, right after the panel is shown.
  void puzzleComplete();

  std::string title_text() const;
  std::string description_text() const;

  // ---- the buttons (connected to their presses)
  void on_next_pressed();
  void on_start_pressed();
  void on_close_pressed();

 private:
  UI* layer() const;
  Global* global() const;
  Universe* universe() const;
  void set_description(std::string text);
  // Shows the level just loaded as a start view (both ways through ButtonNext).
  void become_start_view();

  engine::Label* title_ = nullptr;
  engine::Label* description_ = nullptr;
};

// Adds the panel, hidden, to the layer.
void build_start_finish_panel(UI& layer);

}  // namespace drift

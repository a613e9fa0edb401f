// SuperPuzzle: the panel through which the super puzzle is started and
// finished, with the table of the six best super-puzzle times. Its locked
// view (phones, before the unlock) offers a rewarded ad; its unlocked view
// introduces the puzzle or, after a finish, records the time and reports it.
// AddErrorDialog is a pop-up of its own, so it is seen even when the panel
// is already hidden. Highscores sits in the menu panel beside the main menu
// and shows the super puzzle's top six and each level's best time. Needs
// engine/ui, universe/.
#pragma once

#include <cstdint>
#include <string>

#include "engine/ui/panel_container.h"

namespace drift {

// Orders super-puzzle times from the fastest up.
struct TimeSorter {
  static bool sort_ascending(std::int64_t a, std::int64_t b) { return a < b; }
};

class SuperPuzzle : public engine::PanelContainer {
 public:
  explicit SuperPuzzle(std::string name = "SuperPuzzle");

  // The offer to unlock by watching a rewarded ad.
  void showLocked();
  // The introduction, or with finished the result of the super puzzle just solved.
  void showUnlocked(bool finished);
  // True unless a stored time is strictly less than time.
  bool is_record(std::int64_t time) const;
  // Sorts the stored times, drops the slowest past six and fills the grid.
  void displayHighscores();

  // The grid label of a rank (1 to 6).
  static std::string rank_label(int rank);

 private:
  void build();
  void on_add();
  void on_start();
  void on_close();
  void on_error_dialog_close();
  void set_text(const std::string& path, const std::string& text);
};

class Highscores : public engine::PanelContainer {
 public:
  explicit Highscores(std::string name = "Highscores");

  // Fills both tables from the stored times; the stored times are not changed.
  void display_highscores();

 private:
  void build();
  void on_back();
};

// Adds the super puzzle panel to the interface layer.
SuperPuzzle* add_super_puzzle_panel(engine::Node& layer);
// Adds the high-score panel to the menu panel.
Highscores* add_highscores(engine::Node& menu);

}  // namespace drift

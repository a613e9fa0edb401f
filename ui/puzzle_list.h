// PuzzleList: the list of mini puzzles, one row per level with its number,
// difficulty, description and best time, and a button that starts it. Rows
// are copies of the hidden template row HBoxContainerDummy in the scrolling
// column; the level files are read and the rows built the first time the
// list opens in a world, and every opening refreshes the best times, which
// rows show (the unlocked levels, or all with unlock_all) and ButtonUnlock
// (phones at the rewarded limit). Opened by the main menu's ButtonList and
// the HUD's PuzzleButton; show_menu hides it. Needs engine/ui, universe/.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/ui/panel_container.h"

namespace drift {

class PuzzleList : public engine::PanelContainer {
 public:
  explicit PuzzleList(std::string name = "PuzzleList");

  bool initialized = false;
  std::map<std::int64_t, std::string> puzzles_desc;
  std::map<std::int64_t, std::string> puzzles_difficulty;
  std::vector<std::int64_t> displayed;

  // Builds the rows once, refreshes them and shows the panel (showing it by any other way refreshes it too).
  void showList();
  void hideList();
  // A row's button: starts level num at its start view.
  void puzzle_selected(std::int64_t num);

  // The word shown for a level file's difficulty text ("0" to "3"); the text itself otherwise.
  static std::string difficulty_word(const std::string& difficulty);
  // Whether a phone at the rewarded limit, having finished that level, is offered more levels.
  bool unlock_offered() const;

 private:
  void build();
  // Reads the level files and builds the rows the first time; refreshes times, rows and ButtonUnlock.
  void prepare();
  void read_level_files();
  void add_missing_rows();
  void refresh_rows();
  void on_back();
  void on_unlock();
  engine::Control* column() const;
};

// Adds the puzzle list to the interface layer.
PuzzleList* add_puzzle_list(engine::Node& layer);

}  // namespace drift

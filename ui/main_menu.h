// The menu panel Menu_mobile and the main menu MainMenu inside it: the hub
// from which the player plays or resumes, restarts, starts a new game, opens
// the puzzle list, the super puzzle, the settings, the high scores, About
// and Help, and quits. The menu keeps no state; each time Menu_mobile is
// shown or hidden it refreshes Play/Resume and Restart from whether a game
// has begun. SettingsSubmenu and Highscores take MainMenu's place inside
// Menu_mobile while open. Needs engine/ui, ui/ui.h and universe/.
#pragma once

#include "engine/ui/panel_container.h"

namespace engine {
class Button;
}

namespace drift {

class UI;

class MainMenu : public engine::PanelContainer {
 public:
  MainMenu();

  // Play before the first game, Resume and an enabled Restart after; hides the start and finish panel.
  void refresh();

  // ---- the buttons (connected to their presses)
  void play_or_resume();
  void restart();
  void new_game();
  void new_mini_puzzle();
  void open_list();
  void open_super_puzzle();
  void open_settings();
  void open_high_scores();
  void open_about();
  void open_help();
  void quit();

 protected:
  // Phones lay the buttons out three to a row, so the touch-sized menu clears the HUD.
  void on_ready() override;

 private:
  UI* layer() const;
  engine::Button* add_menu_button(engine::Node& parent, const char* name, const char* text,
                                  void (MainMenu::*on)());
};

// Adds Menu_mobile (hidden) with MainMenu to the layer and returns it.
engine::Control* build_main_menu(UI& layer);

}  // namespace drift

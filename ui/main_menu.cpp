/*
 * Builds the main menu and turns its buttons into calls on the UI layer, Global and Universe. Each
 * handler looks the layer up again through layer() and does nothing when the menu is not under a
 * UI. Global's game_initialized decides whether Play or Resume is offered, and refresh reapplies
 * that whenever the Menu_mobile container is shown or hidden. Handlers that open
 * PuzzleStartFinished hide the menu before showing it, because refresh hides that panel.
 */
#include "ui/main_menu.h"

#include <memory>

#include "engine/core/print.h"
#include "engine/core/scene_tree.h"
#include "engine/ui/box_container.h"
#include "engine/ui/button.h"
#include "engine/ui/grid_container.h"
#include "engine/ui/label.h"
#include "engine/ui/theme.h"
#include "ui/ads_link.h"
#include "ui/puzzle_list.h"
#include "ui/super_puzzle_panel.h"
#include "ui/ui.h"
#include "universe/global.h"
#include "universe/universe.h"

namespace drift {
namespace {

constexpr float kMenuWidth = 620;

void set_shown(UI& layer, const char* name, bool on) {
  if (engine::Control* c = layer.control(name))
    c->set_visible(on);
}

}  // namespace

MainMenu::MainMenu() : engine::PanelContainer("MainMenu") {
  set_anchors_and_offsets_preset(engine::LayoutPreset::Center);
  set_grow_direction(engine::GrowDirection::Both, engine::GrowDirection::Both);
  set_custom_minimum_size({kMenuWidth, 0});
  auto* content = make_child<engine::VBoxContainer>("Content");
  content->set_separation(14);
  auto* title = content->make_child<engine::Label>("Title", "Continental Drift");
  title->set_font_size(engine::default_theme().title_font_size);
  title->set_bold(true);
  title->set_h_align(engine::HAlign::Center);
  title->set_color(engine::default_theme().accent);

  add_menu_button(*content, "ButtonPlay", "Play", &MainMenu::play_or_resume);
  add_menu_button(*content, "ButtonResume", "Resume", &MainMenu::play_or_resume)->hide();
  auto* grid = content->make_child<engine::GridContainer>("Buttons");
  grid->set_columns(2);
  grid->set_separation(14, 14);
  add_menu_button(*grid, "ButtonRestart", "Restart", &MainMenu::restart)->set_disabled(true);
  add_menu_button(*grid, "ButtonNewGame", "New game", &MainMenu::new_game);
  add_menu_button(*grid, "ButtonList", "Puzzles", &MainMenu::open_list);
  add_menu_button(*grid, "ButtonSuperPuzzle", "Super puzzle", &MainMenu::open_super_puzzle);
  add_menu_button(*grid, "ButtonSettings", "Settings", &MainMenu::open_settings);
  add_menu_button(*grid, "ButtonHighScores", "High scores", &MainMenu::open_high_scores);
  add_menu_button(*grid, "ButtonAbout", "About", &MainMenu::open_about);
  add_menu_button(*grid, "ButtonHelp", "Help", &MainMenu::open_help);
  // Not offered: the start and finish panel as last filled, reached without a load.
  add_menu_button(*content, "ButtonNewMiniPuzzle", "Puzzle panel", &MainMenu::new_mini_puzzle)->hide();
  // The desktop's way out; the world start-up shows it there (phones leave through the system).
  add_menu_button(*content, "ButtonQuit", "Quit", &MainMenu::quit)->hide();
}

// The press calls the given member function on this menu, and the connection is tied to the menu's
// lifetime because the lambda holds this. The button is returned so the constructor can hide or
// disable it.
engine::Button* MainMenu::add_menu_button(engine::Node& parent, const char* name, const char* text,
                                          void (MainMenu::*on)()) {
  auto* button = parent.make_child<engine::Button>(name, text);
  button->set_h_size_flags(engine::SizeFlags::Expand | engine::SizeFlags::Fill);
  button->pressed.connect([this, on] { (this->*on)(); }, {}, lifetime());
  return button;
}

void MainMenu::on_ready() {
  // The layer is found through the parents, so this waits until the menu is in the tree; a phone
  // gets three columns instead of two.
  const UI* ui = layer();
  const Global* g = ui ? ui->global() : nullptr;
  if (auto* grid = get_node_as<engine::GridContainer>("Content/Buttons"); grid && g && g->is_mobile)
    grid->set_columns(3);
}

UI* MainMenu::layer() const {
  for (engine::Node* n = parent(); n; n = n->parent()) {
    if (auto* ui = dynamic_cast<UI*>(n))
      return ui;
  }
  return nullptr;
}

void MainMenu::refresh() {
  UI* ui = layer();
  if (!ui)
    return;
  const Global* g = ui->global();
  // Without a Global the game counts as not begun: Play is shown and Restart stays disabled.
  const bool begun = g && g->game_initialized;
  set_shown(*ui, "ButtonPlay", !begun);
  set_shown(*ui, "ButtonResume", begun);
  if (auto* restart = dynamic_cast<engine::Button*>(ui->control("ButtonRestart")))
    restart->set_disabled(!begun);
  set_shown(*ui, "PuzzleStartFinished", false);
}

void MainMenu::play_or_resume() {
  UI* ui = layer();
  if (!ui)
    return;
  ui->play_button_click();
  engine::print("play / resume button pressed");
  Global* g = ui->global();
  // A begun game only resumes; otherwise Play marks it as begun, picks the mini puzzle and loads
  // it, so the next refresh offers Resume.
  if (g && g->game_initialized) {
    ui->hide_menu();
    ui->resume_game();
  } else if (g) {
    ui->hide_menu();
    g->game_initialized = true;
    g->puzzle_type = PUZZLE_TYPE_MINI_PUZZLE;
    if (Universe* world = ui->universe())
      world->loadMiniPuzzle();
    set_shown(*ui, "PuzzleStartFinished", true);
  }
  // Also brings up PuzzleButton, whose visibility build_hud ties to ProgressMargin.
  set_shown(*ui, "ProgressMargin", true);
}

void MainMenu::restart() {
  UI* ui = layer();
  Universe* world = ui ? ui->universe() : nullptr;
  if (!ui || !world)
    return;
  ads::init_adds(*this);
  ui->play_button_click();
  ui->hide_menu();
  // Ends any pause before the load, so the tree and the sounds run again and the paused span is
  // closed.
  ui->resume_game();
  if (world->super_puzzle_active) {
    world->loadSuperPuzzle();
  } else {
    world->loadMiniPuzzle();
    set_shown(*ui, "PuzzleStartFinished", true);
  }
  // Leaves the clock stopped until start_counting sets it going for the reloaded puzzle.
  ui->resetTimer();
  // Hidden last, because resume_game above asks Global to show the tutorial.
  set_shown(*ui, "Tutorial", false);
}

void MainMenu::new_game() {
  UI* ui = layer();
  Universe* world = ui ? ui->universe() : nullptr;
  if (!ui || !world)
    return;
  ui->play_button_click();
  engine::print("new game button pressed");
  // Hides the menu, lays the loading overlay over this world and starts the reload.
  world->new_game();
}

void MainMenu::new_mini_puzzle() {
  UI* ui = layer();
  if (!ui)
    return;
  engine::print("new minipuzzle button pressed");
  ui->play_button_click();
  ui->hide_menu();
  set_shown(*ui, "PuzzleStartFinished", true);
  if (Global* g = ui->global())
    g->puzzle_type = PUZZLE_TYPE_MINI_PUZZLE;
}

void MainMenu::open_list() {
  UI* ui = layer();
  if (!ui)
    return;
  ui->play_button_click();
  ui->hide_menu();
  auto* list = ui->get_node_as<PuzzleList>("PuzzleList");
  // With the list already open the button works as a toggle: it closes the list and resumes the
  // game.
  if (list && list->is_visible()) {
    list->hideList();
    ui->resume_game();
  } else {
    if (list)
      list->showList();
    set_shown(*ui, "PuzzleStartFinished", false);
  }
}

void MainMenu::open_super_puzzle() {
  UI* ui = layer();
  if (!ui)
    return;
  ui->play_button_click();
  ui->hide_menu();
  Global* g = ui->global();
  auto* panel = ui->get_node_as<SuperPuzzle>("SuperPuzzle");
  if (!panel)
    return;
  // Only a phone without the unlock is checked; a desktop, or a missing Global, goes straight to
  // the unlocked panel. The result of save_settings is dropped, so a failed save does not keep the
  // panel closed.
  if (g && g->is_mobile && !g->superpuzzle()) {
    if (ads::rewarded_available(*this)) {
      // A phone unlocks the super puzzle by watching a rewarded ad.
      panel->showLocked();
      return;
    }
    // No ad to watch for it: the super puzzle is unlocked for good, for free.
    g->settings.set("superpuzzle", true);
    (void)g->save_settings();
  }
  // False is for a visit from the menu; show_finished_dialog passes true when the super puzzle is
  // completed.
  panel->showUnlocked(false);
}

void MainMenu::open_settings() {
  UI* ui = layer();
  if (!ui)
    return;
  ui->play_button_click();
  set_shown(*ui, "SettingsSubmenu", true);
  hide();
  engine::print("settings button pressed");
}

void MainMenu::open_high_scores() {
  UI* ui = layer();
  if (!ui)
    return;
  ui->play_button_click();
  // Hides this panel alone: Highscores is also a child of Menu_mobile, so hiding that container
  // would hide the scores as well.
  hide();
  if (auto* scores = ui->get_node_as<Highscores>("Menu_mobile/Highscores")) {
    scores->show();
    scores->display_highscores();
  }
  engine::print("highscores button pressed");
}

void MainMenu::open_about() {
  UI* ui = layer();
  if (!ui)
    return;
  ui->play_button_click();
  ui->hide_menu();
  set_shown(*ui, "About", true);
}

void MainMenu::open_help() {
  UI* ui = layer();
  if (!ui)
    return;
  ui->play_button_click();
  ui->hide_menu();
  set_shown(*ui, "Help", true);
}

void MainMenu::quit() {
  UI* ui = layer();
  if (!ui)
    return;
  ui->play_button_click();
  // While the preload runs, the world quits when it ends.
  if (Universe* world = ui->universe())
    world->quit_game();
}

engine::Control* build_main_menu(UI& layer) {
  auto* menu = layer.make_child<engine::Control>("Menu_mobile");
  menu->set_anchors_and_offsets_preset(engine::LayoutPreset::FullRect);
  menu->set_mouse_filter(engine::MouseFilter::Ignore);
  menu->hide();
  auto* main_menu = menu->make_child<MainMenu>();
  // Connected after the hide above, so building the menu does not trigger refresh. The lifetime
  // argument ties the connection to the panel whose raw pointer the lambda holds.
  menu->visibility_changed.connect([main_menu] { main_menu->refresh(); }, {}, main_menu->lifetime());
  return menu;
}

}  // namespace drift

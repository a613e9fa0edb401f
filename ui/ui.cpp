#include "ui/ui.h"

#include <cmath>
#include <memory>
#include <utility>

#include "engine/core/print.h"
#include "engine/core/scene_tree.h"
#include "engine/core/timer.h"
#include "engine/platform/os.h"
#include "engine/ui/button.h"
#include "engine/ui/gui.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "ui/hud.h"
#include "ui/main_menu.h"
#include "ui/phone_controls.h"
#include "ui/puzzle_list.h"
#include "ui/settings_panel.h"
#include "ui/small_panels.h"
#include "ui/start_finish_panel.h"
#include "ui/super_puzzle_panel.h"
#include "ui/tutorial.h"
#include "universe/global.h"
#include "universe/universe.h"

namespace drift {
namespace {

// Phones get buttons a thumb can hit.
constexpr float kTouchButtonHeight = 84;

bool debug_overlay_on = false;

// A hidden control of that name over its whole parent (a panel another file fills in).
engine::Control* add_hidden(engine::Node& parent, const std::string& name) {
  auto* control = parent.make_child<engine::Control>(name);
  control->set_anchors_and_offsets_preset(engine::LayoutPreset::FullRect);
  control->set_mouse_filter(engine::MouseFilter::Ignore);
  control->hide();
  return control;
}

// The settings and the high scores are taller than the main menu and reach the phones' menu
// toggle in the top corner; they are closed by their own buttons, so the toggle steps aside
// while one is on the screen (it and the menu around it shown) and comes back as it was.
void step_aside_menu_toggle(engine::Control& layer, engine::Control& menu, engine::Control& panel) {
  auto stepped_aside = std::make_shared<bool>(false);
  const auto update = [&layer, &panel, stepped_aside] {
    auto* toggle = layer.get_node_as<engine::Control>("MenuContainer");
    if (!toggle)
      return;
    if (panel.is_visible_in_tree()) {
      if (toggle->is_visible()) {
        *stepped_aside = true;
        toggle->hide();
      }
    } else if (*stepped_aside) {
      *stepped_aside = false;
      toggle->show();
    }
  };
  panel.visibility_changed.connect(update, {}, panel.lifetime());
  menu.visibility_changed.connect(update, {}, panel.lifetime());
}

}  // namespace

UI::UI(std::string name) : engine::Control(std::move(name)) {
  set_anchors_and_offsets_preset(engine::LayoutPreset::FullRect);
  set_mouse_filter(engine::MouseFilter::Ignore);
  build();
}

// The interface, back to front: each panel's file adds its own controls.
void UI::build() {
  build_hud(*this);
  for (const char* hint : {"JoystickContainer", "SpinContainer", "WASDContainer", "MousewheelContainer"})
    add_hidden(*this, hint)->set_mouse_filter(engine::MouseFilter::Ignore);
  if (engine::is_touchscreen_available())
    add_phone_controls(*this);
  add_control_hints(*this);
  add_tutorial(*this);
  build_start_finish_panel(*this);
  add_puzzle_list(*this);
  add_super_puzzle_panel(*this);
  menu = build_main_menu(*this);
  step_aside_menu_toggle(*this, *menu, *add_settings_panel(*menu));
  step_aside_menu_toggle(*this, *menu, *add_highscores(*menu));
  build_small_panels(*this);
}

Universe* UI::universe() const {
  return dynamic_cast<Universe*>(parent());
}

Global* UI::global() const {
  return tree() ? tree()->root()->get_node_as<Global>("Global") : nullptr;
}

engine::Label* UI::progress_label() const {
  return get_node_as<engine::Label>("ProgressMargin/LabelProgress");
}

void UI::on_ready() {
  update_loading_bar();
  const Global* g = global();
  if (g && g->is_mobile && gui())
    gui()->theme().button_min_height = kTouchButtonHeight;
  if (engine::SceneTree* t = tree())
    t->set_close_request_handler(this, [this] { return close_requested(); });
}

void UI::on_exit_tree() {
  if (engine::SceneTree* t = tree())
    t->clear_close_request_handler(this);
}

bool UI::close_requested() {
  if (puzzle_in_progress) {
    if (engine::Control* dialog = control("QuitDialog"))
      dialog->show();
    return true;
  }
  Universe* world = universe();
  if (!world)
    return false;
  // While the preload runs the world quits when it ends.
  world->quit_game();
  return true;
}

void UI::play_button_click() const {
  if (Global* g = global())
    g->play_button_click();
}

engine::Control* UI::control(std::string_view name) const {
  return find_node_as<engine::Control>(name);
}

PuzzleStartFinished* UI::start_finish_panel() const {
  return get_node_as<PuzzleStartFinished>("PuzzleStartFinished");
}

void UI::set_debug_overlay(bool on) {
  debug_overlay_on = on;
}

bool UI::debug_overlay() {
  return debug_overlay_on;
}

void UI::on_process(double /*delta*/) {
  update_loading_bar();
}

void UI::update_loading_bar() {
  auto* panel = get_node_as<engine::Control>("LoadingPanel");
  const Universe* world = universe();
  if (!panel || !panel->is_visible() || !world)
    return;
  const int done = world->preload_done_count();
  // The bar and its line change only when another scene has loaded.
  if (done == shown_loading_count_)
    return;
  shown_loading_count_ = done;
  const int total = Universe::kPreloadTotal;
  if (auto* fill = panel->get_node_as<engine::Control>("LoadingBar/LoadingBarFill"))
    fill->set_offset(engine::Side::Right,
                     kLoadingBarWidth * static_cast<float>(done) / static_cast<float>(total));
  if (auto* count = panel->get_node_as<engine::Label>("LoadingCount"))
    count->set_text(std::to_string(done) + " of " + std::to_string(total) + " continents loaded");
}

// ---- panels

void UI::show_menu() {
  const Universe* world = universe();
  if (!world || !world->preload_finished)
    return;
  if (menu)
    menu->show();
  for (const char* panel : {"About", "PuzzleList", "Help", "SuperPuzzle"}) {
    if (engine::Control* c = control(panel))
      c->hide();
  }
  const Global* g = global();
  if (g && g->game_initialized)
    pause_game();
}

void UI::hide_menu() {
  if (menu)
    menu->hide();
}

void UI::updateDifficultyAndDesc(std::int64_t difficulty, const std::string& description) {
  start_panel_difficulty = difficulty;
  start_panel_description = description;
  if (PuzzleStartFinished* panel = start_finish_panel())
    panel->updateDifficultyAndDesc(difficulty, description);
}

}  // namespace drift

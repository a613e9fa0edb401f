#include "ui/ui.h"

#include <cmath>
#include <utility>

#include "engine/core/print.h"
#include "engine/core/scene_tree.h"
#include "engine/core/timer.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "ui/puzzle_list.h"
#include "ui/settings_panel.h"
#include "ui/super_puzzle_panel.h"
#include "ui/tutorial.h"
#include "universe/global.h"
#include "universe/universe.h"

namespace drift {
namespace {

constexpr engine::Color kPanelColour = engine::Color::hex(0x10243a, 0.86f);
constexpr engine::Color kBarBack = engine::Color::hex(0x27445f, 1.0f);
constexpr engine::Color kBarFill = engine::Color::hex(0x6cc3e8, 1.0f);
constexpr float kBarWidth = 480;
constexpr float kBarHeight = 18;

// A hidden control of that name over its whole parent (a panel the interface fills in later).
template <typename T = engine::Control>
T* add_hidden(engine::Node& parent, const std::string& name) {
  auto* control = parent.make_child<T>(name);
  control->set_anchors_and_offsets_preset(engine::LayoutPreset::FullRect);
  control->hide();
  return control;
}

engine::Label* add_label(engine::Node& parent, const std::string& name, const std::string& text) {
  auto* label = parent.make_child<engine::Label>(name);
  label->set_text(text);
  return label;
}

// The loading overlay: a panel in the middle with a line and a bar the preload fills.
void add_loading_panel(engine::Control& layer) {
  auto* panel = layer.make_child<engine::Panel>("LoadingPanel");
  panel->set_anchors_and_offsets_preset(engine::LayoutPreset::Center);
  panel->set_offsets(-kBarWidth / 2 - 32, -60, kBarWidth / 2 + 32, 60);
  panel->set_color(kPanelColour);
  panel->set_corner_radius(10);
  auto* title = add_label(*panel, "LoadingLabel", "Loading the Earth…");
  title->set_anchors_and_offsets_preset(engine::LayoutPreset::TopWide);
  title->set_offsets(0, 18, 0, 50);
  title->set_h_align(engine::HAlign::Center);
  title->set_font_size(24);
  auto* back = panel->make_child<engine::Panel>("LoadingBar");
  back->set_anchors(0.5f, 0, 0.5f, 0);
  back->set_offsets(-kBarWidth / 2, 62, kBarWidth / 2, 62 + kBarHeight);
  back->set_color(kBarBack);
  back->set_shadow(false);
  auto* fill = back->make_child<engine::Panel>("LoadingBarFill");
  fill->set_offsets(0, 0, 0, kBarHeight);
  fill->set_color(kBarFill);
  fill->set_shadow(false);
  auto* count = add_label(*panel, "LoadingCount", "");
  count->set_anchors_and_offsets_preset(engine::LayoutPreset::BottomWide);
  count->set_offsets(0, -34, 0, -8);
  count->set_h_align(engine::HAlign::Center);
}

}  // namespace

UI::UI(std::string name) : engine::Control(std::move(name)) {
  set_anchors_and_offsets_preset(engine::LayoutPreset::FullRect);
  set_mouse_filter(engine::MouseFilter::Ignore);
  build();
}

// The named parts of the interface. Panels the world only shows and hides
// are empty controls until the interface gives them their content.
void UI::build() {
  auto* progress_margin = make_child<engine::Control>("ProgressMargin");
  progress_margin->set_mouse_filter(engine::MouseFilter::Ignore);
  progress_margin->set_anchors_and_offsets_preset(engine::LayoutPreset::TopLeft);
  progress_margin->set_offsets(20, 16, 420, 120);
  auto* label = add_label(*progress_margin, "LabelProgress", "");
  label->set_anchors_and_offsets_preset(engine::LayoutPreset::FullRect);
  label->set_font_size(22);
  label->set_shadow(true);
  label->set_mouse_filter(engine::MouseFilter::Ignore);

  auto* menu_container = make_child<engine::Control>("MenuContainer");
  menu_container->set_anchors_and_offsets_preset(engine::LayoutPreset::TopRight);
  menu_container->set_offsets(-120, 16, -20, 60);
  auto* menu_button = menu_container->make_child<engine::Button>("MenuButton", "Menu");
  menu_button->set_anchors_and_offsets_preset(engine::LayoutPreset::FullRect);

  for (const char* hint : {"JoystickContainer", "SpinContainer", "WASDContainer", "MousewheelContainer"})
    add_hidden(*this, hint)->set_mouse_filter(engine::MouseFilter::Ignore);
  add_control_hints(*this);
  add_tutorial(*this);

  add_hidden(*this, "PuzzleStartFinished");
  add_puzzle_list(*this);
  add_super_puzzle_panel(*this);
  add_hidden(*this, "MinipuzzleUnlock");
  add_hidden(*this, "About");
  add_hidden(*this, "Help");
  auto* quit_dialog = add_hidden(*this, "QuitDialog");
  quit_dialog->make_child<engine::Button>("QuitCancel", "Cancel");
  quit_dialog->make_child<engine::Button>("QuitConfirm", "Quit");

  menu = add_hidden(*this, "Menu_mobile");
  menu->set_mouse_filter(engine::MouseFilter::Ignore);
  auto* main_menu = menu->make_child<engine::Control>("MainMenu");
  main_menu->set_anchors_and_offsets_preset(engine::LayoutPreset::FullRect);
  main_menu->set_mouse_filter(engine::MouseFilter::Ignore);
  // The desktop's way out (phones leave through the system); the main menu lays it out with the rest.
  auto* quit = add_hidden<engine::Button>(*main_menu, "ButtonQuit");
  quit->set_text("Quit");
  quit->set_anchors_and_offsets_preset(engine::LayoutPreset::TopRight);
  quit->set_offsets(-120, 16, -20, 60);
  quit->pressed.connect(
      [this] {
        if (Universe* world = universe())
          world->quit_game();
      },
      {}, lifetime());
  add_settings_panel(*menu);
  add_highscores(*menu);

  add_loading_panel(*this);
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
    fill->set_offset(engine::Side::Right, kBarWidth * static_cast<float>(done) / static_cast<float>(total));
  if (auto* count = panel->get_node_as<engine::Label>("LoadingCount"))
    count->set_text(std::to_string(done) + " of " + std::to_string(total) + " continents loaded");
}

// ---- the clock

void UI::resetTimer() {
  puzzle_in_progress = false;
  if (get_node_or_null("update_timer"))
    return;
  auto* timer = make_child<engine::Timer>("update_timer", 1.0, false);
  timer->timeout.connect([this] { update_timer(); }, {}, lifetime());
  timer->start();
}

void UI::start_counting() {
  elapsed_time = 0;
  paused_time = 0;
  puzzle_time = "00:00:00";
  start_time = tree() ? static_cast<std::int64_t>(tree()->ticks_msec()) : 0;
  puzzle_in_progress = true;
  puzzle_finished = false;
}

void UI::update_timer() {
  if (!puzzle_in_progress || (in_focus && !*in_focus) || !tree())
    return;
  elapsed_time = static_cast<std::int64_t>(tree()->ticks_msec()) - start_time.value_or(0) - paused_time;
  puzzle_time = Global::format_time(elapsed_time);
  displayPercentageAndTimer();
}

// ---- progress

std::int64_t UI::percentage_of(std::int64_t completed, std::int64_t total) {
  if (total <= 0)
    return 0;
  const double share = static_cast<double>(completed) / static_cast<double>(total) * 100.0;
  // std::round takes halves away from zero; the count never shows outside 0..100.
  const auto rounded = static_cast<std::int64_t>(std::round(share));
  return rounded < 0 ? 0 : (rounded > 100 ? 100 : rounded);
}

void UI::fragment_placed() {
  completed_fragments += 1;
  update_progress();
}

void UI::fragment_displaced() {
  // A piece that started placed (a fixed fragment) counts nothing when pulled loose below zero.
  if (completed_fragments > 0)
    completed_fragments -= 1;
  update_progress();
}

void UI::update_progress() {
  engine::print_parts("completed  / total: ", completed_fragments, " / ", total_fragments);
  completed_percentage = percentage_of(completed_fragments, total_fragments);
  displayPercentageAndTimer();
  engine::print_parts("progress updated: ", completed_percentage);
  if (completed_percentage != 100)
    return;
  puzzle_finished = true;
  puzzle_in_progress = false;
  if (get_node_or_null("finished_timer"))
    return;
  auto* timer = make_child<engine::Timer>("finished_timer", 1.5, true);
  timer->start();
}

void UI::displayPercentageAndTimer() {
  engine::Label* label = progress_label();
  const Universe* world = universe();
  if (!label)
    return;
  std::string text;
  if (world && world->super_puzzle_active) {
    text = "Super Puzzle ";
  } else {
    text = "Puzzle " + std::to_string(world ? world->current_level() : 1);
  }
  const Global* g = global();
  if (g && g->showPercentage())
    text += "\n" + std::to_string(completed_percentage) + "% complete";
  if (g && g->showTimer())
    text += "\n" + puzzle_time;
  label->set_text(std::move(text));
}

void UI::displayPercentage(std::int64_t percentage) {
  engine::Label* label = progress_label();
  const Universe* world = universe();
  if (!label)
    return;
  if (world && world->super_puzzle_active) {
    label->set_text("Super Puzzle ");
    return;
  }
  label->set_text("Puzzle " + std::to_string(world ? world->current_level() : 1) + "\n" +
                  std::to_string(percentage) + "% complete");
}

std::string UI::progress_text() const {
  const engine::Label* label = progress_label();
  return label ? label->text() : std::string();
}

// ---- panels

void UI::show_menu() {
  const Universe* world = universe();
  if (!world || !world->preload_finished)
    return;
  if (menu)
    menu->show();
  for (const char* panel : {"About", "PuzzleList", "Help", "SuperPuzzle"}) {
    if (auto* control = get_node_as<engine::Control>(panel))
      control->hide();
  }
}

void UI::hide_menu() {
  if (menu)
    menu->hide();
}

void UI::updateDifficultyAndDesc(std::int64_t difficulty, const std::string& description) {
  start_panel_difficulty = difficulty;
  start_panel_description = description;
}

}  // namespace drift

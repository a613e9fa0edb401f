/*
 * Builds the controls that float over the globe and keeps the numbers they show. build_hud hangs
 * the label, the list button and the menu button on the layer and wires their presses to the
 * layer's pause, resume and menu calls. A repeating one-second timer and the fragment counts both
 * end in displayPercentageAndTimer, which rewrites the label. Reaching 100 percent stops the clock
 * and, after a short delay, opens the finishing panel. Pause and resume share pause_start and
 * paused_time with the clock, so time spent paused is kept out of elapsed_time.
 */
#include "ui/hud.h"

#include <cmath>
#include <utility>

#include "engine/core/print.h"
#include "engine/core/scene_tree.h"
#include "engine/core/timer.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/panel_container.h"
#include "ui/puzzle_list.h"
#include "ui/start_finish_panel.h"
#include "ui/super_puzzle_panel.h"
#include "ui/ui.h"
#include "universe/global.h"
#include "universe/sound_player.h"
#include "universe/universe.h"

namespace drift {
namespace {

constexpr float kMargin = 20;
constexpr float kHudButtonWidth = 170;
constexpr float kHudButtonHeight = 84;  // room for the touch-sized button

engine::Button* set_disabled(UI& layer, const char* name, bool disabled) {
  auto* button = dynamic_cast<engine::Button*>(layer.control(name));
  if (button)
    button->set_disabled(disabled);
  return button;
}

// Gives 0 while the layer is outside a tree, so stamps that are to be compared must both be taken
// inside it.
std::int64_t now_msec(const UI& layer) {
  return layer.tree() ? static_cast<std::int64_t>(layer.tree()->ticks_msec()) : 0;
}

SoundPlayer* sounds(const UI& layer) {
  return layer.tree() ? layer.tree()->root()->get_node_as<SoundPlayer>("SoundPlayer") : nullptr;
}

}  // namespace

void build_hud(UI& layer) {
  auto* progress_margin = layer.make_child<engine::PanelContainer>("ProgressMargin");
  progress_margin->set_mouse_filter(engine::MouseFilter::Ignore);
  progress_margin->set_anchors_and_offsets_preset(engine::LayoutPreset::TopLeft, kMargin);
  progress_margin->set_padding(14);
  progress_margin->style().color = engine::Color::hex(0x0d1b2a, 0.55f);
  progress_margin->style().corner_radius = 14;
  progress_margin->style().shadow = false;
  progress_margin->set_custom_minimum_size({220, 0});
  progress_margin->hide();
  auto* label = progress_margin->make_child<engine::Label>("LabelProgress");
  label->set_font_size(28);
  label->set_bold(true);
  label->set_shadow(true);
  label->set_mouse_filter(engine::MouseFilter::Ignore);

  // The puzzle list sits in the top right corner; the menu toggle (phones only) to its left.
  // It comes and goes with the HUD: before the first game there is no puzzle to pause.
  auto* puzzles = layer.make_child<engine::Button>("PuzzleButton", "Puzzles");
  // Set by hand once, because ProgressMargin was hidden above before the connection below existed
  // to pass it on.
  puzzles->hide();
  progress_margin->visibility_changed.connect(
      [progress_margin, puzzles] { puzzles->set_visible(progress_margin->is_visible()); }, {},
      puzzles->lifetime());
  puzzles->set_anchors_and_offsets_preset(engine::LayoutPreset::TopRight, kMargin);
  puzzles->set_custom_minimum_size({kHudButtonWidth, 0});
  puzzles->set_grow_direction(engine::GrowDirection::Begin, engine::GrowDirection::End);
  puzzles->pressed.connect(
      [&layer] {
        auto* list = layer.get_node_as<PuzzleList>("PuzzleList");
        if (list && list->is_visible()) {
          list->hideList();
          layer.resume_game();
        } else {
          if (list)
            list->showList();
          if (engine::Control* selector = layer.control("MiniPuzzleSelector"))
            selector->hide();
          layer.pause_game();
        }
      },
      {}, layer.lifetime());

  auto* menu_container = layer.make_child<engine::Control>("MenuContainer");
  menu_container->set_mouse_filter(engine::MouseFilter::Ignore);
  menu_container->set_anchors_and_offsets_preset(engine::LayoutPreset::TopRight);
  // Offsets count from the right edge: the box runs from -380 to -210, 170 wide, which leaves a
  // gap of 20 before PuzzleButton's minimum span of -190 to -20. Vertically it runs from 20 to
  // 104.
  menu_container->set_offsets(-2 * (kHudButtonWidth + kMargin), kMargin, -(kHudButtonWidth + 2 * kMargin),
                              kMargin + kHudButtonHeight);
  auto* menu_button = menu_container->make_child<engine::Button>("MenuButton", "Menu");
  menu_button->set_anchors_and_offsets_preset(engine::LayoutPreset::TopWide);
  menu_button->pressed.connect(
      [&layer] {
        layer.play_button_click();
        if (layer.menu && layer.menu->is_visible()) {
          layer.hide_menu();
          layer.resume_game();
        } else {
          layer.show_menu();
        }
      },
      {}, layer.lifetime());
}

// ---- the clock

void UI::resetTimer() {
  // Stops the count at once but leaves elapsed_time and puzzle_time as they are; start_counting
  // clears them. The timer node keeps ticking, and update_timer ignores its ticks until
  // puzzle_in_progress is set again.
  puzzle_in_progress = false;
  if (get_node_or_null("update_timer"))
    return;
  // Made once for the layer's life and never aligned with a start.
  auto* timer = make_child<engine::Timer>("update_timer", 1.0, false);
  timer->timeout.connect([this] { update_timer(); }, {}, lifetime());
  timer->start();
}

void UI::start_counting() {
  elapsed_time = 0;
  // Cleared along with the new start_time, or pauses from the previous puzzle would be subtracted
  // from this one.
  paused_time = 0;
  puzzle_time = "00:00:00";
  start_time = now_msec(*this);
  puzzle_in_progress = true;
  puzzle_finished = false;
}

void UI::update_timer() {
  // in_focus is optional, and unset counts as in focus, so the clock can run before the first
  // pause. While paused the tick is skipped, because the current pause is not in paused_time yet
  // and would show as play time.
  if (!puzzle_in_progress || (in_focus && !*in_focus))
    return;
  // With a start at 1000, 5000 ms of pauses and now at 16000, the elapsed time is 10000 ms.
  elapsed_time = now_msec(*this) - start_time.value_or(0) - paused_time;
  puzzle_time = Global::format_time(elapsed_time);
  displayPercentageAndTimer();
}

// ---- progress

std::int64_t UI::percentage_of(std::int64_t completed, std::int64_t total) {
  // A puzzle without fragments stays at 0, which avoids the division and keeps update_progress
  // from treating it as finished.
  if (total <= 0)
    return 0;
  // 2 of 3 gives 66.67 and rounds to 67; 11 of 10 gives 110 and is cut to 100.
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
  // The label was written above, so it keeps the time of the last clock tick once
  // puzzle_in_progress is false.
  puzzle_finished = true;
  puzzle_in_progress = false;
  // Reaching 100 percent again inside the 1.5 second wait finds this timer and does not queue a
  // second dialog.
  if (get_node_or_null("finished_timer"))
    return;
  auto* timer = make_child<engine::Timer>("finished_timer", 1.5, true);
  timer->timeout.connect(
      [this, timer] {
        // The next finish makes a timer of its own.
        timer->queue_free();
        show_finished_dialog();
      },
      {}, lifetime());
  timer->start();
}

void UI::show_finished_dialog() {
  const Universe* world = universe();
  if (world && world->super_puzzle_active) {
    // The super puzzle's own panel takes the finish: it records the time and shows the grid.
    if (auto* panel = get_node_as<SuperPuzzle>("SuperPuzzle"))
      panel->showUnlocked(true);
    return;
  }
  if (PuzzleStartFinished* panel = start_finish_panel()) {
    panel->show();
    panel->puzzleComplete();
  }
}

// Rewrites the whole label from stored values, so callers update completed_percentage or
// puzzle_time first. At level 3 with both settings on it reads "Puzzle 3", "40% complete" and
// "00:00:00" on three lines; without a Universe the level shown is 1.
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

// Shows the passed percentage whatever the settings say, and without the clock.
// completed_percentage is untouched, so the next displayPercentageAndTimer call overwrites this
// text.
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

// ---- pause

void UI::pause_game() {
  in_focus = false;
  engine::SceneTree* t = tree();
  // A second pause over a first keeps the first one's start: the span counts once.
  if (!t || !t->paused())
    pause_start = now_msec(*this);
  if (t)
    t->set_paused(true);
  if (SoundPlayer* player = sounds(*this))
    player->pause_all();
  set_disabled(*this, "MenuButton", true);
  if (Global* g = global())
    g->hide_tutorial();
}

void UI::resume_game() {
  in_focus = true;
  // Pausing at 10000, again at 12000 and resuming at 15000 adds 5000 ms, since the second pause
  // keeps the first stamp.
  if (pause_start) {
    paused_time += now_msec(*this) - *pause_start;
    // The span is in paused_time now; a later resume without a pause adds nothing.
    pause_start.reset();
    if (engine::SceneTree* t = tree())
      t->set_paused(false);
    engine::print_parts("paused time: ", paused_time);
    if (SoundPlayer* player = sounds(*this))
      player->unpause_all();
    set_disabled(*this, "MenuButton", false);
  }
  // Every resume, paused or not, brings level 1's or 24's tutorial back.
  if (Global* g = global())
    g->show_tutorial();
}

// Losing focus opens the menu only while the clock is counting; regaining it resumes nothing here.
void UI::on_focus_changed(bool focused) {
  if (!focused && puzzle_in_progress)
    show_menu();
}

}  // namespace drift

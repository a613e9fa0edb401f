/*
 * Shows the super puzzle's panel, in a locked view that offers an ad and an unlocked view that
 * starts or repeats the puzzle, and a separate panel with the best times of all puzzles. Both
 * build their labels once with fixed names and later find them by path to write the times, so
 * names and paths have to change together. The times live in Global: finishing the super puzzle
 * saves the new time, tests it for a record and only then sorts and trims the list. The high-score
 * panel sorts a copy and leaves Global's list alone.
 */
#include "ui/super_puzzle_panel.h"

#include <algorithm>
#include <vector>

#include "engine/ui/box_container.h"
#include "engine/ui/button.h"
#include "engine/ui/grid_container.h"
#include "engine/ui/label.h"
#include "engine/ui/scroll_container.h"
#include "engine/ui/theme.h"
#include "ui/ads_link.h"
#include "ui/panel_parts.h"
#include "ui/ui.h"
#include "universe/global.h"
#include "universe/universe.h"

namespace drift {
namespace {

// The number of ranks in both super-puzzle tables, and the length the stored list is trimmed to.
constexpr int kShownTimes = 6;
// A rank nobody has reached yet.
constexpr const char* kNoTime = "--:--:--";

// Adds one cell, either a rank (right-aligned, bold, in the accent colour) or a time
// (left-aligned, plain). The minimum widths of 48 and 130 keep the columns steady when a time
// replaces the dashes.
engine::Label* add_grid_label(engine::Node& grid, const std::string& name, const std::string& text,
                              bool rank) {
  auto* label = grid.make_child<engine::Label>(name, text);
  const engine::Theme& theme = engine::default_theme();
  label->set_h_align(rank ? engine::HAlign::Right : engine::HAlign::Left);
  label->set_color(rank ? theme.accent : theme.text);
  label->set_bold(rank);
  label->set_custom_minimum_size({rank ? 48.0f : 130.0f, 0});
  return label;
}

// The stored super-puzzle times as whole milliseconds, in stored order.
std::vector<std::int64_t> stored_times(const Global& g) {
  std::vector<std::int64_t> times;
  for (const engine::Value& v : g.super_best_times)
    times.push_back(v.as_int());
  return times;
}

}  // namespace

// ---- the super puzzle panel

SuperPuzzle::SuperPuzzle(std::string name) : engine::PanelContainer(std::move(name)) {
  build();
}

// The height of 0 leaves the panel's height to its content.
SuperPuzzle* add_super_puzzle_panel(engine::Node& layer) {
  return panel_parts::add_centred_panel<SuperPuzzle>(layer, "SuperPuzzle", 760, 0);
}

// Gives the name of the label that holds a rank's time. Rank 5 has row (5 - 1) % 3 + 1 = 2 and
// column 4, so "Label_2_4"; rank 3 gives "Label_3_2". The names have to match those made in build.
std::string SuperPuzzle::rank_label(int rank) {
  // Ranks 1-3 in the first pair of columns, 4-6 in the second.
  const int row = (rank - 1) % 3 + 1;
  const int column = rank <= 3 ? 2 : 4;
  return "Label_" + std::to_string(row) + "_" + std::to_string(column);
}

void SuperPuzzle::build() {
  auto* layout = make_child<engine::VBoxContainer>("Layout");
  layout->set_separation(20);
  // The locked view's texts; the unlocked views write their own.
  panel_parts::add_title(*layout, "Title", "Super Puzzle");
  panel_parts::add_text(*layout, "Subtitle", "Watch a short ad to unlock the super puzzle for good.");

  auto* table = layout->make_child<engine::VBoxContainer>("HighscoreTable");
  table->set_separation(8);
  auto* heading = table->make_child<engine::Label>("HighscoreTitle", "Best times");
  heading->set_h_align(engine::HAlign::Center);
  heading->set_font_size(engine::default_theme().small_font_size);
  heading->set_color(engine::default_theme().text_muted);
  auto* grid = table->make_child<engine::GridContainer>("GridContainer");
  grid->set_columns(4);
  grid->set_separation(18, 8);
  grid->set_h_size_flags(engine::SizeFlags::ShrinkCenter);
  // The four columns fill row by row, so each pass adds one whole row: the second adds "2.", its
  // time, "5." and its time. The ranks thus read downwards, 1 to 3 on the left and 4 to 6 on the
  // right.
  for (int row = 1; row <= 3; ++row) {
    const std::string r = std::to_string(row);
    add_grid_label(*grid, "Label_" + r + "_1", r + ".", true);
    add_grid_label(*grid, "Label_" + r + "_2", kNoTime, false);
    add_grid_label(*grid, "Label_" + r + "_3", std::to_string(row + 3) + ".", true);
    add_grid_label(*grid, "Label_" + r + "_4", kNoTime, false);
  }

  auto* buttons = layout->make_child<engine::HBoxContainer>("Buttons");
  buttons->set_alignment(engine::BoxAlignment::Center);
  buttons->set_separation(24);
  // All three buttons are made here; showLocked and showUnlocked decide whether ButtonAdd or
  // ButtonStart is seen, and ButtonClose stays in both views.
  panel_parts::add_button(*buttons, "ButtonAdd", "Watch ad")
      ->pressed.connect([this] { on_add(); }, {}, lifetime());
  panel_parts::add_button(*buttons, "ButtonStart", "Start")
      ->pressed.connect([this] { on_start(); }, {}, lifetime());
  panel_parts::add_button(*buttons, "ButtonClose", "Close")
      ->pressed.connect([this] { on_close(); }, {}, lifetime());

  // A pop-up of its own: the ads may answer after the panel has gone.
  auto* dialog = make_child<engine::PanelContainer>("AddErrorDialog");
  dialog->set_top_level(true);
  // Opaque, with the accent's border: nothing of the panel below reads through it.
  dialog->style().color = engine::default_theme().panel.with_alpha(1.0f);
  dialog->style().border_color = engine::default_theme().accent;
  dialog->set_custom_minimum_size({560, 0});
  dialog->set_anchors_and_offsets_preset(engine::LayoutPreset::Center);
  dialog->set_grow_direction(engine::GrowDirection::Both, engine::GrowDirection::Both);
  dialog->hide();
  auto* box = dialog->make_child<engine::VBoxContainer>("Layout");
  box->set_separation(20);
  panel_parts::add_text(*box, "Message",
                        "No ad is available right now, so this one is on us: enjoy the super puzzle!");
  auto* ok = panel_parts::add_button(*box, "ButtonErrordialogClose", "OK");
  ok->set_h_size_flags(engine::SizeFlags::ShrinkCenter);
  ok->pressed.connect([this] { on_error_dialog_close(); }, {}, lifetime());
}

// Takes a path to a label or a button, trying the label first. A path that leads to neither is
// ignored.
void SuperPuzzle::set_text(const std::string& path, const std::string& text) {
  if (auto* label = get_node_as<engine::Label>(path))
    label->set_text(text);
  else if (auto* button = get_node_as<engine::Button>(path))
    button->set_text(text);
}

// Changes only which button is seen. The texts stay as they are, so this view relies on the ones
// written by build.
void SuperPuzzle::showLocked() {
  show();
  if (auto* add = get_node_as<engine::Control>("Layout/Buttons/ButtonAdd"))
    add->show();
  if (auto* start = get_node_as<engine::Control>("Layout/Buttons/ButtonStart"))
    start->hide();
}

// Serves both before the puzzle (finished false) and after it. The finished view saves the time of
// UI's clock, so each call with true submits a time to Global again.
void SuperPuzzle::showUnlocked(bool finished) {
  show();
  if (auto* add = get_node_as<engine::Control>("Layout/Buttons/ButtonAdd"))
    add->hide();
  if (auto* start = get_node_as<engine::Control>("Layout/Buttons/ButtonStart"))
    start->show();
  if (!finished) {
    set_text("Layout/Title", "Super Puzzle");
    set_text("Layout/Buttons/ButtonStart", "Start");
    set_text("Layout/Buttons/ButtonClose", "Close");
    set_text("Layout/Subtitle", "Rebuild the entire Earth in one challenging super puzzle!");
  } else {
    set_text("Layout/Buttons/ButtonStart", "Try again");
    Global* g = panel_parts::global_of(*this);
    const UI* layer = panel_parts::ui_of(*this);
    // A clock without a value counts as 0.
    const std::int64_t time = layer ? layer->elapsed_time.value_or(0) : 0;
    std::string subtitle = "Well done!";
    if (g) {
      (void)g->save_super_puzzle_best_time(time);  // a failed save has printed its line
      // The time is already in the list here, so a size above 1 means that there was an earlier
      // time to beat; the very first result is not announced as a highscore.
      if (g->super_best_times.size() > 1 && is_record(time))
        subtitle += "\nA new highscore has been set!";
    }
    set_text("Layout/Subtitle", subtitle);
  }
  // Comes after the save and the record test, because it reorders Global's list and may drop an
  // entry from it.
  displayHighscores();
}

// True when no stored time is smaller. The comparison is strict, so the time's own entry does not
// count against it and a tie passes: with 80000 and 75000 stored, 75000 is a record and 80000 is
// not.
bool SuperPuzzle::is_record(std::int64_t time) const {
  const Global* g = panel_parts::global_of(*this);
  if (!g)
    return true;
  const std::vector<std::int64_t> times = stored_times(*g);
  return std::none_of(times.begin(), times.end(), [time](std::int64_t t) { return t < time; });
}

// Sorts and trims Global's own list, not a copy, so the new order and length remain after the
// call. Without a Global the table keeps its old texts.
void SuperPuzzle::displayHighscores() {
  Global* g = panel_parts::global_of(*this);
  if (!g)
    return;
  engine::Array& times = g->super_best_times;
  // Has to come before the trimming, so that the entry removed from the end is the last in rank
  // and not simply the newest.
  std::stable_sort(times.begin(), times.end(), [](const engine::Value& a, const engine::Value& b) {
    return TimeSorter::sort_ascending(a.as_int(), b.as_int());
  });
  // At most seven are stored (six kept and the one just added), so one removal leaves six.
  if (times.size() > kShownTimes)
    times.pop_back();
  // Only ranks with a time are written; the others keep the dashes from build. With two times
  // stored, Label_1_2 and Label_2_2 are filled.
  const auto shown = std::min<std::size_t>(times.size(), kShownTimes);
  for (std::size_t i = 0; i < shown; ++i)
    set_text("Layout/HighscoreTable/GridContainer/" + rank_label(static_cast<int>(i) + 1),
             Global::format_time(times[i].as_int()));
}

void SuperPuzzle::on_add() {
  // No click: the ad's own sound follows.
  if (!ads::displayRewarder(*this)) {
    if (auto* dialog = get_node_as<engine::Control>("AddErrorDialog"))
      dialog->show();
  }
}

// Hides the panel before the puzzle loads, then resumes the game and frees the menu button. Each
// step that needs the world, Global or the layer is skipped on its own if that one is not found.
void SuperPuzzle::on_start() {
  ads::init_adds(*this);
  panel_parts::click(*this);
  hide();
  if (Universe* world = panel_parts::world_of(*this))
    world->loadSuperPuzzle();
  if (Global* g = panel_parts::global_of(*this))
    g->game_initialized = true;
  if (UI* layer = panel_parts::ui_of(*this))
    layer->resume_game();
  panel_parts::set_ui_visible(*this, "Tutorial", false);
  panel_parts::set_menu_button_enabled(*this, true);
}

void SuperPuzzle::on_close() {
  panel_parts::click(*this);
  hide();
  // The menu is shown only if the layer has one; the panel is hidden in either case.
  if (UI* layer = panel_parts::ui_of(*this); layer && layer->menu)
    layer->menu->show();
}

// The dialog promises the puzzle without an ad, so closing it leads to the unlocked view. This
// only switches the view and writes nothing to the progress itself.
void SuperPuzzle::on_error_dialog_close() {
  if (auto* dialog = get_node_as<engine::Control>("AddErrorDialog"))
    dialog->hide();
  showUnlocked(false);
}

// ---- the high-score panel

Highscores::Highscores(std::string name) : engine::PanelContainer(std::move(name)) {
  build();
  // Shown by the main menu, it shows the times as they stand.
  visibility_changed.connect(
      [this] {
        if (is_visible())
          display_highscores();
      },
      {}, lifetime());
}

// Unlike the super puzzle panel, this one has a minimum height, which gives the scrolling list of
// levels room.
Highscores* add_highscores(engine::Node& menu) {
  return panel_parts::add_centred_panel<Highscores>(menu, "Highscores", 880, 560);
}

// Makes two columns side by side: six fixed ranks for the super puzzle, and a scrolling grid for
// the levels. The level grid is left empty, because the number of levels comes from Global, which
// cannot be reached from the constructor.
void Highscores::build() {
  const engine::Theme& theme = engine::default_theme();
  auto* layout = make_child<engine::VBoxContainer>("Layout");
  layout->set_separation(18);
  panel_parts::add_title(*layout, "Title", "High scores");
  auto* columns = layout->make_child<engine::HBoxContainer>("Columns");
  columns->set_separation(48);
  // Takes up the height left between the title and the back button, and the scroll area in turn
  // fills its column.
  columns->set_v_size_flags(engine::SizeFlags::Fill | engine::SizeFlags::Expand);

  auto* super_side = columns->make_child<engine::VBoxContainer>("SuperPuzzleScores");
  super_side->set_separation(10);
  auto* super_title = super_side->make_child<engine::Label>("Heading", "Super puzzle");
  super_title->set_color(theme.text_muted);
  auto* super_grid = super_side->make_child<engine::GridContainer>("GridContainer");
  super_grid->set_columns(2);
  super_grid->set_separation(18, 8);
  for (int rank = 1; rank <= kShownTimes; ++rank) {
    add_grid_label(*super_grid, "Rank_" + std::to_string(rank), std::to_string(rank) + ".", true);
    add_grid_label(*super_grid, "Time_" + std::to_string(rank), kNoTime, false);
  }

  auto* level_side = columns->make_child<engine::VBoxContainer>("PuzzleScores");
  level_side->set_separation(10);
  level_side->set_h_size_flags(engine::SizeFlags::Fill | engine::SizeFlags::Expand);
  auto* level_title = level_side->make_child<engine::Label>("Heading", "Puzzles");
  level_title->set_color(theme.text_muted);
  auto* scroll = level_side->make_child<engine::ScrollContainer>("ScrollContainer");
  scroll->set_v_size_flags(engine::SizeFlags::Fill | engine::SizeFlags::Expand);
  auto* level_grid = scroll->make_child<engine::GridContainer>("GridContainer");
  level_grid->set_columns(2);
  level_grid->set_separation(24, 8);

  auto* back = panel_parts::add_button(*layout, "ButtonBack", "Back");
  back->set_h_size_flags(engine::SizeFlags::ShrinkCenter);
  back->pressed.connect([this] { on_back(); }, {}, lifetime());
}

// Runs each time the panel becomes visible, so it has to be repeatable: it overwrites existing
// labels and adds only those that are not there yet.
void Highscores::display_highscores() {
  const Global* g = panel_parts::global_of(*this);
  if (!g)
    return;
  // A sorted copy; the order of Global's list is not touched.
  std::vector<std::int64_t> times = stored_times(*g);
  std::sort(times.begin(), times.end(), TimeSorter::sort_ascending);
  for (int rank = 1; rank <= kShownTimes; ++rank) {
    if (auto* label = get_node_as<engine::Label>("Layout/Columns/SuperPuzzleScores/GridContainer/Time_" +
                                                 std::to_string(rank))) {
      const auto at = static_cast<std::size_t>(rank - 1);
      // All six ranks are written each time, so a rank without a time goes back to dashes. With
      // two times stored, rank 3 has index 2, which is not below 2, and shows the dashes.
      label->set_text(at < times.size() ? Global::format_time(times[at]) : kNoTime);
    }
  }
  auto* grid = get_node_as<engine::Control>("Layout/Columns/PuzzleScores/ScrollContainer/GridContainer");
  if (!grid)
    return;
  for (std::int64_t level = 1; level <= g->mini_puzzle_total; ++level) {
    const std::string n = std::to_string(level);
    auto* time = grid->get_node_as<engine::Label>("Time_" + n);
    // The first showing adds two cells per level, name then time, which make one row of the
    // two-column grid. Later showings find "Time_" and the number and only change the text.
    if (!time) {
      add_grid_label(*grid, "Puzzle_" + n, "Puzzle " + n, true);
      time = add_grid_label(*grid, "Time_" + n, kNoTime, false);
    }
    // A level without a best time shows the dashes.
    time->set_text(g->get_best_time_formated(n).value_or(kNoTime));
  }
}

void Highscores::on_back() {
  panel_parts::click(*this);
  hide();
  // The main menu is found by its path from the UI layer, so the names in that path have to stay
  // as they are in the tree.
  if (UI* layer = panel_parts::ui_of(*this))
    panel_parts::set_ui_visible(*layer, "Menu_mobile/MainMenu", true);
}

}  // namespace drift

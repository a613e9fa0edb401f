/*
 * Shows the mini puzzles as a scrolling column of rows and starts the one the player picks. The
 * first showing reads the level files into maps keyed by level number; then, as at every later
 * showing, rows are copied for levels not yet in displayed and refreshed from Global's progress
 * and best times. Visibility drives this: becoming visible runs the preparation, so callers need
 * only show the panel. A row's button records its level in Global, has the world load it and hands
 * over to the interface layer.
 */
#include "ui/puzzle_list.h"

#include <algorithm>

#include "engine/assets/packaged_path.h"
#include "engine/core/log.h"
#include "engine/core/print.h"
#include "engine/notation/notation.h"
#include "engine/ui/box_container.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/scroll_container.h"
#include "engine/ui/theme.h"
#include "ui/ads_link.h"
#include "ui/panel_parts.h"
#include "ui/ui.h"
#include "universe/global.h"
#include "universe/level_file.h"
#include "universe/universe.h"

namespace drift {
namespace {

// These paths follow the node names given in build and add_template_row; a node renamed there must
// be renamed here too, or the lookups find nothing.
constexpr const char* kColumn = "Layout/ScrollContainer/VBoxContainer";
constexpr const char* kTemplateRow = "HBoxContainerDummy";
// The best-time cell of a level nobody has finished yet.
constexpr const char* kNoBestTime = "--:--:--";
// The list opens over the HUD too, so it sits below the HUD's text and buttons (which reach
// about 130 px down) and runs to near the foot of the screen.
constexpr float kListWidth = 1000;
constexpr float kListTop = 150;
constexpr float kListBottomMargin = 20;
constexpr float kListMinHeight = 400;

engine::Label* add_cell(engine::Node& row, const std::string& name, float width) {
  auto* label = row.make_child<engine::Label>(name);
  label->set_custom_minimum_size({width, 0});
  label->set_v_align(engine::VAlign::Center);
  return label;
}

// The template every level's row is copied from.
void add_template_row(engine::Node& column) {
  const engine::Theme& theme = engine::default_theme();
  auto* row = column.make_child<engine::HBoxContainer>(kTemplateRow);
  row->set_separation(18);
  auto* number = add_cell(*row, "Label1", 56);
  number->set_bold(true);
  number->set_h_align(engine::HAlign::Right);
  add_cell(*row, "Label2", 120)->set_color(theme.accent);
  // The description asks for no width of its own and is the one cell that expands, so it takes
  // what the fixed cells leave and the columns line up from row to row.
  auto* description = add_cell(*row, "Label3", 0);
  description->set_autowrap(true);
  description->set_font_size(theme.small_font_size);
  description->set_color(theme.text_muted);
  description->set_h_size_flags(engine::SizeFlags::Fill | engine::SizeFlags::Expand);
  auto* best = add_cell(*row, "Label4", 124);
  best->set_text(kNoBestTime);
  best->set_h_align(engine::HAlign::Center);
  auto* play = row->make_child<engine::Button>("Button", "Play");
  play->set_custom_minimum_size({128, 0});
  play->set_v_size_flags(engine::SizeFlags::ShrinkCenter);
}

}  // namespace

PuzzleList::PuzzleList(std::string name) : engine::PanelContainer(std::move(name)) {
  build();
  // Whoever shows the list (the menu, the HUD) gets it built and refreshed.
  visibility_changed.connect(
      [this] {
        // Hiding changes visibility too; without this test, add_centred_panel hiding the new panel
        // could already set off the reading of the level files.
        if (is_visible())
          prepare();
      },
      {}, lifetime());
}

PuzzleList* add_puzzle_list(engine::Node& layer) {
  auto* list = panel_parts::add_centred_panel<PuzzleList>(layer, "PuzzleList", kListWidth, kListMinHeight);
  // Replaces the centred preset: the panel hangs from the middle horizontally and stretches with
  // its parent vertically. On a 1280 by 720 canvas it spans x 140 to 1140 and y 150 to 700, so it
  // is 550 units high.
  list->set_anchors(0.5f, 0, 0.5f, 1);
  list->set_offsets(-kListWidth / 2, kListTop, kListWidth / 2, -kListBottomMargin);
  list->set_grow_direction(engine::GrowDirection::Both, engine::GrowDirection::End);
  return list;
}

void PuzzleList::build() {
  auto* layout = make_child<engine::VBoxContainer>("Layout");
  layout->set_separation(18);
  panel_parts::add_title(*layout, "Title", "Choose a puzzle");
  auto* scroll = layout->make_child<engine::ScrollContainer>("ScrollContainer");
  scroll->set_v_size_flags(engine::SizeFlags::Fill | engine::SizeFlags::Expand);
  auto* column = scroll->make_child<engine::VBoxContainer>("VBoxContainer");
  column->set_separation(12);
  add_template_row(*column);

  auto* buttons = layout->make_child<engine::HBoxContainer>("Buttons");
  buttons->set_alignment(engine::BoxAlignment::Center);
  buttons->set_separation(24);
  panel_parts::add_button(*buttons, "ButtonBack", "Back")
      ->pressed.connect([this] { on_back(); }, {}, lifetime());
  auto* unlock = panel_parts::add_button(*buttons, "ButtonUnlock", "Unlock more puzzles");
  unlock->hide();
  unlock->pressed.connect([this] { on_unlock(); }, {}, lifetime());
}

engine::Control* PuzzleList::column() const {
  return get_node_as<engine::Control>(kColumn);
}

// The match is on the exact text, so "01" or "4" comes back unchanged.
std::string PuzzleList::difficulty_word(const std::string& difficulty) {
  if (difficulty == "0")
    return "Tutorial";
  if (difficulty == "1")
    return "Easy";
  if (difficulty == "2")
    return "Medium";
  if (difficulty == "3")
    return "Hard";
  return difficulty;
}

// ---- opening

void PuzzleList::showList() {
  // Showing a panel that is already visible is no change of visibility, so the signal cannot be
  // relied on and prepare is called directly.
  if (is_visible())
    prepare();
  else
    show();  // which prepares it
}

void PuzzleList::prepare() {
  if (!initialized) {
    // The files are read once per panel; a level that failed is not tried again at the next
    // opening.
    initialized = true;
    read_level_files();
    if (auto* row = get_node_as<engine::Control>(std::string(kColumn) + "/" + kTemplateRow))
      row->hide();
  }
  add_missing_rows();
  refresh_rows();
  if (auto* unlock = get_node_as<engine::Control>("Layout/Buttons/ButtonUnlock"))
    unlock->set_visible(unlock_offered());
}

void PuzzleList::hideList() {
  hide();
}

// A level whose file cannot be read gets no row, after one line naming the file.
void PuzzleList::read_level_files() {
  // Levels count from 1, and without a Global the total is 0 and nothing is read. A level that
  // fails is skipped without renumbering the others: if 3 cannot be read, the list goes 1, 2, 4.
  const Global* g = panel_parts::global_of(*this);
  const std::int64_t total = g ? g->mini_puzzle_total : 0;
  for (std::int64_t i = 1; i <= total; ++i) {
    const std::string path = level_file_path(static_cast<int>(i));
    auto level = engine::read_notation_file(engine::packaged_file(path));
    if (!level.ok()) {
      engine::log_error("game", engine::Error(level.error()).message(), "; no row for puzzle ", i);
      continue;
    }
    auto descriptor = find_list_descriptor(*level);
    if (!descriptor.ok()) {
      engine::log_error("game", path, ": ", descriptor.error().message(), "; no row for puzzle ", i);
      continue;
    }
    puzzles_desc[i] = descriptor->description;
    puzzles_difficulty[i] = difficulty_word(descriptor->difficulty);
  }
}

// Copies the template for each described level not yet in displayed, so a repeated call adds no
// second row. The map is ordered by number, so rows built in one pass come out ascending.
void PuzzleList::add_missing_rows() {
  engine::Control* rows = column();
  auto* dummy = rows ? rows->get_node_as<engine::Control>(kTemplateRow) : nullptr;
  if (!dummy)
    return;
  for (const auto& [num, description] : puzzles_desc) {
    if (std::find(displayed.begin(), displayed.end(), num) != displayed.end())
      continue;
    displayed.push_back(num);
    // The copy is filled and wired while this pointer still owns it; add_child takes it over at
    // the end.
    std::unique_ptr<engine::Control> row = dummy->duplicate();
    row->get_node_as<engine::Label>("Label1")->set_text(std::to_string(num) + ".");
    row->get_node_as<engine::Label>("Label2")->set_text(puzzles_difficulty[num]);
    row->get_node_as<engine::Label>("Label3")->set_text(description);
    // refresh_rows finds the row again by this name.
    row->set_name("row_" + std::to_string(num));
    row->show();
    const std::int64_t level = num;
    row->get_node_as<engine::Button>("Button")->pressed.connect([this, level] { puzzle_selected(level); }, {},
                                                                lifetime());
    rows->add_child(std::move(row));
  }
}

void PuzzleList::refresh_rows() {
  const Global* g = panel_parts::global_of(*this);
  engine::Control* rows = column();
  if (!g || !rows)
    return;
  // With unlocked at 5, rows 1 to 5 show and row 6 is hidden, unless unlock_all in misc is the
  // boolean true; a value of another type counts as false.
  const std::int64_t unlocked = g->progress("unlocked");
  const engine::Value* unlock_all = g->misc.find("unlock_all");
  const bool all = unlock_all && unlock_all->is_bool() && unlock_all->as_bool();
  for (const std::int64_t num : displayed) {
    auto* row = rows->get_node_as<engine::Control>("row_" + std::to_string(num));
    if (!row)
      continue;
    if (const auto best = g->get_best_time_formated(std::to_string(num)))
      row->get_node_as<engine::Label>("Label4")->set_text(*best);
    row->set_visible(num <= unlocked || all);
  }
}

// With unlocked and rewarded both 10, at least 10 levels in total and a best time for level 10, a
// phone gets the offer; with unlocked still at 9, or level 10 unfinished, it does not.
bool PuzzleList::unlock_offered() const {
  const Global* g = panel_parts::global_of(*this);
  if (!g || !g->is_mobile)
    return false;
  const std::int64_t rewarded = g->progress("rewarded");
  const engine::Value* total = g->misc.find("total_puzzles");
  const std::int64_t levels = total && total->is_int() ? total->as_int() : g->mini_puzzle_total;
  return g->progress("unlocked") == rewarded && rewarded <= levels &&
         g->get_best_time(std::to_string(rewarded)).has_value();
}

// ---- choices

void PuzzleList::puzzle_selected(std::int64_t num) {
  engine::print_parts("selected puzzle ", num);
  if (!ads::rewarded_just_displayed(*this))
    ads::init_adds(*this);
  panel_parts::click(*this);
  Global* g = panel_parts::global_of(*this);
  Universe* world = panel_parts::world_of(*this);
  UI* layer = panel_parts::ui_of(*this);
  if (g) {
    // loadMiniPuzzle takes no number, so the choice is stored in Global before the world is asked
    // to load.
    g->set_progress("current", num);
    (void)g->save_minipuzzle();  // a failed save has printed its line; the level still starts
    g->game_initialized = true;
    g->puzzle_type = PUZZLE_TYPE_MINI_PUZZLE;
  }
  if (world)
    world->loadMiniPuzzle();
  panel_parts::set_ui_visible(*this, "Tutorial", false);
  hideList();
  if (layer)
    layer->resume_game();
  panel_parts::set_ui_visible(*this, "PuzzleStartFinished", true);
}

void PuzzleList::on_back() {
  panel_parts::click(*this);
  hideList();
  if (UI* layer = panel_parts::ui_of(*this); layer && layer->menu)
    layer->menu->show();
}

void PuzzleList::on_unlock() {
  panel_parts::click(*this);
  hideList();
  panel_parts::set_ui_visible(*this, "MinipuzzleUnlock", true);
  panel_parts::set_menu_button_enabled(*this, false);
}

}  // namespace drift

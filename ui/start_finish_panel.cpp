/*
 * Runs the panel between two mini puzzles, which switches between a start view and a finish view
 * by showing and hiding its three buttons. puzzleComplete records a finished level and turns to
 * the finish view; Next moves "current" on, loads that level and turns back to the start view;
 * Start saves, resumes the game and starts the clock. Progress and times are read from Global at
 * each step, so the order of reading, writing and loading matters.
 */
#include "ui/start_finish_panel.h"

#include <optional>
#include <utility>

#include "engine/core/scene_tree.h"
#include "engine/ui/box_container.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/theme.h"
#include "ui/ads_link.h"
#include "ui/ui.h"
#include "universe/global.h"
#include "universe/universe.h"

namespace drift {
namespace {

constexpr float kPanelWidth = 640;

// Only makes the button; the constructor connects the presses once all three exist.
engine::Button* add_button(engine::Node& parent, const char* name, const char* text) {
  auto* button = parent.make_child<engine::Button>(name, text);
  button->set_h_size_flags(engine::SizeFlags::Expand | engine::SizeFlags::Fill);
  return button;
}

}  // namespace

PuzzleStartFinished::PuzzleStartFinished() : engine::PanelContainer("PuzzleStartFinished") {
  set_anchors_and_offsets_preset(engine::LayoutPreset::Center);
  set_grow_direction(engine::GrowDirection::Both, engine::GrowDirection::Both);
  set_custom_minimum_size({kPanelWidth, 0});
  auto* content = make_child<engine::VBoxContainer>("Content");
  content->set_separation(22);

  auto* title_box = content->make_child<engine::VBoxContainer>("TitleBox");
  // The text is a placeholder until updateTitle writes the current level.
  title_ = title_box->make_child<engine::Label>("Label1_mobile", "Puzzle 1");
  title_->set_font_size(engine::default_theme().title_font_size);
  title_->set_bold(true);
  title_->set_h_align(engine::HAlign::Center);
  title_->set_color(engine::default_theme().accent);

  auto* description_box = content->make_child<engine::VBoxContainer>("DescriptionBox");
  description_ = description_box->make_child<engine::Label>("Label1_mobile");
  description_->set_autowrap(true);
  description_->set_h_align(engine::HAlign::Center);

  auto* buttons = content->make_child<engine::HBoxContainer>("Buttons");
  buttons->set_alignment(engine::BoxAlignment::Center);
  buttonStart = add_button(*buttons, "ButtonStart", "Start");
  buttonNext = add_button(*buttons, "ButtonNext", "Next puzzle");
  buttonClose = add_button(*buttons, "ButtonClose", "Close");
  // The panel begins as a start view, with only ButtonStart showing.
  buttonNext->hide();
  buttonClose->hide();
  buttonStart->pressed.connect([this] { on_start_pressed(); }, {}, lifetime());
  buttonNext->pressed.connect([this] { on_next_pressed(); }, {}, lifetime());
  buttonClose->pressed.connect([this] { on_close_pressed(); }, {}, lifetime());
}

// Looks at the direct parent only, so the panel has to be a direct child of the UI layer.
// Otherwise this is null, and so are global() and universe().
UI* PuzzleStartFinished::layer() const {
  return dynamic_cast<UI*>(parent());
}

Global* PuzzleStartFinished::global() const {
  const UI* ui = layer();
  return ui ? ui->global() : nullptr;
}

Universe* PuzzleStartFinished::universe() const {
  const UI* ui = layer();
  return ui ? ui->universe() : nullptr;
}

std::string PuzzleStartFinished::title_text() const {
  return title_->text();
}

std::string PuzzleStartFinished::description_text() const {
  return description_->text();
}

void PuzzleStartFinished::set_description(std::string text) {
  description_->set_text(std::move(text));
}

// Turns the panel into a start view for the loaded level. The difficulty is accepted but not used.
void PuzzleStartFinished::updateDifficultyAndDesc(std::int64_t /*difficulty*/,
                                                  const std::string& description) {
  set_description(description);
  updateTitle();
  buttonNext->hide();
  buttonStart->show();
}

void PuzzleStartFinished::updateTitle() {
  const Global* g = global();
  // Without a Global the title falls back to "Puzzle 1".
  title_->set_text("Puzzle " + std::to_string(g ? g->progress("current") : 1));
}

// Works on the level that is still "current"; moving on is left to on_next_pressed. Without a
// Global or a layer nothing is recorded or changed.
void PuzzleStartFinished::puzzleComplete() {
  Global* g = global();
  UI* ui = layer();
  if (!g || !ui)
    return;
  const std::int64_t current = g->progress("current");
  const std::string level = std::to_string(current);
  // Read before the new time is stored, so an empty value means that this level has not been
  // completed before.
  const std::optional<std::int64_t> best = g->get_best_time(level);
  if (!best) {
    // First completion: a phone at its rewarded limit unlocks nothing by itself.
    if (!g->is_mobile || g->progress("unlocked") < g->progress("rewarded"))
      g->set_progress("unlocked", current + 1);
  }
  (void)g->save_minipuzzle();  // a failed save has said so in one line; the panel goes on
  set_description("Well done!");
  buttonStart->hide();
  buttonNext->show();
  // After the last level there is nothing to go on to, so ButtonClose takes the place of
  // ButtonNext.
  if (current == g->mini_puzzle_total) {
    buttonNext->set_disabled(true);
    set_description("Well done! \nMore puzzles comming soon!");
    buttonClose->show();
    buttonNext->hide();
  } else {
    buttonNext->set_disabled(false);
  }
  // Stays off while the finish view is up; on_start_pressed and on_close_pressed turn it on again.
  if (auto* menu_button = dynamic_cast<engine::Button*>(ui->control("MenuButton")))
    menu_button->set_disabled(true);
  if (engine::Control* tutorial = ui->control("Tutorial"))
    tutorial->hide();
  const std::int64_t time = ui->elapsed_time.value_or(0);
  // A first time is always stored, a later one only if strictly faster. With a best of 60000, a
  // time of 55000 is saved and praised as a record, while 60000 changes nothing. A stored best of
  // 0 is not replaced.
  if (!best || (*best > time && *best > 0)) {
    (void)g->save_puzzle_best_time(level, time);
    if (best)
      set_description("Solved in record time!");
  }
}

void PuzzleStartFinished::become_start_view() {
  if (UI* ui = layer()) {
    if (engine::Control* tutorial = ui->control("Tutorial"))
      tutorial->hide();
  }
  buttonNext->hide();
  buttonStart->show();
  ads::init_adds(*this);
}

// Goes on to the next level. On mobile, when the level just finished equals "rewarded", the unlock
// offer comes first if an ad is available, and the progress stays as it is.
void PuzzleStartFinished::on_next_pressed() {
  Global* g = global();
  Universe* world = universe();
  UI* ui = layer();
  if (ui)
    ui->play_button_click();
  if (!g || !world)
    return;
  const std::int64_t current = g->progress("current");
  if (g->is_mobile && current == g->progress("rewarded")) {
    if (ads::rewarded_available(*this)) {
      hide();
      if (engine::Control* unlock = ui ? ui->control("MinipuzzleUnlock") : nullptr)
        unlock->show();
      return;
    }
    // No ad to watch: the next block is granted as if one had been.
    g->set_progress("rewarded", g->progress("rewarded") + g->misc.get("reward_amount").as_int(0));
    g->set_progress("current", current + 1);
    g->set_progress("unlocked", current + 1);
    (void)g->save_minipuzzle();
    world->loadMiniPuzzle();
    become_start_view();
    return;
  }
  // Saved by the start button, so a quit before it keeps the level just finished.
  g->set_progress("current", current + 1);
  // Loaded after "current" is set, since the call itself names no level.
  world->loadMiniPuzzle();
  become_start_view();
}

void PuzzleStartFinished::on_start_pressed() {
  UI* ui = layer();
  hide();
  if (!ui)
    return;
  ui->play_button_click();
  Global* g = global();
  // This is where the level chosen by ButtonNext reaches the saved progress; a failed save does
  // not stop the start.
  if (g)
    (void)g->save_minipuzzle();
  ui->resume_game();
  if (g && g->progress("current") == 1) {
    // The level-1 hint: how to pick and move the first piece.
    ui->displayTutorial();
    ui->displayJoystickTutorial(true);
  }
  if (auto* menu_button = dynamic_cast<engine::Button*>(ui->control("MenuButton")))
    menu_button->set_disabled(false);
  // The clock starts last, once the game has been resumed.
  ui->start_counting();
}

void PuzzleStartFinished::on_close_pressed() {
  UI* ui = layer();
  if (ui)
    ui->play_button_click();
  // Puts the buttons back for the next showing of the panel. Closing resumes the game but does not
  // start the clock.
  buttonClose->hide();
  buttonNext->show();
  hide();
  if (!ui)
    return;
  ui->resume_game();
  if (auto* menu_button = dynamic_cast<engine::Button*>(ui->control("MenuButton")))
    menu_button->set_disabled(false);
}

void build_start_finish_panel(UI& layer) {
  // Hidden while the local pointer still owns it; after the move it belongs to the layer.
  auto panel = std::make_unique<PuzzleStartFinished>();
  panel->hide();
  layer.add_child(std::move(panel));
}

}  // namespace drift

/*
 * Builds the small panels of the UI layer in code, most of them centred dialogs made by shared
 * helpers for the column, title, text and button row. Their button handlers get back to the UI
 * layer through a captured reference or by climbing the parents, and they reach other panels by
 * node name, so the names given here are also lookup keys. The level stepper changes "current" in
 * Global's progress, has Universe load that level and then updates its own buttons. Text that
 * depends on Global is filled in on_ready, because the constructors run before a panel has a
 * parent to climb to.
 */
#include "ui/small_panels.h"

#include <memory>
#include <string>

#include "engine/core/print.h"
#include "engine/core/scene_tree.h"
#include "engine/ui/box_container.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/theme.h"
#include "ui/ads_link.h"
#include "ui/ui.h"
#include "universe/global.h"
#include "universe/universe.h"

namespace drift {
namespace {

// Minimum widths of the dialogs; the wide one is for the help panel, whose lines are longer.
constexpr float kDialogWidth = 560;
constexpr float kWideDialogWidth = 760;
// Half of this is also the corner radius of the bar and its fill, 9 for a height of 18, which
// makes their ends fully round.
constexpr float kBarHeight = 18;

// Climbs from the node's parent and returns the nearest UI above it; the node itself is not
// tested. A node outside a UI layer gives null, so callers have to check the result.
UI* layer_above(const engine::Node& node) {
  for (engine::Node* n = node.parent(); n; n = n->parent()) {
    if (auto* ui = dynamic_cast<UI*>(n))
      return ui;
  }
  return nullptr;
}

// A null layer or a name without a control is silently ignored, so callers may pass on what
// layer_above returned without testing it first.
void set_shown(UI* ui, const char* name, bool on) {
  if (engine::Control* c = ui ? ui->control(name) : nullptr)
    c->set_visible(on);
}

// Does nothing when the layer is null, the control is missing or it is not a Button.
void enable_menu_button(UI* ui) {
  if (auto* button = ui ? dynamic_cast<engine::Button*>(ui->control("MenuButton")) : nullptr)
    button->set_disabled(false);
}

// A centred dialog: a rounded panel with a column of content.
engine::VBoxContainer* dialog_content(engine::PanelContainer& panel, float width) {
  panel.set_anchors_and_offsets_preset(engine::LayoutPreset::Center);
  // Growing both ways keeps the dialog centred when its content needs more than the minimum size.
  // The minimum height of 0 leaves the height to the content.
  panel.set_grow_direction(engine::GrowDirection::Both, engine::GrowDirection::Both);
  panel.set_custom_minimum_size({width, 0});
  auto* content = panel.make_child<engine::VBoxContainer>("Content");
  content->set_separation(20);
  return content;
}

engine::Label* add_title(engine::Node& parent, const char* name, const std::string& text) {
  auto* title = parent.make_child<engine::Label>(name, text);
  title->set_font_size(engine::default_theme().title_font_size);
  title->set_bold(true);
  title->set_h_align(engine::HAlign::Center);
  title->set_color(engine::default_theme().accent);
  return title;
}

engine::Label* add_text(engine::Node& parent, const char* name, const std::string& text) {
  auto* label = parent.make_child<engine::Label>(name, text);
  // Wrapped text stays within the dialog's width and grows downwards instead of widening the
  // panel.
  label->set_autowrap(true);
  label->set_h_align(engine::HAlign::Center);
  return label;
}

engine::HBoxContainer* button_row(engine::Node& parent) {
  auto* row = parent.make_child<engine::HBoxContainer>("Buttons");
  row->set_alignment(engine::BoxAlignment::Center);
  return row;
}

// Makes a button and connects its press. The owner should be the object the handler captures by
// reference: the connection is bound to the owner's lifetime, so the handler is not run with a
// dangling reference.
template <typename F>
engine::Button* add_button(engine::Node& parent, const char* name, const char* text, engine::Node& owner,
                           F on) {
  auto* button = parent.make_child<engine::Button>(name, text);
  // Expand with Fill lets the buttons of a row share its width.
  button->set_h_size_flags(engine::SizeFlags::Expand | engine::SizeFlags::Fill);
  button->pressed.connect(std::move(on), {}, owner.lifetime());
  return button;
}

// A panel opened from the menu: its Back button hides it and shows the menu again.
void add_back_button(engine::Node& content, engine::Control& panel) {
  // The layer is looked up at the press, not here: this runs in the panel's constructor, when the
  // panel has no parent yet.
  add_button(*button_row(content), "ButtonBack", "Back", panel, [&panel] {
    UI* ui = layer_above(panel);
    if (ui)
      ui->play_button_click();
    // The panel closes even without a layer; only the click and the menu need one.
    panel.hide();
    if (ui && ui->menu)
      ui->menu->show();
  });
}

// A question with two answers: cancelling only hides the dialog again, confirming ends the program
// through the scene tree with exit code 0.
void add_quit_dialog(UI& layer) {
  auto* dialog = layer.make_child<engine::PanelContainer>("QuitDialog");
  auto* content = dialog_content(*dialog, kDialogWidth);
  add_title(*content, "Title", "Leave the game?");
  add_text(*content, "Text", "The puzzle you are playing will not be kept.");
  auto* row = button_row(*content);
  add_button(*row, "QuitCancel", "Keep playing", layer, [&layer] {
    layer.play_button_click();
    set_shown(&layer, "QuitDialog", false);
  });
  // Ends the run at once: no click, nothing saved.
  add_button(*row, "QuitConfirm", "Quit", layer, [&layer] {
    if (engine::SceneTree* tree = layer.tree())
      tree->quit(0);
  });
  dialog->set_top_level(true);
  dialog->hide();
}

// The whole text is chosen by platform: touch gestures for mobile, mouse and keys for the rest.
std::string help_text(bool mobile) {
  if (mobile)
    return "Double-tap a piece to pick it up.\n"
           "Push it over the globe with the joystick and turn it with the spin buttons.\n"
           "Drag the Earth with a finger to look around.\n"
           "When a piece lies near its ghost outline, it snaps home.";
  return "Double-click a piece to pick it up.\n"
         "W A S D or the arrow keys push it over the globe; Q and E or the mouse wheel turn it.\n"
         "Drag with the mouse to turn the Earth. Escape opens the menu.\n"
         "When a piece lies near its ghost outline, it snaps home.";
}

// The help panel: its text follows the platform, set once the panel knows it.
class HelpPanel : public engine::PanelContainer {
 public:
  HelpPanel() : engine::PanelContainer("Help") {
    auto* content = dialog_content(*this, kWideDialogWidth);
    add_title(*content, "Title", "How to play");
    // The desktop text stands in until on_ready can reach Global and its platform flag.
    text_ = add_text(*content, "Text", help_text(false));
    add_back_button(*content, *this);
  }

 protected:
  void on_ready() override {
    const UI* ui = layer_above(*this);
    const Global* g = ui ? ui->global() : nullptr;
    // Without a layer or a Global the test is false, which leaves the desktop text.
    text_->set_text(help_text(g && g->is_mobile));
  }

 private:
  // The label belongs to this panel's own tree. The constructor sets the pointer before on_ready
  // can run, which uses it without a null test.
  engine::Label* text_ = nullptr;
};

// Offers the next puzzles for a video. Both answers hide the offer and free the menu button; "Not
// now" also resumes the game, while "Watch" hands over to the ad and does not resume it here.
void add_unlock_offer(UI& layer) {
  auto* offer = layer.make_child<engine::PanelContainer>("MinipuzzleUnlock");
  auto* content = dialog_content(*offer, kDialogWidth);
  add_title(*content, "Title", "More puzzles");
  add_text(*content, "Text", "Watch a short video to unlock the next puzzles.");
  auto* row = button_row(*content);
  add_button(*row, "ButtonUnlock", "Watch", layer, [&layer] {
    layer.play_button_click();
    set_shown(&layer, "MinipuzzleUnlock", false);
    ads::displayRewarderForMinipuzzleUnlock(layer);
    enable_menu_button(&layer);
  });
  add_button(*row, "ButtonClose", "Not now", layer, [&layer] {
    layer.play_button_click();
    set_shown(&layer, "MinipuzzleUnlock", false);
    layer.resume_game();
    enable_menu_button(&layer);
  });
  // Seen even when the offer itself is already hidden.
  auto* error = offer->make_child<engine::PanelContainer>("AddErrorDialog");
  auto* error_content = dialog_content(*error, kDialogWidth);
  add_text(*error_content, "Text", "The video could not be shown. Please try again later.");
  // Closing the error resumes the game, since the "Watch" press that led to the ad did not.
  add_button(*button_row(*error_content), "ButtonAddErrorClose", "OK", layer, [&layer] {
    set_shown(&layer, "AddErrorDialog", false);
    layer.resume_game();
  });
  error->set_top_level(true);
  error->hide();
  offer->hide();
}

void add_loading_panel(UI& layer) {
  auto* panel = layer.make_child<engine::Panel>("LoadingPanel");
  panel->set_anchors_and_offsets_preset(engine::LayoutPreset::Center);
  // Half the bar plus a margin of 40 on each side: 480 / 2 + 40 = 280, so the panel is 560 wide
  // and 160 high around the centre.
  panel->set_offsets(-kLoadingBarWidth / 2 - 40, -80, kLoadingBarWidth / 2 + 40, 80);
  auto* title = panel->make_child<engine::Label>("LoadingLabel", "Loading the Earth…");
  title->set_anchors_and_offsets_preset(engine::LayoutPreset::TopWide);
  title->set_offsets(0, 20, 0, 56);
  title->set_h_align(engine::HAlign::Center);
  title->set_bold(true);
  auto* back = panel->make_child<engine::Panel>("LoadingBar");
  // Both horizontal anchors sit at the middle of the top edge, so the offsets of -240 and 240
  // centre the bar, and it reaches from 72 to 90 below the top.
  back->set_anchors(0.5f, 0, 0.5f, 0);
  back->set_offsets(-kLoadingBarWidth / 2, 72, kLoadingBarWidth / 2, 72 + kBarHeight);
  back->set_color(engine::default_theme().slider_track);
  back->set_corner_radius(kBarHeight / 2);
  back->set_shadow(false);
  auto* fill = back->make_child<engine::Panel>("LoadingBarFill");
  // Left and right offsets are equal, so the fill starts with no width and the bar looks empty.
  fill->set_offsets(0, 0, 0, kBarHeight);
  fill->set_color(engine::default_theme().slider_fill);
  fill->set_corner_radius(kBarHeight / 2);
  fill->set_shadow(false);
  auto* count = panel->make_child<engine::Label>("LoadingCount", "");
  count->set_anchors_and_offsets_preset(engine::LayoutPreset::BottomWide);
  count->set_offsets(0, -44, 0, -12);
  count->set_h_align(engine::HAlign::Center);
  count->set_font_size(engine::default_theme().small_font_size);
  count->set_color(engine::default_theme().text_muted);
}

void add_debug_label(UI& layer) {
  auto* label = layer.make_child<engine::Label>("AdmobDebugLabel");
  label->set_anchors_and_offsets_preset(engine::LayoutPreset::BottomLeft, 12);
  // The label is pinned at the bottom left and grows right and upwards, so added lines push its
  // top up and not its end off the screen.
  label->set_grow_direction(engine::GrowDirection::End, engine::GrowDirection::Begin);
  label->set_font_size(engine::default_theme().small_font_size);
  label->set_shadow(true);
  // Decided once, when the label is built.
  label->set_visible(UI::debug_overlay());
}

}  // namespace

AboutPanel::AboutPanel() : engine::PanelContainer("About") {
  auto* content = dialog_content(*this, kDialogWidth);
  add_title(*content, "Title", "Continental Drift");
  add_text(*content, "Text",
           "Put the Earth back together: slide the continents over the globe until they snap into place.");
  add_back_button(*content, *this);
}

// The version is appended to the title's present text, so a second pass would add it twice;
// titled_ prevents that.
void AboutPanel::on_ready() {
  if (titled_)
    return;
  const UI* ui = layer_above(*this);
  const Global* g = ui ? ui->global() : nullptr;
  if (!g)
    return;
  // Set only once Global has been found, so a pass without it leaves the title open for a later
  // one.
  titled_ = true;
  if (auto* title = get_node_as<engine::Label>("Content/Title"))
    title->set_text(title->text() + ", v" + g->misc.get("version").as_text());
}

// The buttons only call step and start; which of them are enabled, and what Start is called, is
// settled later by refresh.
MiniPuzzleSelector::MiniPuzzleSelector() : engine::PanelContainer("MiniPuzzleSelector") {
  auto* content = dialog_content(*this, kDialogWidth);
  add_title(*content, "Title", "Choose a puzzle");
  add_text(*content, "Description", "Step through the puzzles and start the one you like.");
  auto* row = button_row(*content);
  add_button(*row, "ButtonPrevious", "Previous", *this, [this] { step(-1); });
  add_button(*row, "ButtonStart", "Start", *this, [this] { start(); });
  add_button(*row, "ButtonNext", "Next", *this, [this] { step(1); });
}

UI* MiniPuzzleSelector::layer() const {
  return layer_above(*this);
}

void MiniPuzzleSelector::on_ready() {
  refresh();
}

// Brings the buttons in line with the progress. With 10 puzzles and current at 10, Next is off (10
// >= 10) and Previous stays on; at 1 it is the other way round. Without a Global nothing changes.
void MiniPuzzleSelector::refresh() {
  UI* ui = layer();
  const Global* g = ui ? ui->global() : nullptr;
  if (!g)
    return;
  const std::int64_t current = g->progress("current");
  if (auto* previous = get_node_as<engine::Button>("Content/Buttons/ButtonPrevious"))
    previous->set_disabled(current <= 1);
  if (auto* next = get_node_as<engine::Button>("Content/Buttons/ButtonNext"))
    next->set_disabled(current >= g->mini_puzzle_total);
  if (auto* start = get_node_as<engine::Button>("Content/Buttons/ButtonStart")) {
    // A percentage of 0 counts as a puzzle not begun. start() makes the same test, so the button's
    // text and what it does stay in step.
    if (ui->completed_percentage == 0) {
      start->set_text("Start");
      engine::print("button postavljen na start");
    } else {
      start->set_text("Restart");
      engine::print("button postavljen na restart");
    }
  }
  set_shown(ui, "Tutorial", false);
}

// Moves by one level without checking the range: the limits are kept by refresh, which disables
// the button that would leave 1 to mini_puzzle_total. The new level is not saved here but in
// start().
void MiniPuzzleSelector::step(int by) {
  UI* ui = layer();
  Global* g = ui ? ui->global() : nullptr;
  if (!g)
    return;
  ui->play_button_click();
  // Written before the load and the refresh: loadMiniPuzzle is given no level, and refresh reads
  // this value for the buttons.
  g->set_progress("current", g->progress("current") + by);
  if (Universe* world = ui->universe())
    world->loadMiniPuzzle();
  refresh();
  hide();
  show();
  set_shown(ui, "Tutorial", false);
}

// Hides the panel first, even without a layer. A puzzle not begun is resumed as it stands; one
// with progress is loaded afresh, which is the "Restart" case.
void MiniPuzzleSelector::start() {
  UI* ui = layer();
  hide();
  if (!ui)
    return;
  ui->play_button_click();
  Global* g = ui->global();
  // The result is dropped on purpose: a failed save does not keep the player from starting.
  if (g)
    (void)g->save_minipuzzle();
  if (ui->completed_percentage == 0) {
    ui->resume_game();
    if (g && g->progress("current") == 1) {
      set_shown(ui, "Tutorial", true);
      if (auto* tutorial = ui->control("Tutorial")) {
        // Only the first of the three hints is shown, to agree with tutorial_label being set to 1
        // below.
        for (const auto& [label, on] : {std::pair{"Label1_mobile", true}, std::pair{"Label2_mobile", false},
                                        std::pair{"Label3_mobile", false}}) {
          if (auto* c = tutorial->get_node_as<engine::Control>(label))
            c->set_visible(on);
        }
      }
      if (Universe* world = ui->universe())
        world->tutorial_label = 1;
    }
  } else if (Universe* world = ui->universe()) {
    world->loadMiniPuzzle();
  }
}

// The panels made here are hidden before they are added, because after std::move the local pointer
// no longer owns them and must not be used.
void build_small_panels(UI& layer) {
  add_loading_panel(layer);
  auto about = std::make_unique<AboutPanel>();
  about->hide();
  layer.add_child(std::move(about));
  auto help = std::make_unique<HelpPanel>();
  help->hide();
  layer.add_child(std::move(help));
  add_unlock_offer(layer);
  auto selector = std::make_unique<MiniPuzzleSelector>();
  selector->hide();
  layer.add_child(std::move(selector));
  add_quit_dialog(layer);
  add_debug_label(layer);
}

}  // namespace drift

// Pausing and resuming the game from the panels: the simulation and the
// sounds stand still, the paused span is kept out of the puzzle time, the
// menu toggle is disabled while paused, and the tutorial leaves the screen
// and comes back (Global's rules).
#include "engine/core/print.h"
#include "engine/core/scene_tree.h"
#include "engine/ui/button.h"
#include "ui/ui.h"
#include "universe/global.h"
#include "universe/sound_player.h"

namespace drift {
namespace {

SoundPlayer* sound_player(const engine::Node& any) {
  return any.tree() ? any.tree()->root()->get_node_as<SoundPlayer>("SoundPlayer") : nullptr;
}

void set_menu_button_disabled(const UI& layer, bool disabled) {
  if (auto* button = layer.get_node_as<engine::Button>("MenuContainer/MenuButton"))
    button->set_disabled(disabled);
}

}  // namespace

void UI::pause_game() {
  engine::SceneTree* t = tree();
  in_focus = false;
  if (t && !t->paused())
    pause_start = static_cast<std::int64_t>(t->ticks_msec());
  if (t)
    t->set_paused(true);
  if (SoundPlayer* sounds = sound_player(*this))
    sounds->pause_all();
  set_menu_button_disabled(*this, true);
  if (Global* g = global())
    g->hide_tutorial();
}

void UI::resume_game() {
  engine::SceneTree* t = tree();
  in_focus = true;
  // Only a game that is paused now has a span to add (a second resume adds nothing).
  if (pause_start && t && t->paused()) {
    paused_time += static_cast<std::int64_t>(t->ticks_msec()) - *pause_start;
    t->set_paused(false);
    engine::print_parts("paused time: ", paused_time);
    if (SoundPlayer* sounds = sound_player(*this))
      sounds->unpause_all();
    set_menu_button_disabled(*this, false);
  }
  if (Global* g = global())
    g->show_tutorial();
}

}  // namespace drift

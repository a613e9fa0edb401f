// The building blocks the menu panels share, so the puzzle list, the super
// puzzle, the high scores and the settings look like one game: a rounded
// panel centred on the canvas, titles, body text and buttons from the theme,
// and the click that every panel button plays. Needs engine/ui and universe/global.h.
#pragma once

#include <string>

#include "engine/core/node.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/panel_container.h"

namespace drift {

class Global;
class UI;
class Universe;

namespace panel_parts {

// A hidden panel of that name centred on its parent, at least this size in canvas units.
template <typename Panel = engine::PanelContainer>
Panel* add_centred_panel(engine::Node& parent, const std::string& name, float width, float height) {
  auto* panel = parent.make_child<Panel>(name);
  panel->set_custom_minimum_size({width, height});
  panel->set_anchors_and_offsets_preset(engine::LayoutPreset::Center);
  panel->set_grow_direction(engine::GrowDirection::Both, engine::GrowDirection::Both);
  panel->hide();
  return panel;
}

// A title line: bold, large, centred.
engine::Label* add_title(engine::Node& parent, const std::string& name, const std::string& text);
// Body text that wraps to the panel's width, centred.
engine::Label* add_text(engine::Node& parent, const std::string& name, const std::string& text);
// A button with a caption; its presses are wired by the panel.
engine::Button* add_button(engine::Node& parent, const std::string& name, const std::string& text);

// The click every panel button plays (through Global; silent without one).
void click(const engine::Node& any);
// The singletons and the world, found from any node of the interface.
Global* global_of(const engine::Node& any);
Universe* world_of(const engine::Node& any);
UI* ui_of(const engine::Node& any);
// Shows or hides a control of the interface layer by its path there; no such control, nothing.
void set_ui_visible(const engine::Node& any, const std::string& path, bool on);
// The HUD's menu toggle: panels that must be answered first disable it.
void set_menu_button_enabled(const engine::Node& any, bool on);

}  // namespace panel_parts
}  // namespace drift

/*
 * Builds the themed titles, body text and buttons of the menu panels and finds, from any node,
 * what their handlers act on. Global hangs under the tree's root, so it is reached only through
 * the tree; the UI layer is found by climbing the parents, and the Universe is that layer's own
 * parent. The click and the two setters build on these lookups and do nothing when one comes back
 * null.
 */
#include "ui/panel_parts.h"

#include "engine/core/scene_tree.h"
#include "engine/ui/theme.h"
#include "ui/ui.h"
#include "universe/global.h"
#include "universe/universe.h"

namespace drift::panel_parts {

engine::Label* add_title(engine::Node& parent, const std::string& name, const std::string& text) {
  auto* label = parent.make_child<engine::Label>(name, text);
  label->set_font_size(engine::default_theme().title_font_size);
  label->set_bold(true);
  label->set_h_align(engine::HAlign::Center);
  return label;
}

engine::Label* add_text(engine::Node& parent, const std::string& name, const std::string& text) {
  auto* label = parent.make_child<engine::Label>(name, text);
  label->set_autowrap(true);
  label->set_h_align(engine::HAlign::Center);
  label->set_color(engine::default_theme().text_muted);
  return label;
}

engine::Button* add_button(engine::Node& parent, const std::string& name, const std::string& text) {
  auto* button = parent.make_child<engine::Button>(name, text);
  button->set_custom_minimum_size({180, 0});
  return button;
}

Global* global_of(const engine::Node& any) {
  const engine::SceneTree* tree = any.tree();
  return tree ? tree->root()->get_node_as<Global>("Global") : nullptr;
}

// The climb starts at the node itself, so passing the layer returns it. It follows parent links
// alone and needs no scene tree, unlike global_of.
UI* ui_of(const engine::Node& any) {
  for (const engine::Node* node = &any; node; node = node->parent()) {
    if (auto* layer = dynamic_cast<const UI*>(node))
      return const_cast<UI*>(layer);
  }
  return nullptr;
}

// Null as well when the layer hangs under something other than a Universe.
Universe* world_of(const engine::Node& any) {
  const UI* layer = ui_of(any);
  return layer ? dynamic_cast<Universe*>(layer->parent()) : nullptr;
}

void click(const engine::Node& any) {
  if (Global* g = global_of(any))
    g->play_button_click();
}

void set_ui_visible(const engine::Node& any, const std::string& path, bool on) {
  if (UI* layer = ui_of(any)) {
    if (auto* control = layer->get_node_as<engine::Control>(path))
      control->set_visible(on);
  }
}

void set_menu_button_enabled(const engine::Node& any, bool on) {
  if (UI* layer = ui_of(any)) {
    if (auto* button = layer->get_node_as<engine::Button>("MenuContainer/MenuButton"))
      button->set_disabled(!on);
  }
}

}  // namespace drift::panel_parts

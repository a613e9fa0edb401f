#include "ui/tutorial.h"

#include "engine/core/print.h"
#include "engine/ui/grid_container.h"
#include "engine/ui/gui.h"
#include "engine/ui/painter.h"
#include "engine/ui/theme.h"
#include "ui/panel_parts.h"
#include "ui/ui.h"
#include "universe/global.h"
#include "universe/universe.h"

namespace drift {
namespace {

constexpr engine::Vec2 kHintPadding{22, 14};
constexpr float kHintWidth = 760;
constexpr float kHintTop = 136;
// The desktop's control hints: a box in each lower corner.
constexpr engine::Vec2 kHintBox{340, 170};
constexpr float kCornerMargin = 24;
// The phones' control boxes, the joystick's and the spin buttons', with room for their hints.
constexpr engine::Vec2 kJoystickBox{440, 330};
constexpr engine::Vec2 kSpinBox{300, 330};

// The hint texts, by label; the game shows one or two at a time.
struct HintText {
  const char* label;
  const char* text;
};
constexpr HintText kHints[] = {
    {"Label1_mobile", "A piece of South America has drifted away. Double-tap it to pick it up."},
    {"Label1_desktop", "A piece of South America has drifted away. Double-click it to pick it up."},
    {"Label2_mobile", "Press Start when you are ready."},
    {"Label3_mobile", "Now push it home and turn it until it clicks into place!"},
    {"Label4_mobile", "Nearly there! Turn the piece with the spin buttons until it fits."},
    {"Label4_desktop", "Nearly there! Turn the piece with the scroll wheel until it fits."},
};

engine::Label* hint_label(engine::Node& grid, const std::string& name, engine::HAlign align) {
  auto* label = grid.make_child<engine::Label>(name);
  label->set_h_align(align);
  label->set_v_align(engine::VAlign::Center);
  label->set_font_size(engine::default_theme().small_font_size);
  label->set_shadow(true);
  label->set_h_size_flags(engine::SizeFlags::ShrinkCenter);
  label->set_v_size_flags(engine::SizeFlags::ShrinkCenter);
  return label;
}

// An empty cell that only holds the grid's shape (the control in the middle lies under it).
engine::Control* spacer(engine::Node& grid, const std::string& name, bool expand) {
  auto* cell = grid.make_child<engine::Control>(name);
  cell->set_mouse_filter(engine::MouseFilter::Ignore);
  if (expand) {
    cell->set_h_size_flags(engine::SizeFlags::Fill | engine::SizeFlags::Expand);
    cell->set_v_size_flags(engine::SizeFlags::Fill | engine::SizeFlags::Expand);
  }
  return cell;
}

// A 3 × 3 grid over the whole container: the hints at the four sides of the middle cell.
engine::GridContainer* add_hint_grid(engine::Control& container, bool sides, bool bottom,
                                     const std::string& middle_text = {}) {
  auto* grid = container.make_child<engine::GridContainer>("GridContainer");
  grid->set_columns(3);
  grid->set_separation(6, 6);
  grid->set_mouse_filter(engine::MouseFilter::Ignore);
  if (middle_text.empty()) {
    // Around the control the container holds (the joystick, the spin buttons).
    grid->set_anchors_and_offsets_preset(engine::LayoutPreset::FullRect);
  } else {
    // Only a key cap in the middle: a compact group at the foot of the container.
    grid->set_anchors_and_offsets_preset(engine::LayoutPreset::CenterBottom);
    grid->set_grow_direction(engine::GrowDirection::Both, engine::GrowDirection::Begin);
  }
  spacer(*grid, "Corner1", false);
  hint_label(*grid, "LabelTop", engine::HAlign::Center);
  spacer(*grid, "Corner2", false);
  if (sides)
    hint_label(*grid, "LabelLeft", engine::HAlign::Right);
  else
    spacer(*grid, "Side1", false);
  if (middle_text.empty()) {
    spacer(*grid, "Middle", true);
  } else {
    // A key cap that says which keys move the piece, whatever the level.
    auto* keys = grid->make_child<HintLabel>("Keys", middle_text);
    keys->set_h_align(engine::HAlign::Center);
    keys->set_font_size(engine::default_theme().small_font_size);
    keys->set_h_size_flags(engine::SizeFlags::ShrinkCenter);
    keys->set_v_size_flags(engine::SizeFlags::ShrinkCenter);
  }
  if (sides)
    hint_label(*grid, "LabelRight", engine::HAlign::Left);
  else
    spacer(*grid, "Side2", false);
  spacer(*grid, "Corner3", false);
  if (bottom)
    hint_label(*grid, "LabelBottom", engine::HAlign::Center);
  else
    spacer(*grid, "Bottom", false);
  spacer(*grid, "Corner4", false);
  return grid;
}

void set_label(engine::Control* container, const char* label, const std::string& text) {
  if (!container)
    return;
  if (auto* l = container->get_node_as<engine::Label>(std::string("GridContainer/") + label))
    l->set_text(text);
}

// Shows the tutorial's panel with one callout on or off, the others as they are.
void set_callout(UI& layer, const char* label, bool on) {
  if (auto* tutorial = layer.get_node_as<engine::Control>("Tutorial")) {
    tutorial->show();
    if (auto* c = tutorial->get_node_as<engine::Control>(label))
      c->set_visible(on);
  }
}

}  // namespace

// ---- the hint label

HintLabel::HintLabel(std::string name, std::string text) : engine::Label(std::move(name), std::move(text)) {}

engine::TextLayout HintLabel::inner_layout() const {
  const engine::Gui* g = gui();
  const float size = font_size();
  // Wrapped text wraps inside the padding; before the first layout it is measured unwrapped.
  const float wrap =
      autowrap() && this->size().x > 2 * kHintPadding.x ? this->size().x - 2 * kHintPadding.x : 0;
  return engine::layout_text(g ? g->fonts().font(size, bold()) : nullptr, size, text(), wrap);
}

engine::Vec2 HintLabel::minimum_size() const {
  const engine::Vec2 text = inner_layout().size;
  return {autowrap() ? 0 : text.x + 2 * kHintPadding.x, text.y + 2 * kHintPadding.y};
}

void HintLabel::draw(engine::Painter& painter) const {
  const engine::Theme& t = theme();
  const engine::Rect r = global_rect();
  painter.shadow(r, t.panel_radius, t.shadow, t.shadow_size, t.shadow_offset);
  painter.fill_rect(r, t.panel, t.panel_radius);
  painter.stroke_rect(r, t.accent.with_alpha(0.55f), t.panel_radius, t.panel_border_width);
  const engine::Rect inner{r.position + kHintPadding, r.size - kHintPadding * 2};
  painter.text(inner_layout(), inner, h_align(), engine::VAlign::Center, color());
}

// ---- building

void add_tutorial(engine::Node& layer) {
  auto* tutorial = layer.make_child<engine::Control>("Tutorial");
  tutorial->set_anchors_and_offsets_preset(engine::LayoutPreset::FullRect);
  tutorial->set_mouse_filter(engine::MouseFilter::Ignore);
  tutorial->hide();
  for (const HintText& hint : kHints) {
    auto* label = tutorial->make_child<HintLabel>(hint.label, hint.text);
    label->set_autowrap(true);
    label->set_h_align(engine::HAlign::Center);
    label->set_bold(true);
    // High in the middle, below the HUD, clear of the controls in the lower corners.
    label->set_anchors(0.5f, 0, 0.5f, 0);
    label->set_offsets(-kHintWidth / 2, kHintTop, kHintWidth / 2, kHintTop);
    label->set_grow_direction(engine::GrowDirection::Both, engine::GrowDirection::End);
    label->hide();
  }
}

void add_control_hints(engine::Node& layer) {
  const auto container = [&layer](const char* name) { return layer.get_node_as<engine::Control>(name); };
  // The phones' containers belong to the joystick and the spin buttons; one that nobody has
  // placed yet (still over the whole screen) goes to its lower corner.
  const auto place_if_unplaced = [](engine::Control& c, float x_anchor, engine::Vec2 box) {
    const bool whole_screen = c.anchor(engine::Side::Left) == 0 && c.anchor(engine::Side::Top) == 0 &&
                              c.anchor(engine::Side::Right) == 1 && c.anchor(engine::Side::Bottom) == 1;
    if (!whole_screen)
      return;
    c.set_anchors(x_anchor, 1, x_anchor, 1);
    const float left = x_anchor == 0 ? kCornerMargin : -kCornerMargin - box.x;
    c.set_offsets(left, -kCornerMargin - box.y, left + box.x, -kCornerMargin);
  };
  if (auto* c = container("JoystickContainer")) {
    place_if_unplaced(*c, 0, kJoystickBox);
    add_hint_grid(*c, true, true);
  }
  if (auto* c = container("SpinContainer")) {
    place_if_unplaced(*c, 1, kSpinBox);
    add_hint_grid(*c, false, true);
  }
  // The desktop's keys at the lower left, the wheel at the lower right (the phones' containers
  // are placed with the joystick and the spin buttons they hold).
  if (auto* c = container("WASDContainer")) {
    c->set_anchors(0, 1, 0, 1);
    c->set_offsets(kCornerMargin, -kCornerMargin - kHintBox.y, kCornerMargin + kHintBox.x, -kCornerMargin);
    add_hint_grid(*c, true, true, "W A S D");
  }
  // The wheel's container has no bottom label: its one hint says both ways.
  if (auto* c = container("MousewheelContainer")) {
    c->set_anchors(1, 1, 1, 1);
    c->set_offsets(-kCornerMargin - kHintBox.x, -kCornerMargin - kHintBox.y, -kCornerMargin, -kCornerMargin);
    add_hint_grid(*c, false, false, "Wheel");
  }
}

// ---- the rules on the interface layer

void UI::displayTutorial() {
  const Global* g = global();
  const bool mobile = g && g->is_mobile;
  set_callout(*this, mobile ? "Label1_mobile" : "Label1_desktop", true);
  for (const char* other : {"Label3_mobile", "Label4_mobile", "Label4_desktop"})
    set_callout(*this, other, false);
  if (Universe* world = universe())
    world->tutorial_label = 1;
}

void UI::displayTutorial_level24() {
  if (tutorial_24_active)
    return;
  engine::print("Showing level 24 tutorial");
  tutorial_24_active = true;
  const Global* g = global();
  const bool mobile = g && g->is_mobile;
  for (const char* other : {"Label1_mobile", "Label1_desktop", "Label3_mobile"})
    set_callout(*this, other, false);
  set_callout(*this, mobile ? "Label4_mobile" : "Label4_desktop", true);
}

void UI::hideTutorial_level24() {
  engine::print("Hiding level 24 tutorial");
  const Global* g = global();
  if (auto* label = get_node_as<engine::Control>(g && g->is_mobile ? "Tutorial/Label4_mobile"
                                                                   : "Tutorial/Label4_desktop"))
    label->hide();
}

void UI::displayJoystickTutorial(bool display) {
  const Global* g = global();
  const bool mobile = g && g->is_mobile;
  engine::Control* movement = get_node_as<engine::Control>(mobile ? "JoystickContainer" : "WASDContainer");
  engine::Control* turning = get_node_as<engine::Control>(mobile ? "SpinContainer" : "MousewheelContainer");
  if (!display) {
    for (const char* label : {"LabelTop", "LabelBottom", "LabelLeft", "LabelRight"})
      set_label(movement, label, "");
    set_label(turning, "LabelTop", "");
    set_label(turning, "LabelBottom", "");  // where the container has one
    return;
  }
  if (mobile) {
    set_label(movement, "LabelTop", "Move up");
    set_label(movement, "LabelBottom", "Move down");
    set_label(movement, "LabelLeft", "Move left");
    set_label(movement, "LabelRight", "Move right");
    set_label(turning, "LabelTop", "Rotate anticlockwise");
    set_label(turning, "LabelBottom", "Rotate clockwise");
  } else {
    set_label(movement, "LabelTop", "Move continent");
    set_label(turning, "LabelTop", "Rotate continent\nScroll wheel up / down");
  }
}

// ---- the rules on Global: off the screen while paused, back on resume, on levels 1 and 24

namespace {

engine::Control* tutorial_of(engine::Node* world) {
  return world ? world->get_node_as<engine::Control>("UI/Tutorial") : nullptr;
}

bool tutorial_level(const Global& g) {
  const std::int64_t current = g.progress("current");
  return current == 1 || current == 24;
}

}  // namespace

void Global::hide_tutorial() {
  engine::Control* tutorial = tutorial_of(world());
  if (tutorial && tutorial_level(*this) && game_initialized && tutorial->is_visible())
    tutorial->hide();
}

void Global::show_tutorial() {
  engine::Node* w = world();
  engine::Control* tutorial = tutorial_of(w);
  const auto* universe = dynamic_cast<const Universe*>(w);
  const bool super_puzzle = universe && universe->super_puzzle_active;
  if (tutorial && tutorial_level(*this) && game_initialized && !super_puzzle && !tutorial->is_visible())
    tutorial->show();
}

}  // namespace drift

/*
 * Turns anchors and offsets into rectangles and keeps the settings that controls share. Layout
 * runs from parent to child: a control first gets its local rect, from place_by_anchors or from a
 * container through set_layout_rect, then layout_subtree derives its canvas position, arranges its
 * children and descends into them. Setters change only the stored settings, so a new anchor or
 * offset shows in rect() after the next layout. Copying goes through clone_self for one control
 * and duplicate for a subtree.
 */
#include "engine/ui/control.h"

#include <cassert>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/scene_tree.h"
#include "engine/ui/gui.h"
#include "engine/ui/theme.h"

namespace engine {

int pointer_of(const InputEvent& e) {
  return e.type == InputType::Touch || e.type == InputType::Drag ? e.index : -1;
}

bool pointer_pressed(const InputEvent& e) {
  return e.pressed &&
         ((e.type == InputType::MouseButton && e.button == MouseButton::Left) || e.type == InputType::Touch);
}

bool pointer_released(const InputEvent& e) {
  return !e.pressed &&
         ((e.type == InputType::MouseButton && e.button == MouseButton::Left) || e.type == InputType::Touch);
}

bool pointer_moved(const InputEvent& e) {
  return e.type == InputType::MouseMotion || e.type == InputType::Drag;
}

Control::Control(std::string name) : Node(std::move(name)) {
  // The menus that a pause opens must keep working.
  set_process_mode(ProcessMode::Always);
}

// ---- visibility

void Control::set_visible(bool on) {
  if (props_.visible == on)
    return;
  props_.visible = on;
  // The pointer cannot rest on what is gone; the next motion finds it again.
  if (!on)
    hovered_ = false;
  // Emitted after the flag is stored, so a handler that asks is_visible gets the new value.
  // Descendants emit nothing, since their own flags stay as they were.
  visibility_changed.emit();
}

bool Control::is_visible_in_tree() const {
  for (const Control* c = this; c; c = c->parent_control()) {
    if (!c->props_.visible)
      return false;
  }
  return true;
}

// A parent node that is not a Control gives null too, so is_visible_in_tree stops climbing there.
Control* Control::parent_control() const {
  return props_.top_level ? nullptr : dynamic_cast<Control*>(parent());
}

// ---- anchors

void Control::set_anchor(Side side, float value) {
  // Refuses NaN and infinity, which would spread into the rects of the whole subtree. Finite
  // values outside 0..1 are stored as given.
  if (!std::isfinite(value)) {
    log_warning("ui", "Control ", name(), ": anchor is not a number, kept at ", std::to_string(anchor(side)));
    return;
  }
  props_.anchors[static_cast<int>(side)] = value;
}

// Each edge is checked by itself: a refused value keeps its old anchor while the other edges still
// change.
void Control::set_anchors(float left, float top, float right, float bottom) {
  set_anchor(Side::Left, left);
  set_anchor(Side::Top, top);
  set_anchor(Side::Right, right);
  set_anchor(Side::Bottom, bottom);
}

void Control::set_offsets(float left, float top, float right, float bottom) {
  props_.offsets = {left, top, right, bottom};
}

namespace {

struct PresetAnchors {
  float l, t, r, b;
};

PresetAnchors preset_anchors(LayoutPreset p) {
  switch (p) {
    case LayoutPreset::TopLeft:
      return {0, 0, 0, 0};
    case LayoutPreset::TopRight:
      return {1, 0, 1, 0};
    case LayoutPreset::BottomLeft:
      return {0, 1, 0, 1};
    case LayoutPreset::BottomRight:
      return {1, 1, 1, 1};
    case LayoutPreset::CenterLeft:
      return {0, 0.5f, 0, 0.5f};
    case LayoutPreset::CenterTop:
      return {0.5f, 0, 0.5f, 0};
    case LayoutPreset::CenterRight:
      return {1, 0.5f, 1, 0.5f};
    case LayoutPreset::CenterBottom:
      return {0.5f, 1, 0.5f, 1};
    case LayoutPreset::Center:
      return {0.5f, 0.5f, 0.5f, 0.5f};
    case LayoutPreset::LeftWide:
      return {0, 0, 0, 1};
    case LayoutPreset::TopWide:
      return {0, 0, 1, 0};
    case LayoutPreset::RightWide:
      return {1, 0, 1, 1};
    case LayoutPreset::BottomWide:
      return {0, 1, 1, 1};
    case LayoutPreset::VCenterWide:
      return {0.5f, 0, 0.5f, 1};
    case LayoutPreset::HCenterWide:
      return {0, 0.5f, 1, 0.5f};
    case LayoutPreset::FullRect:
      return {0, 0, 1, 1};
  }
  // Reached only by a value outside the enumerators, which is then treated as TopLeft.
  return {0, 0, 0, 0};
}

// Offsets and grow direction of one axis: an anchor at the near edge keeps the
// margin and grows inward, the far edge likewise, the middle grows both ways.
void axis_for(float a0, float a1, float margin, float& o0, float& o1, GrowDirection& grow) {
  if (a0 != a1) {  // stretched between two anchors
    o0 = margin;
    // Offsets count from their own anchor, so the far edge needs a negative one to move inward:
    // margin 10 in a parent 800 wide gives a span from 10 to 790.
    o1 = -margin;
    grow = GrowDirection::End;
  } else if (a0 == 0) {
    o0 = o1 = margin;
    grow = GrowDirection::End;
  } else if (a0 == 1) {
    // Both edges meet in one point, and grow_to later widens it to the minimum size. In a parent
    // 800 wide with margin 10 and minimum 100, they meet at 790 and the control spans 690 to 790.
    o0 = o1 = -margin;
    grow = GrowDirection::Begin;
  } else {
    // The margin has no meaning at a middle anchor and is ignored.
    o0 = o1 = 0;
    grow = GrowDirection::Both;
  }
}

// Stretches [a, b] to at least min, the way the grow direction says.
void grow_to(float& a, float& b, float min, GrowDirection d) {
  // Crossed edges give a negative length and are mended here as well: 50 to 30 with minimum 0 and
  // End becomes 50 to 50.
  if (b - a >= min)
    return;
  switch (d) {
    case GrowDirection::End:
      b = a + min;
      break;
    case GrowDirection::Begin:
      a = b - min;
      break;
    case GrowDirection::Both: {
      const float mid = (a + b) * 0.5f;
      a = mid - min * 0.5f;
      b = mid + min * 0.5f;
      break;
    }
  }
}

}  // namespace

void Control::set_anchors_preset(LayoutPreset preset) {
  const PresetAnchors a = preset_anchors(preset);
  set_anchors(a.l, a.t, a.r, a.b);
}

void Control::set_anchors_and_offsets_preset(LayoutPreset preset, float margin) {
  // The anchors must be set first: axis_for reads them below to tell a stretched axis from a
  // point.
  set_anchors_preset(preset);
  auto& o = props_.offsets;
  const auto& a = props_.anchors;
  axis_for(a[0], a[2], margin, o[0], o[2], props_.grow_h);
  axis_for(a[1], a[3], margin, o[1], o[3], props_.grow_v);
}

void Control::set_position(Vec2 p) {
  auto& o = props_.offsets;
  const auto& a = props_.anchors;
  // The shift runs from the anchored edge, before any growth to the minimum size, to p. With
  // anchor 0.5, offset 0 and a parent 800 wide, asking for x 100 gives 100 - 400 = -300; adding it
  // to both offsets keeps the width.
  const float dx = p.x - (a[0] * last_parent_size_.x + o[0]);
  const float dy = p.y - (a[1] * last_parent_size_.y + o[1]);
  o[0] += dx;
  o[2] += dx;
  o[1] += dy;
  o[3] += dy;
}

void Control::set_size(Vec2 s) {
  auto& o = props_.offsets;
  const auto& a = props_.anchors;
  // Solves the right edge minus the left edge for the right offset. With anchors 0 and 1, a parent
  // 800 wide, left offset 10 and width 200, it is -800 + 10 + 200 = -590, so the right edge lands
  // at 210. Negative sizes count as 0.
  o[2] = (a[0] - a[2]) * last_parent_size_.x + o[0] + std::max(0.0f, s.x);
  o[3] = (a[1] - a[3]) * last_parent_size_.y + o[1] + std::max(0.0f, s.y);
}

void Control::set_grow_direction(GrowDirection horizontal, GrowDirection vertical) {
  props_.grow_h = horizontal;
  props_.grow_v = vertical;
}

void Control::set_stretch_ratio(float ratio) {
  // Written as a negated comparison so that NaN fails it too; isfinite then catches infinity.
  if (!(ratio > 0) || !std::isfinite(ratio)) {
    log_warning("ui", "Control ", name(), ": stretch ratio must be positive, kept at ",
                std::to_string(stretch_ratio()));
    return;
  }
  props_.stretch_ratio = ratio;
}

Vec2 Control::combined_minimum_size() const {
  return max(props_.custom_minimum_size, minimum_size());
}

// ---- layout

void Control::set_layout_rect(Rect r) {
  position_ = r.position;
  // Keeps sizes from going negative when a container has less room than it hands out.
  size_ = max(r.size, Vec2{});
}

void Control::place_by_anchors(Vec2 parent_size) {
  // Remembered for set_position and set_size. A container that calls set_layout_rect directly does
  // not refresh it.
  last_parent_size_ = parent_size;
  const auto& a = props_.anchors;
  const auto& o = props_.offsets;
  float l = a[0] * parent_size.x + o[0];
  float t = a[1] * parent_size.y + o[1];
  float r = a[2] * parent_size.x + o[2];
  float b = a[3] * parent_size.y + o[3];
  const Vec2 min = combined_minimum_size();
  grow_to(l, r, min.x, props_.grow_h);
  grow_to(t, b, min.y, props_.grow_v);
  set_layout_rect({l, t, r - l, b - t});
}

void Control::arrange_children() {
  for (Control* c : child_controls())
    c->place_by_anchors(size_);
}

// Needs position_ to be set already. The children must be arranged before the descent, because
// each one adds its own fresh position_ to the global position passed down. Hidden children are
// skipped and keep their old rects.
void Control::layout_subtree(Vec2 parent_global_position) {
  global_position_ = parent_global_position + position_;
  arrange_children();
  for (Control* c : child_controls())
    c->layout_subtree(global_position_);
}

std::vector<Control*> Control::child_controls(bool visible_only) const {
  std::vector<Control*> out;
  for (std::size_t i = 0; i < child_count(); ++i) {
    auto* c = dynamic_cast<Control*>(child(i));
    if (c && !c->is_top_level() && (!visible_only || c->is_visible()))
      out.push_back(c);
  }
  return out;
}

bool Control::has_point(Vec2 local_point) const {
  return Rect{{}, size_}.has_point(local_point);
}

// ---- context

Gui* Control::gui() const {
  return tree() ? tree()->service<Gui>() : nullptr;
}

const Theme& Control::theme() const {
  const Gui* g = gui();
  // The fallback lets a control be measured before it joins a tree; its minimum size may change
  // once a Gui supplies another theme.
  return g ? g->theme() : default_theme();
}

// ---- copies

void Control::copy_control_settings(Control& to) const {
  // Assigns the settings directly, so visibility_changed is not emitted on the copy. Layout
  // results and hover are not part of props_, so the copy needs a layout of its own. The process
  // mode lives in Node and is copied separately.
  to.props_ = props_;
  to.set_process_mode(process_mode());
}

// A subclass must override this, or duplicate will yield its base class's kind instead of its own.
std::unique_ptr<Control> Control::clone_self() const {
  auto c = std::make_unique<Control>(name());
  copy_control_settings(*c);
  return c;
}

std::unique_ptr<Control> Control::duplicate() const {
  std::unique_ptr<Control> copy = clone_self();
  assert(copy && "clone_self must return a control");
  // Walks the raw children rather than child_controls, so hidden and top-level controls are copied
  // too, in the same order. A child that is not a Control is skipped along with whatever is
  // beneath it.
  for (std::size_t i = 0; i < child_count(); ++i) {
    if (auto* c = dynamic_cast<const Control*>(child(i)))
      copy->add_child(c->duplicate());
  }
  return copy;
}

}  // namespace engine

/*
 * Turns one finger's touches into a knob position, an analog output and held move actions.
 * on_input routes each event to a helper and marks it handled when the helper returns true.
 * touch_index_ ties the helpers together: touch_down claims it, drag and touch_up act only on the
 * finger it names, and reset gives it back. on_ready has to run before any touch, because it
 * records the ring's radius and the rest positions that hit testing and reset depend on.
 */
#include "joystick/virtual_joystick.h"

#include <algorithm>
#include <cmath>

#include "engine/core/input_map.h"
#include "engine/core/scene_tree.h"
#include "engine/platform/os.h"
#include "engine/ui/gui.h"
#include "engine/ui/painter.h"
#include "engine/ui/theme.h"

namespace drift {
namespace {

using engine::Vec2;

// The look: a dark translucent disc that keeps the globe visible through it,
// a bright teal rim that reads over ocean and land alike, a pale knob.
constexpr engine::Color kBaseFill = engine::Color::hex(0x0d1b2a, 0.38f);
constexpr engine::Color kBaseRim = engine::Color::hex(0x6fe0d3, 0.75f);
constexpr engine::Color kBaseInnerRim = engine::Color::hex(0x6fe0d3, 0.22f);
constexpr engine::Color kTipFill = engine::Color::hex(0xf2fafb, 0.92f);
constexpr engine::Color kTipRim = engine::Color::hex(0x3cc8b4, 1.0f);
constexpr engine::Color kTipShadow = engine::Color::hex(0x02070d, 0.35f);

float length(Vec2 v) {
  return std::sqrt(v.x * v.x + v.y * v.y);
}

float squared(Vec2 v) {
  return v.x * v.x + v.y * v.y;
}

// A setting's value kept inside its range and on its whole-unit step.
float whole_within(float value, float max) {
  // std::clamp would let a NaN through, so non-finite values become 0 first.
  if (!std::isfinite(value))
    return 0;
  return std::clamp(std::round(value), 0.0f, max);
}

Vec2 top_left(const engine::Control& c) {
  return {c.offset(engine::Side::Left), c.offset(engine::Side::Top)};
}

Vec2 size_of(const engine::Control& c) {
  return {c.offset(engine::Side::Right) - c.offset(engine::Side::Left),
          c.offset(engine::Side::Bottom) - c.offset(engine::Side::Top)};
}

}  // namespace

// ---- the parts

JoystickBase::JoystickBase(std::string name) : engine::Control(std::move(name)) {
  set_mouse_filter(engine::MouseFilter::Ignore);
}

void JoystickBase::draw(engine::Painter& painter) const {
  const engine::Rect r = global_rect();
  const float radius = std::min(r.size.x, r.size.y) * 0.5f;
  painter.fill_circle(r.center(), radius, kBaseFill);
  painter.stroke_circle(r.center(), radius - 2, kBaseRim, 4);
  painter.stroke_circle(r.center(), radius * 0.62f, kBaseInnerRim, 2);
}

JoystickTip::JoystickTip(std::string name) : engine::Control(std::move(name)) {
  set_mouse_filter(engine::MouseFilter::Ignore);
}

void JoystickTip::draw(engine::Painter& painter) const {
  const engine::Rect r = global_rect();
  const float radius = std::min(r.size.x, r.size.y) * 0.5f;
  painter.fill_circle(r.center() + Vec2{0, 3}, radius, kTipShadow);
  painter.fill_circle(r.center(), radius, kTipFill);
  painter.stroke_circle(r.center(), radius - 1.5f, kTipRim, 3);
}

// ---- the joystick

VirtualJoystick::VirtualJoystick(std::string name)
    : engine::Control(std::move(name)),
      action_left(engine::action::MoveLeft),
      action_right(engine::action::MoveRight),
      action_up(engine::action::MoveUp),
      action_down(engine::action::MoveDown) {
  // Touches come through on_input; a touch the joystick ignores goes on to the game.
  set_mouse_filter(engine::MouseFilter::Ignore);
  auto* ring = make_child<JoystickBase>("Base");
  ring->set_offsets(0, 0, 200, 200);
  ring->pivot_offset = {100, 100};
  auto* knob = ring->make_child<JoystickTip>("Tip");
  // The knob is 90 wide and starts at 55, so its middle falls on 100, the middle of the ring.
  knob->set_offsets(55, 55, 145, 145);
  knob->pivot_offset = {45, 45};
}

VirtualJoystick::~VirtualJoystick() = default;

void VirtualJoystick::set_deadzone_size(float size) {
  deadzone_size_ = whole_within(size, kDeadzoneMax);
}

void VirtualJoystick::set_clampzone_size(float size) {
  clampzone_size_ = whole_within(size, kClampzoneMax);
}

JoystickBase* VirtualJoystick::base() const {
  return get_node_as<JoystickBase>("Base");
}

JoystickTip* VirtualJoystick::tip() const {
  return get_node_as<JoystickTip>("Base/Tip");
}

Vec2 VirtualJoystick::base_position() const {
  const JoystickBase* ring = base();
  return ring ? global_position() + top_left(*ring) : global_position();
}

// Uses the radius stored by on_ready but the ring's present position, so it follows a ring that
// DYNAMIC mode has moved.
Vec2 VirtualJoystick::centre() const {
  return base_position() + base_radius_;
}

bool VirtualJoystick::area_has_point(Vec2 p) const {
  const engine::Rect r = global_rect();
  return p.x >= r.position.x && p.y >= r.position.y && p.x <= r.end().x && p.y <= r.end().y;
}

bool VirtualJoystick::base_circle_has_point(Vec2 p) const {
  // Comparing squares spares the root. Only the horizontal radius counts, so the ring is taken to
  // be round.
  return squared(p - centre()) <= base_radius_.x * base_radius_.x;
}

Vec2 VirtualJoystick::to_canvas(engine::Point2 window_point) const {
  const engine::Gui* g = gui();
  return g ? g->window_to_canvas(window_point) : Vec2{window_point};
}

void VirtualJoystick::on_ready() {
  if (JoystickBase* ring = base()) {
    base_radius_ = size_of(*ring) * 0.5f;
    base_default_position_ = top_left(*ring);
  }
  if (JoystickTip* knob = tip()) {
    tip_default_position_ = top_left(*knob);
    tip_default_tint_ = knob->modulate();
  }
  if (visibility_mode == VisibilityMode::TOUCHSCREEN_ONLY && !engine::is_touchscreen_available())
    hide();
}

// ---- input

void VirtualJoystick::on_input(const engine::InputEvent& event) {
  bool used = false;
  switch (event.type) {
    case engine::InputType::Touch:
      used = event.pressed ? touch_down(event.index, to_canvas(event.position)) : touch_up(event.index);
      break;
    case engine::InputType::Drag:
      used = drag(event.index, to_canvas(event.position));
      break;
    case engine::InputType::MouseButton:
    case engine::InputType::MouseMotion:
      used = primary_pointer(event);
      break;
    default:
      break;
  }
  if (used && tree())
    tree()->set_input_as_handled();
}

bool VirtualJoystick::covered_at(Vec2 at) const {
  engine::Gui* g = gui();
  if (!g)
    return false;
  // The hit test below needs up-to-date rectangles, so pending layout is done first.
  g->layout();
  // Climbs from the control under the point. Meeting the joystick or one of its ancestors means
  // nothing separate lies on top, while a Stop filter met before that means something does.
  // Controls with other filters are passed over in favour of their parents.
  for (const engine::Control* c = g->control_at(at); c; c = c->parent_control()) {
    if (c == this || c->is_ancestor_of(this))
      return false;
    if (c->mouse_filter() == engine::MouseFilter::Stop)
      return true;
  }
  return false;
}

bool VirtualJoystick::touch_down(int finger, Vec2 at) {
  // covered_at comes last because it runs a layout; the cheaper tests rule out most touches before
  // it. A second finger fails at the first test while another is followed.
  const bool takes = touch_index_ == -1 && is_visible_in_tree() && area_has_point(at) &&
                     (joystick_mode == JoystickMode::DYNAMIC || base_circle_has_point(at)) && !covered_at(at);
  // The first finger's mouse stand-in follows its touch: swallowed with it, or left alone.
  if (finger == 0) {
    // Both flags are also written when the touch is refused, so a value left from an earlier touch
    // cannot swallow the mouse events of this one.
    swallowing_primary_ = takes;
    took_first_finger_ = takes;
  }
  if (!takes)
    return false;
  if (joystick_mode == JoystickMode::DYNAMIC) {
    // The ring has to move before update runs, because update measures from centre(). With the
    // pivot in the ring's middle the finger starts at offset zero, so the output starts at zero
    // too.
    if (JoystickBase* ring = base())
      ring->set_position(at - ring->pivot_offset - global_position());
  }
  touch_index_ = finger;
  if (JoystickTip* knob = tip())
    knob->set_modulate(pressed_color);
  update(at);
  return true;
}

bool VirtualJoystick::touch_up(int finger) {
  if (touch_index_ == -1 || finger != touch_index_)
    return false;
  reset();
  return true;
}

bool VirtualJoystick::drag(int finger, Vec2 at) {
  if (touch_index_ == -1 || finger != touch_index_)
    return false;
  update(at);
  return true;
}

bool VirtualJoystick::primary_pointer(const engine::InputEvent& event) {
  if (!swallowing_primary_)
    return false;
  const bool left = event.type == engine::InputType::MouseButton && event.button == engine::MouseButton::Left;
  // Motion gets past this test and is swallowed below along with the left button.
  if (event.type == engine::InputType::MouseButton && !left)
    return false;  // the wheel and the other buttons are the mouse's own
  // The release ends the swallowing but is itself still swallowed, hence the true below.
  if (left && !event.pressed)
    swallowing_primary_ = false;
  return true;
}

void VirtualJoystick::update(Vec2 p) {
  const Vec2 c = centre();
  Vec2 v = p - c;
  const float distance = length(v);
  // Shortens the offset to the clamp zone but keeps its direction, so the knob stays on the circle
  // when the finger goes past it.
  if (distance > clampzone_size_)
    v = v * (clampzone_size_ / distance);
  // The knob is a child of the ring, so the canvas point is turned into an offset from the ring's
  // corner.
  if (JoystickTip* knob = tip())
    knob->set_position(c + v - knob->pivot_offset - base_position());

  const float travel = clampzone_size_ - deadzone_size_;
  // With the default zones of 10 and 75, travel is 65: an offset of 42.5 gives 32.5 / 65 = 0.5,
  // and 75 gives 1. Output therefore grows from zero at the dead zone's edge without a jump. The
  // travel test prevents a division by zero or a flipped sign when the dead zone is as large as
  // the clamp zone; the output then stays zero.
  if (squared(v) > deadzone_size_ * deadzone_size_ && travel > 0) {
    pressed_ = true;
    const float len = length(v);
    const Vec2 unit = v / len;
    output_ = (v - unit * deadzone_size_) / travel;
  } else {
    pressed_ = false;
    output_ = {};
  }
  if (use_input_actions)
    update_actions();
}

void VirtualJoystick::hold(const std::string& action, float strength) {
  if (tree())
    tree()->input().action_press(action, strength);
}

// update_actions calls this for every idle direction on each move, so it asks the input map first
// and leaves alone actions that are not pressed.
void VirtualJoystick::release(const std::string& action) {
  if (!tree())
    return;
  engine::InputMap& input = tree()->input();
  if (input.is_action_pressed(action) || input.is_action_just_pressed(action))
    input.action_release(action);
}

void VirtualJoystick::update_actions() {
  // Strengths are passed as positive numbers, so the negative half of each axis is negated. At
  // exactly 0 both actions of the axis are released.
  if (output_.x < 0)
    hold(action_left, -output_.x);
  else
    release(action_left);
  if (output_.x > 0)
    hold(action_right, output_.x);
  else
    release(action_right);
  if (output_.y < 0)
    hold(action_up, -output_.y);
  else
    release(action_up);
  if (output_.y > 0)
    hold(action_down, output_.y);
  else
    release(action_down);
}

// swallowing_primary_ is left as it is: the first finger's mouse release arrives after its touch
// release, and primary_pointer still needs the flag to catch it.
void VirtualJoystick::reset() {
  pressed_ = false;
  output_ = {};
  touch_index_ = -1;
  if (JoystickTip* knob = tip()) {
    knob->set_modulate(tip_default_tint_);
    knob->set_position(tip_default_position_);
  }
  if (JoystickBase* ring = base())
    ring->set_position(base_default_position_);
  if (use_input_actions) {
    for (const std::string* action : {&action_left, &action_right, &action_down, &action_up})
      release(*action);
  }
}

// ---- letting go when the finger's lift will never come here

void VirtualJoystick::on_process(double /*delta*/) {
  // Visibility is polled each frame, so hiding an ancestor lets go of the stick as well.
  if (touch_index_ != -1 && !is_visible_in_tree())
    reset();
}

void VirtualJoystick::on_focus_changed(bool focused) {
  if (!focused && touch_index_ != -1)
    reset();
}

void VirtualJoystick::on_exit_tree() {
  // release does nothing without a tree, so held actions must be let go while the joystick still
  // belongs to one.
  if (touch_index_ != -1)
    reset();
}

}  // namespace drift

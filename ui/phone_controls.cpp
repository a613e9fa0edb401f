#include "ui/phone_controls.h"

#include <cmath>
#include <numbers>
#include <utility>

#include "engine/core/input_map.h"
#include "engine/core/scene_tree.h"
#include "engine/ui/painter.h"
#include "engine/ui/theme.h"
#include "joystick/virtual_joystick.h"

namespace drift {
namespace {

using engine::Vec2;

// At the 1280 × 720 canvas: each container keeps a margin from the screen's
// corner and room around its controls for the hint labels.
constexpr float kMargin = 16;
constexpr Vec2 kJoystickContainerSize{520, 340};
constexpr float kJoystickArea = 240;  // the joystick's own square
constexpr float kRing = 200;          // Base across
constexpr float kKnob = 90;           // Tip across
constexpr Vec2 kSpinContainerSize{400, 340};
constexpr float kSpinButton = 124;  // a thumb's width and more
constexpr float kSpinGap = 28;

constexpr engine::Color kArrow = engine::Color::hex(0xf2fafb, 0.95f);

// The container's rect at a lower corner, right = true for the right-hand one.
void place_in_corner(engine::Control& container, Vec2 size, bool right) {
  container.set_anchors_and_offsets_preset(right ? engine::LayoutPreset::BottomRight
                                                 : engine::LayoutPreset::BottomLeft);
  if (right) {
    container.set_offsets(-kMargin - size.x, -kMargin - size.y, -kMargin, -kMargin);
  } else {
    container.set_offsets(kMargin, -kMargin - size.y, kMargin + size.x, -kMargin);
  }
}

void add_joystick(engine::Control& container) {
  auto* joystick = container.make_child<VirtualJoystick>("joystick");
  joystick->set_anchors_preset(engine::LayoutPreset::Center);
  joystick->set_offsets(-kJoystickArea / 2, -kJoystickArea / 2, kJoystickArea / 2, kJoystickArea / 2);
  JoystickBase* ring = joystick->base();
  const float inset = (kJoystickArea - kRing) / 2;
  ring->set_offsets(inset, inset, inset + kRing, inset + kRing);
  ring->pivot_offset = {kRing / 2, kRing / 2};
  JoystickTip* knob = joystick->tip();
  const float knob_inset = (kRing - kKnob) / 2;
  knob->set_offsets(knob_inset, knob_inset, knob_inset + kKnob, knob_inset + kKnob);
  knob->pivot_offset = {kKnob / 2, kKnob / 2};
}

void add_spin_buttons(engine::Control& container) {
  // Both sit at the container's right edge, the upper one above the middle, the lower one below.
  const float right = -(kSpinContainerSize.x - 2 * kSpinButton) / 4;
  const auto place = [&](SpinButton* b, float top) {
    b->set_anchors(1, 0.5f, 1, 0.5f);
    b->set_offsets(right - kSpinButton, top, right, top + kSpinButton);
    b->set_custom_minimum_size({kSpinButton, kSpinButton});
  };
  place(container.make_child<SpinButton>("ButtonAnticlockwise", engine::action::RotateAnticlockwise, false),
        -kSpinGap / 2 - kSpinButton);
  place(container.make_child<SpinButton>("ButtonClockwise", engine::action::RotateClockwise, true),
        kSpinGap / 2);
}

}  // namespace

// ---- the spin buttons

SpinButton::SpinButton(std::string name, std::string action, bool clockwise)
    : engine::Button(std::move(name)), action_(std::move(action)), clockwise_(clockwise) {
  button_down.connect([this] { hold(true); }, {}, lifetime());
  button_up.connect([this] { hold(false); }, {}, lifetime());
}

void SpinButton::hold(bool on) {
  if (on == holding_ || !tree())
    return;
  holding_ = on;
  if (on)
    tree()->input().action_press(action_);
  else
    tree()->input().action_release(action_);
}

void SpinButton::on_process(double /*delta*/) {
  // Hidden under the finger (the selection changed): the turn stops now, not at the lift.
  if (holding_ && !is_visible_in_tree())
    hold(false);
}

void SpinButton::on_exit_tree() {
  hold(false);
}

void SpinButton::draw(engine::Painter& painter) const {
  const engine::Theme& t = theme();
  const engine::Rect r = global_rect();
  const Vec2 c = r.center() + (is_held() ? Vec2{0, 2} : Vec2{});
  const float radius = std::min(r.size.x, r.size.y) * 0.5f;
  painter.fill_circle(c + t.shadow_offset * 0.5f, radius, t.shadow);
  painter.fill_circle(c, radius, face_color().with_alpha(0.82f));
  painter.stroke_circle(c, radius - 1.5f, border_color(), 3);

  // A three-quarter arc with its head at the end the turn goes toward (y points down the screen,
  // so growing angles run clockwise).
  constexpr float pi = std::numbers::pi_v<float>;
  const float arc = radius * 0.46f;
  const float start = -pi * 0.25f;
  const float end = start + pi * 1.5f;
  painter.stroke_arc(c, arc, start, end, kArrow, radius * 0.11f);
  const float at = clockwise_ ? end : start;
  const float way = clockwise_ ? 1.0f : -1.0f;
  const Vec2 point = c + Vec2{std::cos(at), std::sin(at)} * arc;
  const Vec2 out{std::cos(at), std::sin(at)};
  const Vec2 along = Vec2{-std::sin(at), std::cos(at)} * way;
  const float head = radius * 0.2f;
  painter.fill_triangle(point + along * head * 1.1f, point + out * head, point - out * head, kArrow);
}

// ---- placing them

void add_phone_controls(engine::Control& layer) {
  if (auto* movement = layer.get_node_as<engine::Control>("JoystickContainer")) {
    place_in_corner(*movement, kJoystickContainerSize, false);
    add_joystick(*movement);
  }
  if (auto* turning = layer.get_node_as<engine::Control>("SpinContainer")) {
    place_in_corner(*turning, kSpinContainerSize, true);
    add_spin_buttons(*turning);
  }
}

}  // namespace drift

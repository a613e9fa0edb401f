// VirtualJoystick: the on-screen touch joystick with which phone players push
// the selected piece. A ring (`Base`) marks it and a knob (`Tip`) follows the
// finger that began on it; the finger's offset from the ring's centre, cut to
// the clamp zone and with the dead zone taken off, is the output (x right,
// y down, each -1..1). By default it also holds the four move actions with
// the strength of the output along their axis, so the pieces read touch and
// keys alike. Only one finger drives it: the first that lands on it; other
// fingers pass on to the spin buttons or the globe.
//
// It reads input before the interface and the world (on_input) and marks the
// events it uses as handled. A phone's first finger also poses as the mouse
// (a left press, motion and release right after its touch events): while the
// joystick follows that finger it swallows those too, or holding the stick
// would drag the globe as well. It answers touches only while shown; hidden,
// unfocused or leaving the tree while held, it lets go as if lifted, and never
// under a panel or button drawn over it (a menu opened during a game).
//
// Geometry is in canvas units: events are mapped through the Gui's stretch.
// Needs engine/ui, engine/core and engine/platform (the touch-screen query).
#pragma once

#include <string>

#include "engine/core/input_event.h"
#include "engine/ui/color.h"
#include "engine/ui/control.h"
#include "engine/ui/geometry.h"

namespace drift {

enum class JoystickMode { FIXED, DYNAMIC };
enum class VisibilityMode { ALWAYS, TOUCHSCREEN_ONLY };

// The ring under the knob: a translucent disc with a bright rim.
class JoystickBase : public engine::Control {
 public:
  explicit JoystickBase(std::string name = "Base");
  // The point that lands on the finger in DYNAMIC mode, from the top-left corner.
  engine::Vec2 pivot_offset;

 protected:
  void draw(engine::Painter& painter) const override;
};

// The knob that follows the finger.
class JoystickTip : public engine::Control {
 public:
  explicit JoystickTip(std::string name = "Tip");
  // The point that sits on the finger, from the top-left corner.
  engine::Vec2 pivot_offset;

 protected:
  void draw(engine::Painter& painter) const override;
};

class VirtualJoystick : public engine::Control {
 public:
  static constexpr float kDeadzoneMax = 200;
  static constexpr float kClampzoneMax = 500;

  explicit VirtualJoystick(std::string name = "joystick");
  ~VirtualJoystick() override;

  // ---- settings (the defaults are the game's; the interface may change them before ready)
  // The tint of `Tip` while a finger holds the joystick.
  engine::Color pressed_color{0.75f, 0.75f, 0.75f, 1.0f};
  JoystickMode joystick_mode = JoystickMode::FIXED;
  VisibilityMode visibility_mode = VisibilityMode::ALWAYS;
  // Hold and release the four move actions from the output.
  bool use_input_actions = true;
  std::string action_left;
  std::string action_right;
  std::string action_up;
  std::string action_down;

  // Radius around the centre with no output: 0 to 200, in whole units.
  float deadzone_size() const { return deadzone_size_; }
  void set_deadzone_size(float size);
  // The knob's largest distance from the centre, where the output reaches 1: 0 to 500, whole units.
  float clampzone_size() const { return clampzone_size_; }
  void set_clampzone_size(float size);

  // ---- output
  // The knob lies beyond the dead zone.
  bool is_pressed() const { return pressed_; }
  // x grows to the right, y downward (pushing up gives a negative y); each -1..1.
  engine::Vec2 get_output() const { return output_; }
  // The output's x: the sideways lean the pieces' direction choice reads.
  float return_x_axis() const { return output_.x; }
  // The finger being followed, -1 when none.
  int touch_index() const { return touch_index_; }
  // The first finger's latest touch landed on the joystick: its select press is
  // the stick's, not a tap on the world (the pieces' double click leaves it out).
  bool took_last_first_finger_touch() const { return took_first_finger_; }

  // ---- parts and geometry (canvas units, from the last layout)
  JoystickBase* base() const;
  JoystickTip* tip() const;
  // Half the size of `Base`, taken when the joystick became ready.
  engine::Vec2 base_radius() const { return base_radius_; }
  // The centre of the ring as it lies now.
  engine::Vec2 centre() const;
  // Whether a canvas point lies in the joystick's area, edges included.
  bool area_has_point(engine::Vec2 p) const;
  // Whether a canvas point lies in the ring.
  bool base_circle_has_point(engine::Vec2 p) const;

 protected:
  void on_ready() override;
  void on_input(const engine::InputEvent& event) override;
  void on_process(double delta) override;
  void on_focus_changed(bool focused) override;
  void on_exit_tree() override;

 private:
  // A finger lands, moves or lifts; true when the joystick used the event.
  bool touch_down(int finger, engine::Vec2 at);
  bool touch_up(int finger);
  bool drag(int finger, engine::Vec2 at);
  // A panel or button shown over the joystick (the menu, a dialog) takes the touch instead.
  bool covered_at(engine::Vec2 at) const;
  // The finger's mouse stand-in; true when it belongs to the followed finger.
  bool primary_pointer(const engine::InputEvent& event);
  // Moves the knob toward p and recomputes the output and the actions.
  void update(engine::Vec2 p);
  void update_actions();
  // The finger lifted (or the joystick had to let go): everything back at rest.
  void reset();
  void hold(const std::string& action, float strength);
  void release(const std::string& action);
  engine::Vec2 to_canvas(engine::Point2 window_point) const;
  engine::Vec2 base_position() const;

  float deadzone_size_ = 10;
  float clampzone_size_ = 75;
  bool pressed_ = false;
  engine::Vec2 output_;
  int touch_index_ = -1;
  // The first finger's mouse stand-in is swallowed from its press until its release.
  bool swallowing_primary_ = false;
  bool took_first_finger_ = false;

  // Taken once when ready.
  engine::Vec2 base_radius_;
  engine::Vec2 base_default_position_;
  engine::Vec2 tip_default_position_;
  engine::Color tip_default_tint_;
};

}  // namespace drift

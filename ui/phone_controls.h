// The phones' own controls: the touch joystick `joystick` in JoystickContainer
// (lower left) and the two spin buttons in SpinContainer (lower right), the
// upper one holding rotate anticlockwise and the lower one rotate clockwise
// for as long as it is pressed. The containers' visibility stays with the
// selection; this file only places them and fills them. Their hint labels
// are the tutorial's, laid out in the room left around the controls.
// Needs engine/ui and joystick/.
#pragma once

#include <string>

#include "engine/ui/button.h"

namespace drift {

// A round button that holds an input action between its press and its release.
class SpinButton : public engine::Button {
 public:
  SpinButton(std::string name, std::string action, bool clockwise);

  const std::string& action() const { return action_; }
  // The button holds its action now.
  bool holding() const { return holding_; }

 protected:
  void on_process(double delta) override;
  void on_exit_tree() override;
  void draw(engine::Painter& painter) const override;

 private:
  void hold(bool on);

  std::string action_;
  bool clockwise_;
  bool holding_ = false;
};

// Places JoystickContainer and SpinContainer of the interface layer for a
// phone and puts the joystick and the spin buttons in them.
void add_phone_controls(engine::Control& layer);

}  // namespace drift

// CheckButton: a toggle button drawn as its text with an on/off switch at the
// right, the way phone settings look. Clicks flip button_pressed and emit
// toggled, then pressed; set_pressed / set_pressed_no_signal set it from code.
#pragma once

#include "engine/ui/button.h"

namespace engine {

class CheckButton : public Button {
 public:
  explicit CheckButton(std::string name = "CheckButton", std::string text = {});

  // The text, the gap and the switch, padded like a button.
  Vec2 minimum_size() const override;

 protected:
  void draw(Painter& painter) const override;
  std::unique_ptr<Control> clone_self() const override;
};

}  // namespace engine

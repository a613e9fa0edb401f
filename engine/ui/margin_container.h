// MarginContainer: fills its children over its rect inset by four margins
// (canvas units), and asks for the children's minimum plus the margins.
#pragma once

#include <array>

#include "engine/ui/container.h"

namespace engine {

class MarginContainer : public Container {
 public:
  explicit MarginContainer(std::string name = "MarginContainer");

  // The inset on one side, or on all of them.
  float margin(Side side) const { return margins_[static_cast<int>(side)]; }
  void set_margin(Side side, float value) { margins_[static_cast<int>(side)] = value; }
  void set_margins(float left, float top, float right, float bottom) {
    margins_ = {left, top, right, bottom};
  }
  void set_margins(float all) { margins_ = {all, all, all, all}; }

  // The children's minimum plus the margins.
  Vec2 minimum_size() const override;

 protected:
  void arrange_children() override;
  std::unique_ptr<Control> clone_self() const override;

 private:
  std::array<float, 4> margins_{0, 0, 0, 0};
};

}  // namespace engine

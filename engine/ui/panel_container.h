// PanelContainer: a panel that wraps its children, filling them over its rect
// inset by the theme's panel padding and asking for their minimum plus the
// padding. The usual backing of a menu or dialog. Stops the pointer.
#pragma once

#include <optional>

#include "engine/ui/container.h"
#include "engine/ui/panel.h"

namespace engine {

class PanelContainer : public Container {
 public:
  explicit PanelContainer(std::string name = "PanelContainer");

  // The look; unset fields follow the theme.
  const PanelStyle& style() const { return style_; }
  PanelStyle& style() { return style_; }
  // Canvas units on every side; the theme's panel padding unless set.
  float padding() const;
  void set_padding(float p) { padding_ = std::max(0.0f, p); }

  // The children's minimum plus the padding on both sides.
  Vec2 minimum_size() const override;

 protected:
  void arrange_children() override;
  void draw(Painter& painter) const override;
  std::unique_ptr<Control> clone_self() const override;

 private:
  PanelStyle style_;
  std::optional<float> padding_;
};

}  // namespace engine

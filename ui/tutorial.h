// The tutorial panel and the control hints. Tutorial holds one callout label
// per hint (level 1's first hint for phones and for desktops, the selection
// hint, level 24's hint for phones and for desktops), each shown and hidden on
// its own; the rules of when live on UI (displayTutorial, the level-24 pair,
// displayJoystickTutorial) and on Global (hide_tutorial, show_tutorial).
// The control hints are grids of short labels in the platform's movement and
// turning containers, filled on level 1 and emptied elsewhere. Needs engine/ui.
#pragma once

#include <string>

#include "engine/ui/label.h"

namespace drift {

// A label on a rounded, translucent backing, readable over the bright globe.
class HintLabel : public engine::Label {
 public:
  explicit HintLabel(std::string name = "HintLabel", std::string text = {});

  // The text plus the backing's padding.
  engine::Vec2 minimum_size() const override;

 protected:
  void draw(engine::Painter& painter) const override;

 private:
  engine::TextLayout inner_layout() const;
};

// Adds Tutorial and its hint labels to the interface layer.
void add_tutorial(engine::Node& layer);
// Adds the hint grids to the four control containers of the layer (which must exist).
void add_control_hints(engine::Node& layer);

}  // namespace drift

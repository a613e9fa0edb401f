// Container: a control that places its children itself instead of by their
// anchors, honouring their minimum sizes and size flags. The concrete
// containers (boxes, grid, margins, centre, scroll, panel) build on
// fit_child_in_rect. Like a plain control, a container lets the pointer pass
// to its parent.
#pragma once

#include "engine/ui/control.h"

namespace engine {

class Container : public Control {
 public:
  explicit Container(std::string name = "Container");

  // Places a child in a cell: Fill takes the cell on that axis, otherwise the
  // child keeps its minimum size at the start, centre or end of the cell.
  static void fit_child_in_rect(Control& child, Rect cell);

 protected:
  // A container's own layout of the children it was given; the default fills
  // each child over the whole rect (a plain Container is a stack of layers).
  void arrange_children() override;
  Vec2 minimum_size() const override;
};

}  // namespace engine

/*
 * Insets children by four margins stored as left, top, right, bottom, adding the same sums to the
 * minimum size that arranging subtracts.
 */
#include "engine/ui/margin_container.h"

namespace engine {

MarginContainer::MarginContainer(std::string name) : Container(std::move(name)) {}

Vec2 MarginContainer::minimum_size() const {
  return Container::minimum_size() + Vec2{margins_[0] + margins_[2], margins_[1] + margins_[3]};
}

void MarginContainer::arrange_children() {
  // A 100 by 50 container with margins 10, 5, 20, 5 gives a 70 by 40 rect at (10, 5). Margins
  // larger than the container leave a zero size, not a negative one.
  const Rect inner{{margins_[0], margins_[1]},
                   size() - Vec2{margins_[0] + margins_[2], margins_[1] + margins_[3]}};
  for (Control* c : child_controls())
    fit_child_in_rect(*c, {inner.position, max(inner.size, Vec2{})});
}

std::unique_ptr<Control> MarginContainer::clone_self() const {
  auto c = std::make_unique<MarginContainer>(name());
  copy_control_settings(*c);
  c->margins_ = margins_;
  return c;
}

}  // namespace engine

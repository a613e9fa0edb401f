/*
 * Wraps children in a painted backing, using padding() for both the minimum size and the arranged
 * rect so the two agree.
 */
#include "engine/ui/panel_container.h"

#include "engine/ui/theme.h"

namespace engine {

PanelContainer::PanelContainer(std::string name) : Container(std::move(name)) {
  set_mouse_filter(MouseFilter::Stop);
}

float PanelContainer::padding() const {
  return padding_.value_or(theme().panel_padding);
}

Vec2 PanelContainer::minimum_size() const {
  const float p = padding();
  return Container::minimum_size() + Vec2{2 * p, 2 * p};
}

void PanelContainer::arrange_children() {
  const float p = padding();
  // At 100 by 80 with padding 12, children get 76 by 56 at (12, 12); a container smaller than its
  // padding gives them zero size.
  const Rect inner{{p, p}, max(size() - Vec2{2 * p, 2 * p}, Vec2{})};
  for (Control* c : child_controls())
    fit_child_in_rect(*c, inner);
}

void PanelContainer::draw(Painter& painter) const {
  style_.paint(painter, theme(), global_rect());
}

std::unique_ptr<Control> PanelContainer::clone_self() const {
  auto c = std::make_unique<PanelContainer>(name());
  copy_control_settings(*c);
  c->style_ = style_;
  // The optional is copied as it is, so a clone of a container without its own padding still
  // follows the theme.
  c->padding_ = padding_;
  return c;
}

}  // namespace engine

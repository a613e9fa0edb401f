#include "engine/ui/center_container.h"

#include <cmath>

namespace engine {

CenterContainer::CenterContainer(std::string name) : Container(std::move(name)) {}

void CenterContainer::arrange_children() {
  for (Control* c : child_controls()) {
    const Vec2 m = c->combined_minimum_size();
    // Whole units keep text and borders from landing between pixels.
    const Vec2 at{std::floor((size().x - m.x) * 0.5f), std::floor((size().y - m.y) * 0.5f)};
    c->set_layout_rect({at, m});
  }
}

std::unique_ptr<Control> CenterContainer::clone_self() const {
  auto c = std::make_unique<CenterContainer>(name());
  copy_control_settings(*c);
  return c;
}

}  // namespace engine

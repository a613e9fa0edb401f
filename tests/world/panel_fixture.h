// The shipped world with an interface server, so the panels' controls are
// laid out and pressed through the tree's input as a player presses them.
#pragma once

#include <string>

#include "engine/ui/gui.h"
#include "tests/support/screen_check.h"
#include "tests/support/world_fixture.h"

namespace drift::testing {

class PanelFixture : public WorldFixture {
 protected:
  // The world loaded on the platform, with the interface layer at hand.
  bool open_world(const std::string& platform = "") {
    world_ = loaded_world(platform);
    ui_ = world_ ? world_->ui() : nullptr;
    return ui_ != nullptr;
  }

  template <typename T = engine::Control>
  T* control(const std::string& path) const {
    return ui_ ? ui_->get_node_as<T>(path) : nullptr;
  }
  bool shown(const std::string& path) const {
    const auto* c = control(path);
    return c && c->is_visible();
  }
  // Presses the control at path; a test fails when it is not there or not on screen.
  void press(const std::string& path) {
    const engine::Control* c = control(path);
    ASSERT_NE(c, nullptr) << path;
    ASSERT_TRUE(c->is_visible_in_tree()) << path << " is not on screen";
    click_control(tree_, gui_, *c);
  }
  int count_lines(std::string_view line) const {
    int n = 0;
    for (const std::string& l : console_.lines())
      n += l == line;
    return n;
  }

  engine::Gui gui_{tree_};
  Universe* world_ = nullptr;
  UI* ui_ = nullptr;
};

}  // namespace drift::testing

// A scene tree with a Gui on a 1280 × 720 window (one canvas unit per pixel),
// and shorthands to build controls and click them.
#pragma once

#include <gtest/gtest.h>

#include "engine/core/print.h"
#include "engine/core/scene_tree.h"
#include "engine/ui/controls.h"

namespace engine::test {

class UiTest : public ::testing::Test {
 protected:
  SceneTree tree;
  Gui gui{tree};

  // A layer root under the tree's root.
  template <typename T, typename... A>
  T* add_root(A&&... args) {
    return tree.root()->make_child<T>(std::forward<A>(args)...);
  }

  // A control at a fixed canvas rect (top-left anchors).
  template <typename T>
  static T* place(T* c, Rect r) {
    c->set_offsets(r.position.x, r.position.y, r.end().x, r.end().y);
    return c;
  }

  bool press(Vec2 at, bool down, MouseButton b = MouseButton::Left) {
    return gui.handle_input(InputEvent::make_mouse_button(b, down, {at.x, at.y}));
  }
  bool move(Vec2 at) { return gui.handle_input(InputEvent::make_motion({at.x, at.y}, {})); }
  // A full click (press and release) at a window point; true when the press was consumed.
  bool click(Vec2 at) {
    const bool consumed = press(at, true);
    press(at, false);
    return consumed;
  }
};

}  // namespace engine::test

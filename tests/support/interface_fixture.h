// The shipped world with its interface served by a Gui on a virtual window,
// so the tests press the real buttons as a player does (a click at the
// centre of a control, through the tree's input) and check what the screens
// show. The Gui goes before the tree it serves.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/input_map.h"
#include "engine/ui/button.h"
#include "engine/ui/gui.h"
#include "engine/ui/label.h"
#include "tests/support/screen_check.h"
#include "tests/support/world_fixture.h"
#include "ui/start_finish_panel.h"
#include "ui/ui.h"

namespace drift::testing {

class InterfaceFixture : public WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    gui_.set_window_size(1280, 720);
  }

  // The loaded world on that platform; null (after a failure) when it did not load.
  Universe* open_world(const std::string& platform = "") {
    Universe* world = loaded_world(platform);
    ui_ = world ? world->ui() : nullptr;
    return world;
  }
  // Takes the loaded world and its singletons out of the tree, so that open_world can load it again.
  void close_world() {
    tree_.root()->remove_child(tree_.root()->get_node("universe")).reset();
    for (const char* singleton : {"Global", "SoundPlayer"})
      tree_.root()->remove_child(tree_.root()->get_node(singleton)).reset();
    ui_ = nullptr;
  }
  // The cancel action (Escape), as the world reads it each tick.
  void press_cancel() {
    tree_.push_input(engine::InputEvent::make_key(engine::key::Escape, true));
    tree_.run_ticks(1);
    tree_.push_input(engine::InputEvent::make_key(engine::key::Escape, false));
    tree_.run_ticks(1);
  }

  // A control of the interface layer: by node name (found anywhere below it),
  // or by path from the layer when the name holds a '/'; null when there is
  // none of that type.
  template <typename T = engine::Control>
  T* control(std::string_view name) const {
    if (!ui_)
      return nullptr;
    if (name.find('/') == std::string_view::npos)
      return dynamic_cast<T*>(ui_->control(name));
    return ui_->get_node_as<T>(std::string(name));
  }
  engine::Button* button(std::string_view name) const { return control<engine::Button>(name); }
  // On the screen: shown, and every parent too.
  bool shows(std::string_view name) const {
    const engine::Control* c = control(name);
    return c && c->is_visible_in_tree();
  }
  // Its own visible flag, whatever its parents (a tutorial label while the tutorial is hidden).
  bool flagged_visible(std::string_view name) const {
    const engine::Control* c = control(name);
    return c && c->is_visible();
  }
  // Clicks the named control of the interface (it must be on the screen).
  void click(std::string_view name) {
    engine::Control* c = control(name);
    ASSERT_NE(c, nullptr) << "no control " << name;
    ASSERT_TRUE(c->is_visible_in_tree()) << name << " is not on the screen";
    click_control(tree_, gui_, *c);
  }
  PuzzleStartFinished* panel() const { return ui_ ? ui_->start_finish_panel() : nullptr; }
  // Game seconds on the tree's clock.
  void run_seconds(double seconds) {
    tree_.run_ticks(static_cast<int>(seconds * engine::SceneTree::kPhysicsHz));
  }
  // How many printed lines are exactly this one.
  int count_lines(std::string_view line) const {
    int n = 0;
    for (const std::string& l : console_.lines())
      n += l == line;
    return n;
  }

  engine::Gui gui_{tree_};
  UI* ui_ = nullptr;
};

}  // namespace drift::testing

// A node that writes each hook it hears into a shared log and can run a
// callback from any of its hooks, so tests can watch the order in which the
// tree drives its nodes and change the tree in the middle of a walk.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/input_event.h"
#include "engine/core/node.h"

namespace engine::testing {

using Log = std::vector<std::string>;

class Recorder : public Node {
 public:
  Recorder(std::string name, Log* log) : Node(std::move(name)), log_(log) {}
  ~Recorder() override {
    if (destroyed)
      *destroyed = true;
  }

  // What the recorder writes; hooks switched off stay silent.
  bool log_ticks = true;
  bool log_input = true;
  std::function<void(Recorder&)> enter_hook;
  std::function<void(Recorder&)> ready_hook;
  std::function<void(Recorder&)> physics_hook;
  std::function<void(Recorder&)> idle_hook;
  std::function<void(Recorder&)> exit_hook;
  std::function<void(Recorder&, const InputEvent&)> input_hook;
  std::function<void(Recorder&, const InputEvent&)> unhandled_hook;
  std::function<void(Recorder&, bool)> focus_hook;
  std::function<void(Recorder&)> children_hook;
  bool* destroyed = nullptr;
  int physics_calls = 0;
  int idle_calls = 0;

 protected:
  void on_enter_tree() override {
    say("enter ");
    if (enter_hook)
      enter_hook(*this);
  }
  void on_ready() override {
    say("ready ");
    if (ready_hook)
      ready_hook(*this);
  }
  void on_exit_tree() override {
    say("exit ");
    if (exit_hook)
      exit_hook(*this);
  }
  void on_physics_process(double) override {
    ++physics_calls;
    if (log_ticks)
      say("physics ");
    if (physics_hook)
      physics_hook(*this);
  }
  void on_process(double) override {
    ++idle_calls;
    if (log_ticks)
      say("process ");
    if (idle_hook)
      idle_hook(*this);
  }
  void on_input(const InputEvent& e) override {
    if (log_input)
      say("input ");
    if (input_hook)
      input_hook(*this, e);
  }
  void on_unhandled_input(const InputEvent& e) override {
    if (log_input)
      say("unhandled ");
    if (unhandled_hook)
      unhandled_hook(*this, e);
  }
  void on_focus_changed(bool focused) override {
    say(focused ? "focus_in " : "focus_out ");
    if (focus_hook)
      focus_hook(*this, focused);
  }
  void on_children_changed() override {
    if (children_hook)
      children_hook(*this);
  }

 private:
  void say(const char* what) {
    if (log_)
      log_->push_back(what + name());
  }
  Log* log_;
};

}  // namespace engine::testing

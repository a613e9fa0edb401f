// SceneTree: drives the node tree one frame at a time.
//
// Frame order: queued input (the input map, on_input, the interface, the
// world's unhandled input, then the pointer picker) → fixed 60 Hz physics
// ticks (nodes' on_physics_process, then the physics steppers) → on_process
// → deferred calls → deletion of freed nodes. Drawing is the caller's job.
// Pausing stops the world's ticks; nodes set to ProcessMode::Always and the
// interface go on.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/input_event.h"
#include "engine/core/input_map.h"
#include "engine/core/node.h"

namespace engine {

class SceneTree {
 public:
  static constexpr int kPhysicsHz = 60;
  static constexpr double kPhysicsDelta = 1.0 / kPhysicsHz;
  // A slow frame catches up at most this many ticks; the rest of the lag is dropped.
  static constexpr int kMaxTicksPerFrame = 8;

  explicit SceneTree(Clock::Kind clock = Clock::Kind::Virtual);
  ~SceneTree();
  SceneTree(const SceneTree&) = delete;
  SceneTree& operator=(const SceneTree&) = delete;

  Node* root() const { return root_.get(); }

  // ---- running
  // Runs one frame in which delta seconds have passed.
  void frame(double delta);
  // Runs n frames of exactly one physics tick each (headless runs, tests).
  void run_ticks(int n);

  // ---- input
  // Queues an event for the next frame's input phase.
  void push_input(const InputEvent& event);
  // Sends an event through the input phase now.
  void dispatch_input(const InputEvent& event);
  void set_input_as_handled() { input_handled_ = true; }
  bool is_input_handled() const { return input_handled_; }
  InputMap& input() { return input_map_; }
  const InputMap& input() const { return input_map_; }
  // The interface sees events before the world; returns true when a control consumed it.
  using EventHandler = std::function<bool(const InputEvent&)>;
  void set_gui_input_handler(EventHandler handler) { gui_handler_ = std::move(handler); }
  // Last in line: pointer events nobody consumed go to the body under the pointer.
  void set_pick_handler(EventHandler handler) { pick_handler_ = std::move(handler); }

  // ---- physics steppers (the physics world registers here)
  using Stepper = std::function<void(double)>;
  int add_physics_stepper(Stepper stepper);
  void remove_physics_stepper(int id);

  // ---- deferred work; safe to call from any thread
  void call_deferred(std::function<void()> fn);

  // ---- pause, quit, focus
  bool paused() const { return paused_; }
  void set_paused(bool on) { paused_ = on; }
  void quit(int exit_code = 0);
  bool quit_requested() const { return quit_requested_; }
  // The window's close button. The handler's owner may answer it (ask the
  // player first, or quit later) by returning true; without a handler, or
  // when it returns false, the run ends now with exit code 0.
  using CloseRequestHandler = std::function<bool()>;
  void set_close_request_handler(const void* owner, CloseRequestHandler handler);
  // Drops the handler if that owner set it last.
  void clear_close_request_handler(const void* owner);
  void request_close();
  int exit_code() const { return exit_code_; }
  bool has_focus() const { return focused_; }
  // The window gained or lost focus: every node hears it, paused or not.
  void notify_focus(bool focused);

  // ---- time
  Clock& clock() { return clock_; }
  std::uint64_t ticks_msec() const { return clock_.ticks_msec(); }
  std::uint64_t physics_frames() const { return physics_frames_; }
  std::uint64_t process_frames() const { return process_frames_; }
  bool in_physics_tick() const { return in_physics_tick_; }

  // ---- services: layers above the core (the physics world, the current
  // camera's registry, the audio server) hang one object of each type here so
  // nodes find them through their tree. The tree does not own them.
  template <typename T>
  void set_service(T* service) {
    if (service) {
      services_[std::type_index(typeid(T))] = service;
    } else {
      services_.erase(std::type_index(typeid(T)));
    }
  }
  template <typename T>
  T* service() const {
    auto it = services_.find(std::type_index(typeid(T)));
    return it == services_.end() ? nullptr : static_cast<T*>(it->second);
  }

  // ---- called by Node
  void structure_changed();
  void node_removed(Node* node);
  void queue_delete(Node* node);

 private:
  friend class Node;

  struct StepperEntry {
    int id;
    Stepper fn;
    bool live;
  };

  void physics_tick();
  void process_nodes(double delta);
  void flush_deferred();
  void delete_queued();
  void rebuild_order();
  void rebuild_tick_orders();
  bool skip(Node* n) const;
  // Which cached order a walk goes over: every node, or only the nodes whose
  // tick hook does something.
  enum class WalkOver : std::uint8_t { All, Process, Physics };
  template <typename F>
  void walk(F&& visit, bool reverse = false, WalkOver over = WalkOver::All);

  Clock clock_;
  std::unordered_map<std::type_index, void*> services_;
  std::unique_ptr<Node> root_;
  InputMap input_map_;
  EventHandler gui_handler_;
  EventHandler pick_handler_;
  std::vector<InputEvent> pending_input_;
  std::vector<InputEvent> input_batch_;
  bool input_handled_ = false;

  std::vector<std::shared_ptr<StepperEntry>> steppers_;
  std::vector<std::shared_ptr<StepperEntry>> step_batch_;
  int next_stepper_id_ = 0;

  std::mutex deferred_mutex_;
  std::vector<std::function<void()>> deferred_;
  std::vector<std::function<void()>> deferred_batch_;
  std::vector<Node*> delete_queue_;

  // Tree order cached between structural changes; nodes removed while a walk
  // runs are listed so the walk skips them.
  std::vector<Node*> order_;
  // The same order without the nodes whose on_process (on_physics_process)
  // is the empty one: most nodes have nothing to do each tick.
  std::vector<Node*> process_order_;
  std::vector<Node*> physics_order_;
  // A tick walk met a node with an empty hook: drop it before the next walk.
  bool tick_orders_dirty_ = false;
  bool order_dirty_ = true;
  bool order_dirty_after_walk_ = false;
  int walking_ = 0;
  std::vector<Node*> removed_during_walk_;
  // Nodes were removed during the walk or are leaving: skip() looks closer.
  bool unsettled_ = false;
  void settle();

  // A hook that runs now, kept in a list on the stack, innermost first: the
  // nodes it stands on (its own and those above it) are not freed under it.
  // A walk keeps one frame and moves it from node to node, so a tick costs
  // one store per node.
  class HookFrame {
   public:
    HookFrame(SceneTree* tree, const Node* node) : tree_(tree), node_(node), outer_(tree->hooks_) {
      tree->hooks_ = this;
    }
    ~HookFrame() { tree_->hooks_ = outer_; }
    HookFrame(const HookFrame&) = delete;
    HookFrame& operator=(const HookFrame&) = delete;
    void move_to(const Node* node) { node_ = node; }

   private:
    friend class SceneTree;
    SceneTree* tree_;
    const Node* node_;
    HookFrame* outer_;
  };
  HookFrame* hooks_ = nullptr;
  bool stands_under_hook(const Node* node) const;

  // Exit walks running (nested ones too), and whether a node was freed while
  // it left, so that the walks free it when they are done.
  int exit_walks_ = 0;
  bool freed_while_leaving_ = false;

  double accumulator_ = 0;
  std::uint64_t physics_frames_ = 0;
  std::uint64_t process_frames_ = 0;
  bool in_physics_tick_ = false;
  bool paused_ = false;
  bool quit_requested_ = false;
  const void* close_owner_ = nullptr;
  CloseRequestHandler close_handler_;
  int exit_code_ = 0;
  bool focused_ = true;
};

}  // namespace engine

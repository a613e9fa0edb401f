// Node: the named element of the scene tree. A node owns its children (in
// order, names unique among siblings), knows its parent and, while inside a
// tree, the SceneTree that drives it. Behaviours derive from Node and
// override the on_* hooks.
//
// Changing the tree from a hook. Every hook (on_enter_tree, on_ready,
// on_exit_tree, the tick, input, focus and on_children_changed hooks, and the
// tree_entered, ready_signal and tree_exiting signals) may add, remove, move
// and free nodes. One rule keeps the walk that runs it sound:
// - A hook stands on its own node and on every node above it. Those nodes are
//   never freed under it: remove_child on one of them returns null and acts
//   as queue_free() on it.
// - Any other node is removed at once and handed back; its exit hooks run
//   then. A walk that has not reached it yet passes it by, and one that meets
//   a node moved among its siblings visits it once.
// - queue_free() frees a node, with what is below it, at the end of the frame;
//   a node leaving the tree goes as soon as its exit walk is done instead,
//   except the one being removed, which is handed back marked: the tree it
//   enters next frees it. A freed node is skipped by the walks while it waits.
// - A subtree leaves when it is removed, freed at the end of the frame, or
//   when the tree is destroyed. Each node hears enter and exit once each time
//   it enters and leaves, parents enter first, children exit first (last
//   child first). It hears ready once, the first time it is in the tree when
//   its ready comes; a node taken out before then is ready when it enters again.
// - A child added to a leaving node stays out of the tree: no enter or ready
//   until its parent enters a tree again. Every other walk passes a leaving
//   node by, even one that an exit hook starts.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/signal.h"

namespace engine {

class SceneTree;
struct InputEvent;

// Whether a node keeps running while the tree is paused. One byte, so it
// packs with the node's flags.
enum class ProcessMode : std::uint8_t { Inherit, Pausable, Always };

class Node {
 public:
  explicit Node(std::string name = "Node");
  virtual ~Node();
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;

  // ---- names and paths
  const std::string& name() const { return name_; }
  // Renames; a clash with a sibling gets a numbered suffix.
  void set_name(std::string name);
  // Absolute path such as "/root/universe/earth"; a node outside a tree
  // gives the path from its topmost ancestor.
  std::string path() const;

  // ---- hierarchy
  Node* parent() const { return parent_; }
  std::size_t child_count() const { return children_.size(); }
  Node* child(std::size_t index) const;
  std::vector<Node*> children() const;
  // Position among the parent's children, or -1 without a parent.
  int index() const;
  bool is_ancestor_of(const Node* other) const;

  // Adds a child at the end and returns it. Entering the tree (and ready)
  // happens now when this node is inside a tree.
  Node* add_child(std::unique_ptr<Node> child);
  template <typename T, typename... A>
  T* make_child(A&&... args) {
    return static_cast<T*>(add_child(std::make_unique<T>(std::forward<A>(args)...)));
  }
  // Detaches a child (exit hooks run first) and hands ownership back; null,
  // and the child is freed as by queue_free(), when a running hook stands on it.
  std::unique_ptr<Node> remove_child(Node* child);
  void move_child(Node* child, std::size_t to_index);
  // Deletes the node at the end of the frame (at once when it is in no tree,
  // after the exit walk when it is leaving the tree).
  void queue_free();
  bool is_queued_for_deletion() const { return queued_for_deletion_; }

  // ---- lookup
  // Relative ("camera_target/camera_int", "..", ".") or absolute ("/root/x").
  // get_node prints a line when nothing is there; the others are silent.
  Node* get_node(std::string_view path) const;
  Node* get_node_or_null(std::string_view path) const;
  bool has_node(std::string_view path) const { return get_node_or_null(path) != nullptr; }
  template <typename T>
  T* get_node_as(std::string_view path) const {
    return dynamic_cast<T*>(get_node_or_null(path));
  }
  // First descendant (depth first, in child order) with this exact name.
  Node* find_node(std::string_view name, bool recursive = true) const;
  template <typename T>
  T* find_node_as(std::string_view name, bool recursive = true) const {
    return dynamic_cast<T*>(find_node(name, recursive));
  }

  // ---- tree membership
  SceneTree* tree() const { return tree_; }
  bool is_inside_tree() const { return tree_ != nullptr; }
  bool is_ready() const { return ready_; }

  // ---- processing
  ProcessMode process_mode() const { return process_mode_; }
  void set_process_mode(ProcessMode mode) { process_mode_ = mode; }
  // True when the node runs now (not paused, or set to run while paused).
  bool can_process() const;
  void set_process(bool on) { process_enabled_ = on; }
  void set_physics_process(bool on) { physics_process_enabled_ = on; }
  bool is_processing() const { return process_enabled_; }
  bool is_physics_processing() const { return physics_process_enabled_; }

  // Connections owned by this node end when it is destroyed.
  std::weak_ptr<void> lifetime() const { return life_; }

  Signal<> tree_entered;
  Signal<> ready_signal;
  Signal<> tree_exiting;

 protected:
  virtual void on_enter_tree() {}
  virtual void on_ready() {}
  virtual void on_exit_tree() {}
  // The tick hooks left as they are here mark the node, so that the tree's
  // tick walks pass it by from then on. An override does not call these.
  virtual void on_process(double /*delta*/) { process_hook_idle_ = true; }
  virtual void on_physics_process(double /*delta*/) { physics_hook_idle_ = true; }
  // Every input event, before the interface; mark it handled on the tree to stop it.
  virtual void on_input(const InputEvent& /*event*/) {}
  // Input that neither the interface nor on_input consumed.
  virtual void on_unhandled_input(const InputEvent& /*event*/) {}
  virtual void on_focus_changed(bool /*focused*/) {}
  // A child was added or removed (for containers that lay children out).
  virtual void on_children_changed() {}

 private:
  friend class SceneTree;

  std::string unique_child_name(std::string wanted, const Node* except) const;
  void propagate_enter(SceneTree* tree);
  void propagate_ready();
  void propagate_exit();
  // The whole exit of this subtree: the walk, then freeing what was freed
  // while it left.
  void leave_tree();
  void free_marked_below();
  // on_children_changed, run as a hook.
  void notify_children_changed();
  // True while this node or a node above it runs its exit walk.
  bool is_leaving() const;

  std::string name_;
  Node* parent_ = nullptr;
  std::vector<std::unique_ptr<Node>> children_;
  SceneTree* tree_ = nullptr;
  bool ready_ = false;
  bool queued_for_deletion_ = false;
  // This node's exit walk is on the stack.
  bool exiting_ = false;
  // queue_free() came while it was leaving: the mark outlives the exit.
  bool freed_while_leaving_ = false;
  // A child was removed or moved since the ready walk last went over the list.
  bool children_shifted_ = false;
  bool process_enabled_ = true;
  bool physics_process_enabled_ = true;
  // The node's class leaves on_process / on_physics_process empty (found the
  // first time the tree calls them).
  bool process_hook_idle_ = false;
  bool physics_hook_idle_ = false;
  ProcessMode process_mode_ = ProcessMode::Inherit;
  std::shared_ptr<int> life_ = std::make_shared<int>(0);
};

}  // namespace engine

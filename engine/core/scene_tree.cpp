#include "engine/core/scene_tree.h"

#include <algorithm>
#include <cmath>

#include "engine/core/print.h"

namespace engine {

SceneTree::SceneTree(Clock::Kind clock)
    : clock_(clock), root_(std::make_unique<Node>("root")), input_map_(InputMap::with_default_actions()) {
  root_->set_process_mode(ProcessMode::Pausable);
  root_->propagate_enter(this);
  root_->propagate_ready();
  pending_input_.reserve(64);
  input_batch_.reserve(64);
  removed_during_walk_.reserve(64);
}

SceneTree::~SceneTree() {
  // Let every node hear that it leaves, then free it; deferred work is dropped.
  root_->leave_tree();
  delete_queue_.clear();
  root_.reset();
}

// ---- walking

void SceneTree::rebuild_order() {
  order_.clear();
  // Depth first, parents before children, siblings in order.
  std::vector<Node*> stack{root_.get()};
  while (!stack.empty()) {
    Node* n = stack.back();
    stack.pop_back();
    order_.push_back(n);
    for (std::size_t i = n->children_.size(); i-- > 0;)
      stack.push_back(n->children_[i].get());
  }
  order_dirty_ = false;
}

bool SceneTree::skip(Node* n) const {
  // A steady tick: nothing was removed while walking and nothing is leaving.
  if (!unsettled_)
    return n->tree_ != this || n->queued_for_deletion_;
  // Removed nodes may already be destroyed: compare the pointer before touching it.
  if (std::find(removed_during_walk_.begin(), removed_during_walk_.end(), n) != removed_during_walk_.end()) {
    return true;
  }
  // A node on its way out hears its exit and nothing else, even from a walk
  // started by an exit hook.
  return n->tree_ != this || n->queued_for_deletion_ || (exit_walks_ > 0 && n->is_leaving());
}

void SceneTree::settle() {
  unsettled_ = exit_walks_ > 0 || !removed_during_walk_.empty();
}

template <typename F>
void SceneTree::walk(F&& visit, bool reverse) {
  if (order_dirty_)
    rebuild_order();
  ++walking_;
  // Index over the order as it was when the walk began; nodes added during
  // the walk join the next one.
  const std::size_t n = order_.size();
  const std::vector<Node*>& order = order_;
  HookFrame frame(this, nullptr);
  for (std::size_t k = 0; k < n; ++k) {
    // A structural change rebuilds order_ only after the walk, so indices stay valid.
    Node* node = order[reverse ? n - 1 - k : k];
    // A steady tick checks in line what skip() would.
    if (unsettled_ ? skip(node) : node->tree_ != this || node->queued_for_deletion_)
      continue;
    frame.move_to(node);
    if (!visit(node))
      break;
  }
  if (--walking_ == 0) {
    removed_during_walk_.clear();
    settle();
    // Only the outermost walk may let the order be rebuilt: an inner one
    // (input sent from a physics hook) still has the outer walk above it.
    if (order_dirty_after_walk_) {
      order_dirty_after_walk_ = false;
      order_dirty_ = true;
    }
  }
}

void SceneTree::node_removed(Node* node) {
  if (walking_ > 0) {
    removed_during_walk_.push_back(node);
    unsettled_ = true;
  }
  // A node that leaves the tree belongs to whoever took it; it is no longer ours to free.
  delete_queue_.erase(std::remove(delete_queue_.begin(), delete_queue_.end(), node), delete_queue_.end());
}

bool SceneTree::stands_under_hook(const Node* node) const {
  for (const HookFrame* f = hooks_; f; f = f->outer_) {
    if (f->node_ && (f->node_ == node || node->is_ancestor_of(f->node_)))
      return true;
  }
  return false;
}

void SceneTree::structure_changed() {
  // While a walk runs the cached order must stay as it is.
  if (walking_ == 0) {
    order_dirty_ = true;
  } else {
    order_dirty_after_walk_ = true;
  }
}

// ---- frame

void SceneTree::frame(double delta) {
  // A stalled or broken timer source must not poison the clock or the tick count.
  if (!std::isfinite(delta) || delta < 0)
    delta = 0;
  ++process_frames_;
  clock_.advance(delta);
  input_map_.begin_frame(process_frames_);

  // Input: take the queue as it stands; events queued while handling wait a frame.
  input_batch_.clear();
  {
    std::lock_guard lock(deferred_mutex_);
    std::swap(input_batch_, pending_input_);
  }
  for (const InputEvent& e : input_batch_)
    dispatch_input(e);

  accumulator_ += delta;
  int ticks = 0;
  while (accumulator_ + 1e-9 >= kPhysicsDelta && ticks < kMaxTicksPerFrame) {
    accumulator_ -= kPhysicsDelta;
    physics_tick();
    ++ticks;
  }
  // Past the cap the rest of the lag is dropped, so the next frame runs at the normal rate.
  if (ticks == kMaxTicksPerFrame && accumulator_ + 1e-9 >= kPhysicsDelta)
    accumulator_ = 0;

  process_nodes(delta);
  flush_deferred();
  delete_queued();
}

void SceneTree::run_ticks(int n) {
  for (int i = 0; i < n && !quit_requested_; ++i)
    frame(kPhysicsDelta);
}

void SceneTree::physics_tick() {
  ++physics_frames_;
  in_physics_tick_ = true;
  input_map_.begin_physics_tick(physics_frames_);
  // The walk passes only nodes in this tree, which all run while it is not paused.
  walk([&](Node* node) {
    if (node->physics_process_enabled_ && (!paused_ || node->can_process()))
      node->on_physics_process(kPhysicsDelta);
    return true;
  });
  if (!paused_ && !steppers_.empty()) {
    // A stepper may add or remove steppers: run the ones registered when the
    // step began and still registered when their turn comes. The batch keeps
    // its capacity, so a steady tick allocates nothing.
    step_batch_.assign(steppers_.begin(), steppers_.end());
    for (const std::shared_ptr<StepperEntry>& s : step_batch_) {
      if (s->live)
        s->fn(kPhysicsDelta);
    }
    step_batch_.clear();
  }
  input_map_.end_physics_tick();
  in_physics_tick_ = false;
}

void SceneTree::process_nodes(double delta) {
  walk([&](Node* node) {
    if (node->process_enabled_ && (!paused_ || node->can_process()))
      node->on_process(delta);
    return true;
  });
}

// ---- input

void SceneTree::push_input(const InputEvent& event) {
  std::lock_guard lock(deferred_mutex_);
  pending_input_.push_back(event);
}

void SceneTree::dispatch_input(const InputEvent& event) {
  if (event.type == InputType::Key || event.type == InputType::MouseButton ||
      event.type == InputType::Touch || event.type == InputType::JoyButton ||
      event.type == InputType::JoyAxis) {
    input_map_.handle_event(event);
  }
  input_handled_ = false;
  walk(
      [&](Node* node) {
        if (node->can_process())
          node->on_input(event);
        return !input_handled_;
      },
      true);
  if (!input_handled_ && gui_handler_ && gui_handler_(event))
    input_handled_ = true;
  if (!input_handled_) {
    // Deepest and last nodes hear unhandled input first, as they are drawn on top.
    walk(
        [&](Node* node) {
          if (node->can_process())
            node->on_unhandled_input(event);
          return !input_handled_;
        },
        true);
  }
  if (!input_handled_ && !paused_ && event.is_pointer() && pick_handler_)
    pick_handler_(event);
}

// ---- services

int SceneTree::add_physics_stepper(Stepper stepper) {
  const int id = ++next_stepper_id_;
  steppers_.push_back(std::make_shared<StepperEntry>(StepperEntry{id, std::move(stepper), true}));
  return id;
}

void SceneTree::remove_physics_stepper(int id) {
  auto gone = [&](const std::shared_ptr<StepperEntry>& s) {
    if (s->id != id)
      return false;
    s->live = false;
    return true;
  };
  steppers_.erase(std::remove_if(steppers_.begin(), steppers_.end(), gone), steppers_.end());
}

void SceneTree::call_deferred(std::function<void()> fn) {
  std::lock_guard lock(deferred_mutex_);
  deferred_.push_back(std::move(fn));
}

void SceneTree::flush_deferred() {
  // Calls queued by deferred calls run in the same flush, up to a bound that
  // stops a call that keeps re-queueing itself from hanging the frame.
  for (int round = 0; round < 64; ++round) {
    {
      std::lock_guard lock(deferred_mutex_);
      if (deferred_.empty())
        return;
      deferred_batch_.clear();
      std::swap(deferred_batch_, deferred_);
    }
    for (auto& fn : deferred_batch_)
      fn();
  }
}

void SceneTree::queue_delete(Node* node) {
  delete_queue_.push_back(node);
}

void SceneTree::delete_queued() {
  // One node at a time: an exit hook may free or queue other nodes, and a node
  // that leaves the tree is taken off the queue (node_removed), so whatever is
  // still queued is alive and inside the tree.
  while (!delete_queue_.empty()) {
    Node* n = delete_queue_.front();
    delete_queue_.erase(delete_queue_.begin());
    // A node under a queued ancestor goes with that ancestor.
    bool ancestor_queued = false;
    for (Node* p = n->parent_; p && !ancestor_queued; p = p->parent_) {
      ancestor_queued = p->queued_for_deletion_;
    }
    if (ancestor_queued)
      continue;
    n->parent_->remove_child(n).reset();
  }
}

void SceneTree::quit(int exit_code) {
  quit_requested_ = true;
  exit_code_ = exit_code;
}

void SceneTree::set_close_request_handler(const void* owner, CloseRequestHandler handler) {
  close_owner_ = owner;
  close_handler_ = std::move(handler);
}

void SceneTree::clear_close_request_handler(const void* owner) {
  if (owner != close_owner_)
    return;
  close_owner_ = nullptr;
  close_handler_ = nullptr;
}

void SceneTree::request_close() {
  // The handler may replace itself; call a copy.
  const CloseRequestHandler handler = close_handler_;
  if (!handler || !handler())
    quit(0);
}

void SceneTree::notify_focus(bool focused) {
  focused_ = focused;
  if (!focused)
    input_map_.release_all();
  walk([&](Node* node) {
    node->on_focus_changed(focused);
    return true;
  });
}

}  // namespace engine

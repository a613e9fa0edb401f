#include "engine/core/node.h"

#include <algorithm>
#include <cassert>

#include "engine/core/log.h"
#include "engine/core/scene_tree.h"

namespace engine {

namespace {

// A '/' would split the name when a path is read; it becomes '_' (asset
// files may carry such names).
std::string valid_name(std::string name) {
  if (name.empty())
    return "Node";
  if (name.find('/') == std::string::npos)
    return name;
  std::string fixed = name;
  std::replace(fixed.begin(), fixed.end(), '/', '_');
  log_warning("core", "Node name \"", name, "\" holds '/': renamed to \"", fixed, "\"");
  return fixed;
}

}  // namespace

Node::Node(std::string name) : name_(valid_name(std::move(name))) {}

Node::~Node() {
  assert(!exiting_ && "a node cannot be destroyed while its exit walk runs");
  // Children go first, deepest first, while their parent still exists.
  while (!children_.empty())
    children_.pop_back();
}

void Node::set_name(std::string name) {
  name = valid_name(std::move(name));
  name_ = parent_ ? parent_->unique_child_name(std::move(name), this) : std::move(name);
}

std::string Node::unique_child_name(std::string wanted, const Node* except) const {
  auto taken = [&](const std::string& n) {
    return std::any_of(children_.begin(), children_.end(),
                       [&](const auto& c) { return c.get() != except && c->name_ == n; });
  };
  if (!taken(wanted))
    return wanted;
  for (int i = 2;; ++i) {
    std::string candidate = wanted + std::to_string(i);
    if (!taken(candidate))
      return candidate;
  }
}

std::string Node::path() const {
  std::vector<const Node*> chain;
  for (const Node* n = this; n; n = n->parent_)
    chain.push_back(n);
  std::string p;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    p += '/';
    p += (*it)->name_;
  }
  return p;
}

Node* Node::child(std::size_t index) const {
  return index < children_.size() ? children_[index].get() : nullptr;
}

std::vector<Node*> Node::children() const {
  std::vector<Node*> out;
  out.reserve(children_.size());
  for (const auto& c : children_)
    out.push_back(c.get());
  return out;
}

int Node::index() const {
  if (!parent_)
    return -1;
  for (std::size_t i = 0; i < parent_->children_.size(); ++i) {
    if (parent_->children_[i].get() == this)
      return static_cast<int>(i);
  }
  return -1;
}

bool Node::is_ancestor_of(const Node* other) const {
  for (const Node* n = other ? other->parent_ : nullptr; n; n = n->parent_) {
    if (n == this)
      return true;
  }
  return false;
}

Node* Node::add_child(std::unique_ptr<Node> child) {
  assert(child && "add_child: null child");
  assert(!child->parent_ && "add_child: the node already has a parent");
  assert(child.get() != this && !child->is_ancestor_of(this) && "add_child: would make a cycle");
  Node* c = child.get();
  c->name_ = unique_child_name(c->name_, nullptr);
  c->parent_ = this;
  children_.push_back(std::move(child));
  // A parent on its way out takes the child with it, outside the tree.
  if (tree_ && !is_leaving()) {
    tree_->structure_changed();
    c->propagate_enter(tree_);
    c->propagate_ready();
  }
  notify_children_changed();
  return c;
}

std::unique_ptr<Node> Node::remove_child(Node* child) {
  auto it = std::find_if(children_.begin(), children_.end(), [&](const auto& c) { return c.get() == child; });
  if (it == children_.end()) {
    log_warning("core", "remove_child: ", child ? child->name() : std::string("(null)"),
                " is not a child of ", path());
    return nullptr;
  }
  if (SceneTree* tree = child->tree_) {
    // Handing out a node a running hook stands on would free it under that hook.
    if (tree->stands_under_hook(child)) {
      child->queue_free();
      return nullptr;
    }
    child->leave_tree();
    // The exit hooks may have changed the child list; look the child up again.
    // Its hooks stood on it and on us, so it is still here.
    it = std::find_if(children_.begin(), children_.end(), [&](const auto& c) { return c.get() == child; });
    assert(it != children_.end() && "remove_child: the child left its parent during its own exit");
    if (it == children_.end())
      return nullptr;
  }
  std::unique_ptr<Node> owned = std::move(*it);
  children_.erase(it);
  children_shifted_ = true;
  owned->parent_ = nullptr;
  notify_children_changed();
  return owned;
}

void Node::move_child(Node* child, std::size_t to_index) {
  auto it = std::find_if(children_.begin(), children_.end(), [&](const auto& c) { return c.get() == child; });
  if (it == children_.end())
    return;
  std::unique_ptr<Node> owned = std::move(*it);
  children_.erase(it);
  to_index = std::min(to_index, children_.size());
  children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(to_index), std::move(owned));
  children_shifted_ = true;
  if (tree_)
    tree_->structure_changed();
  notify_children_changed();
}

void Node::notify_children_changed() {
  if (!tree_) {
    on_children_changed();
    return;
  }
  const SceneTree::HookFrame frame(tree_, this);
  on_children_changed();
}

void Node::queue_free() {
  if (tree_ && tree_->root() == this) {
    log_warning("core", "queue_free: the root node stays");
    return;
  }
  // Leaving already: it is freed once the exit walk is done (or handed back
  // marked when it is the top of that walk).
  if (is_leaving()) {
    queued_for_deletion_ = true;
    freed_while_leaving_ = true;
    tree_->freed_while_leaving_ = true;
    return;
  }
  if (queued_for_deletion_)
    return;
  queued_for_deletion_ = true;
  if (tree_) {
    tree_->queue_delete(this);
    return;
  }
  // Outside a tree nothing walks us; a node with a parent is removed from
  // it, a topmost node belongs to whoever holds it and is only marked.
  if (parent_)
    parent_->remove_child(this).reset();
}

Node* Node::get_node_or_null(std::string_view path) const {
  const Node* at = this;
  if (!path.empty() && path.front() == '/') {
    while (at->parent_)
      at = at->parent_;
    path.remove_prefix(1);
    // The first element names the topmost node itself.
    const auto slash = path.find('/');
    const std::string_view first = path.substr(0, slash);
    if (first != at->name_)
      return nullptr;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  while (!path.empty()) {
    const auto slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    if (part.empty() || part == ".")
      continue;
    if (part == "..") {
      at = at->parent_;
    } else {
      const Node* next = nullptr;
      for (const auto& c : at->children_) {
        if (c->name_ == part) {
          next = c.get();
          break;
        }
      }
      at = next;
    }
    if (!at)
      return nullptr;
  }
  return const_cast<Node*>(at);
}

// Out of line, so that a lookup that finds its node pays nothing for the line.
[[gnu::cold, gnu::noinline]] static void warn_not_found(std::string_view path, const Node& from) {
  log_warning("core", "Node not found: \"", std::string(path), "\" (relative to ", from.path(), ")");
}

Node* Node::get_node(std::string_view path) const {
  Node* n = get_node_or_null(path);
  if (!n)
    warn_not_found(path, *this);
  return n;
}

Node* Node::find_node(std::string_view name, bool recursive) const {
  // Depth first: a child, then everything under it, then the next child.
  for (const auto& c : children_) {
    if (c->name_ == name)
      return c.get();
    if (!recursive)
      continue;
    if (Node* found = c->find_node(name, true))
      return found;
  }
  return nullptr;
}

bool Node::can_process() const {
  if (!tree_)
    return false;
  if (!tree_->paused())
    return true;
  for (const Node* n = this; n; n = n->parent_) {
    if (n->process_mode_ == ProcessMode::Always)
      return true;
    if (n->process_mode_ == ProcessMode::Pausable)
      return false;
  }
  return false;
}

void Node::propagate_enter(SceneTree* tree) {
  tree_ = tree;
  // Freed while outside any tree: the tree it enters finishes the job.
  if (queued_for_deletion_)
    tree->queue_delete(this);
  {
    const SceneTree::HookFrame frame(tree, this);
    on_enter_tree();
    tree_entered.emit();
  }
  // Parent first, then the children in order. A hook may add, remove or move
  // children, so go over the list again until every one of them is in.
  for (bool again = true; again;) {
    again = false;
    for (std::size_t i = 0; i < children_.size(); ++i) {
      if (!children_[i]->tree_) {
        children_[i]->propagate_enter(tree);
        again = true;
      }
    }
  }
}

void Node::propagate_ready() {
  // Children are ready before their parent, as a parent's ready may use them.
  // A child that was ready before may hold new children that are not. A hook
  // that removes or moves a child shifts the list under the loop: go over it
  // again then. (Children added meanwhile are ready as they come.)
  do {
    children_shifted_ = false;
    for (std::size_t i = 0; i < children_.size(); ++i) {
      if (children_[i]->tree_)
        children_[i]->propagate_ready();
    }
  } while (children_shifted_);
  if (!tree_ || ready_)
    return;
  ready_ = true;
  const SceneTree::HookFrame frame(tree_, this);
  on_ready();
  ready_signal.emit();
}

bool Node::is_leaving() const {
  if (!tree_ || tree_->exit_walks_ == 0)
    return false;
  for (const Node* n = this; n; n = n->parent_) {
    if (n->exiting_)
      return true;
  }
  return false;
}

void Node::leave_tree() {
  SceneTree* tree = tree_;
  ++tree->exit_walks_;
  tree->settle();
  propagate_exit();
  // Nothing under this node is held any more: free what was freed on the way out.
  if (tree->freed_while_leaving_)
    free_marked_below();
  if (--tree->exit_walks_ == 0)
    tree->freed_while_leaving_ = false;
  tree->settle();
}

void Node::free_marked_below() {
  for (std::size_t i = children_.size(); i-- > 0;) {
    if (i >= children_.size())
      continue;
    Node* c = children_[i].get();
    if (c->queued_for_deletion_) {
      remove_child(c).reset();
    } else {
      c->free_marked_below();
    }
  }
}

void Node::propagate_exit() {
  exiting_ = true;
  // Children first, last child first. A hook may remove or move children, so
  // go over the list again until none of them is left inside the tree.
  for (bool again = true; again;) {
    again = false;
    for (std::size_t i = children_.size(); i-- > 0;) {
      if (i < children_.size() && children_[i]->tree_) {
        children_[i]->propagate_exit();
        again = true;
      }
    }
  }
  {
    const SceneTree::HookFrame frame(tree_, this);
    tree_exiting.emit();
    on_exit_tree();
  }
  tree_->structure_changed();
  tree_->node_removed(this);
  tree_ = nullptr;
  // Out of the tree it is off the deletion queue too: whoever took it owns it
  // again, unless it was freed while it left.
  queued_for_deletion_ = freed_while_leaving_;
  freed_while_leaving_ = false;
  exiting_ = false;
  // ready stays set: a node that enters again does not run on_ready twice.
}

}  // namespace engine

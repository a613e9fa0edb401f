#include "engine/scene/node_3d.h"

#include <array>
#include <type_traits>
#include <typeinfo>
#include <utility>

namespace engine {

namespace {

// The node as a Node3D, or null. A pose written back by the physics tells
// every shape and mesh under the body, so this runs thousands of times a
// tick: the answer depends on the node's type alone, and the few types met
// lately are remembered (per thread: scenes are also built off the main one).
template <typename N, typename Out = std::conditional_t<std::is_const_v<N>, const Node3D*, Node3D*>>
Out as_node_3d(N* n) {
  struct Seen {
    const std::type_info* type = nullptr;
    bool is_3d = false;
  };
  thread_local std::array<Seen, 8> seen{};
  thread_local std::size_t next = 0;
  if (!n)
    return nullptr;
  const std::type_info* type = &typeid(*n);
  for (const Seen& s : seen) {
    if (s.type == type)
      return s.is_3d ? static_cast<Out>(n) : nullptr;
  }
  auto* cast = dynamic_cast<Out>(n);
  seen[next] = {type, cast != nullptr};
  next = (next + 1) % seen.size();
  return cast;
}

}  // namespace

Node3D::Node3D(std::string name) : Node(std::move(name)) {}

// ---- hook

void Node3D::transform_changed(bool notify_self) {
  if (notify_self)
    on_transform_changed();
  notify_transform_descendants(this);
}

void Node3D::notify_transform_descendants(Node* n) {
  if (auto* n3 = as_node_3d(n))
    n3->notify_children_of_move();
  else
    notify_children_from(n, 0);
}

void Node3D::notify_children_from(Node* n, std::size_t first) {
  // Index loop over the live list: a hook may add or remove children.
  for (std::size_t i = first; i < n->child_count(); ++i) {
    Node* c = n->child(i);
    if (auto* c3 = as_node_3d(c)) {
      // A top-level node's frame is its own: nothing under it moved.
      if (c3->top_level_)
        continue;
      if (c3->hears_ancestor_moves_)
        c3->on_transform_changed();
    }
    notify_transform_descendants(c);
  }
}

void Node3D::notify_children_of_move() {
  // A body written back by the physics has hundreds of shapes that hear
  // nothing of it: the list of the others saves touching every one each tick.
  if (!visits_known_ || visits_children_ != child_count()) {
    visits_.clear();
    for (std::size_t i = 0; i < child_count(); ++i) {
      Node* c = child(i);
      const Node3D* c3 = as_node_3d(c);
      if (c3 && c->child_count() == 0 && (c3->top_level_ || !c3->hears_ancestor_moves_))
        continue;
      visits_.push_back(static_cast<std::uint32_t>(i));
    }
    visits_known_ = true;
    visits_children_ = child_count();
  }
  const std::uint64_t made = visits_made_;
  for (std::size_t k = 0; k < visits_.size(); ++k) {
    const std::size_t i = visits_[k];
    Node* c = child(i);
    if (auto* c3 = as_node_3d(c)) {
      if (!c3->top_level_) {
        if (c3->hears_ancestor_moves_)
          c3->on_transform_changed();
        notify_transform_descendants(c);
      }
    } else {
      notify_transform_descendants(c);
    }
    // A hook changed the children or what they hear: the rest goes over the
    // live list, as if every child had been visited.
    if (visits_made_ != made) {
      notify_children_from(this, i + 1);
      return;
    }
  }
}

void Node3D::forget_visits() {
  visits_known_ = false;
  ++visits_made_;
}

void Node3D::on_children_changed() {
  forget_visits();
  // Whether this node has children decides whether its parent visits it.
  if (Node3D* p = as_node_3d(parent()))
    p->forget_visits();
}

void Node3D::hear_only_own_place() {
  hears_ancestor_moves_ = false;
  if (Node3D* p = as_node_3d(parent()))
    p->forget_visits();
}

// ---- local

void Node3D::set_transform(const Transform& t) {
  local_ = t;
  transform_changed(true);
}

void Node3D::set_transform_silent(const Transform& t) {
  local_ = t;
  transform_changed(false);
}

void Node3D::set_position(Vec3 p) {
  local_.origin = p;
  transform_changed(true);
}

void Node3D::set_rotation(Vec3 euler) {
  local_.basis = Basis::from_euler(euler).scaled_local(local_.basis.get_scale());
  transform_changed(true);
}

void Node3D::set_scale(Vec3 s) {
  local_.basis = local_.basis.orthonormalized().scaled_local(s);
  transform_changed(true);
}

// ---- global

Node3D* Node3D::parent_node_3d() const {
  for (Node* n = parent(); n; n = n->parent()) {
    if (auto* n3 = as_node_3d(n))
      return n3;
  }
  return nullptr;
}

Transform Node3D::parent_global_transform() const {
  if (top_level_)
    return Transform();
  const Node3D* p = parent_node_3d();
  return p ? p->global_transform() : Transform();
}

Transform Node3D::global_transform() const {
  // Compose upward; stops at the first top-level node or at the root.
  Transform g = local_;
  const Node3D* n = this;
  while (!n->top_level_) {
    n = n->parent_node_3d();
    if (!n)
      break;
    g = n->local_ * g;
  }
  return g;
}

Transform Node3D::local_from_global(const Transform& global) const {
  return top_level_ ? global : parent_global_transform().affine_inverse() * global;
}

void Node3D::set_global_transform(const Transform& t) {
  local_ = local_from_global(t);
  transform_changed(true);
}

void Node3D::set_global_transform_silent(const Transform& t) {
  local_ = local_from_global(t);
  transform_changed(false);
}

void Node3D::set_global_position(Vec3 p) {
  Transform g = global_transform();
  g.origin = p;
  set_global_transform(g);
}

// ---- operations

void Node3D::rotate(Vec3 axis, double radians) {
  set_transform(local_.rotated(axis, radians));
}

void Node3D::rotate_object_local(Vec3 axis, double radians) {
  set_transform(local_.rotated_local(axis, radians));
}

void Node3D::global_rotate(Vec3 axis, double radians) {
  set_global_transform(global_transform().rotated(axis, radians));
}

void Node3D::translate(Vec3 offset) {
  set_transform(local_.translated_local(offset));
}

void Node3D::global_translate(Vec3 offset) {
  set_global_transform(global_transform().translated(offset));
}

void Node3D::look_at(Vec3 target, Vec3 up) {
  set_global_transform(global_transform().looking_at(target, up));
}

void Node3D::look_at_from_position(Vec3 global_position, Vec3 target, Vec3 up) {
  Transform g = global_transform();
  g.origin = global_position;
  set_global_transform(g.looking_at(target, up));
}

Vec3 Node3D::converted_position() const {
  // G(B·t + t) = (G·L)(t): the global transform applied to the own position.
  return global_transform().xform(local_.origin);
}

// ---- top level

void Node3D::set_as_top_level(bool on) {
  if (on == top_level_)
    return;
  const Transform g = global_transform();
  top_level_ = on;
  local_ = local_from_global(g);
  if (Node3D* p = as_node_3d(parent()))
    p->forget_visits();
}

// ---- visibility

void Node3D::set_visible(bool on) {
  if (on == visible_)
    return;
  visible_ = on;
  on_visibility_changed();
  notify_visibility_descendants(this);
}

void Node3D::notify_visibility_descendants(Node* n) {
  for (std::size_t i = 0; i < n->child_count(); ++i) {
    Node* c = n->child(i);
    if (auto* c3 = as_node_3d(c))
      c3->on_visibility_changed();
    notify_visibility_descendants(c);
  }
}

bool Node3D::is_visible_in_tree() const {
  for (const Node* n = this; n; n = n->parent()) {
    if (auto* n3 = as_node_3d(n); n3 && !n3->visible_)
      return false;
  }
  return true;
}

}  // namespace engine

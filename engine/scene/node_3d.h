// Node3D: a node with a place in 3D space. It holds its local transform
// (relative to the nearest Node3D ancestor; plain Node ancestors count as the
// identity) and computes its global transform on demand by walking up, so a
// get or set never allocates and is never stale after reparenting.
//
// Geometry (shared/design.md, "Transforms"): rotate() turns in the parent's
// frame about the node's own origin, translate() moves along the node's own
// axes, look_at() points −z at a global target.
//
// Transform hook: on_transform_changed() runs on a node whenever its global
// transform is changed through this API — set on the node itself or on any
// Node3D ancestor (the change propagates through plain Nodes to every
// descendant Node3D except top-level ones and their subtrees, and except
// nodes that hear only of their own place). Entering or leaving a parent
// does not fire it: override on_enter_tree for that.
// Physics bodies override the hook to move their Bullet body at once, and
// write the simulated pose back with set_global_transform_silent(), which
// skips the node's own hook (descendants still hear of it).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/node.h"
#include "engine/math/transform.h"

namespace engine {

class Node3D : public Node {
 public:
  explicit Node3D(std::string name = "Node3D");
  ~Node3D() override = default;

  // ---- local transform (relative to the parent frame)
  const Transform& transform() const { return local_; }
  void set_transform(const Transform& t);
  Vec3 position() const { return local_.origin; }
  void set_position(Vec3 p);
  // Euler YXZ (radians) of the local basis, scale removed.
  Vec3 rotation() const { return local_.basis.get_euler(); }
  // Replaces the rotation; the origin and the scale stay.
  void set_rotation(Vec3 euler);
  Vec3 scale() const { return local_.basis.get_scale(); }
  void set_scale(Vec3 s);

  // ---- global transform
  Transform global_transform() const;
  void set_global_transform(const Transform& t);
  Vec3 global_position() const { return global_transform().origin; }
  void set_global_position(Vec3 p);
  // The global transform of the parent frame: the nearest Node3D ancestor's,
  // or the identity for a top-level node or one without a Node3D ancestor.
  Transform parent_global_transform() const;
  // Nearest Node3D ancestor (skipping plain Nodes), or null.
  Node3D* parent_node_3d() const;

  // ---- geometric operations
  // Turn in the parent's frame through the own origin: basis = R · basis.
  void rotate(Vec3 axis, double radians);
  void rotate_x(double radians) { rotate(Vec3(1, 0, 0), radians); }
  void rotate_y(double radians) { rotate(Vec3(0, 1, 0), radians); }
  void rotate_z(double radians) { rotate(Vec3(0, 0, 1), radians); }
  // Turn about an own axis: basis = basis · R.
  void rotate_object_local(Vec3 axis, double radians);
  // Turn in the world frame about the node's global origin.
  void global_rotate(Vec3 axis, double radians);
  // Move along the own axes: origin += basis · offset.
  void translate(Vec3 offset);
  // Move by a world-space offset.
  void global_translate(Vec3 offset);
  // Point −z at a global target with the given up; position and scale stay.
  void look_at(Vec3 target, Vec3 up = Vec3(0, 1, 0));
  void look_at_from_position(Vec3 global_position, Vec3 target, Vec3 up = Vec3(0, 1, 0));

  // The own position passed once more through the local-to-global conversion:
  // G(B·t + t) for local (B, t) under parent global G. See converted_position().
  Vec3 converted_position() const;
  // A point in this node's frame to world coordinates, and back.
  Vec3 to_global(Vec3 local_point) const { return global_transform().xform(local_point); }
  Vec3 to_local(Vec3 global_point) const { return global_transform().xform_inv(global_point); }

  // ---- top level: the local transform IS the global one; parents are ignored.
  // Switching keeps the current global transform (the hook does not fire).
  void set_as_top_level(bool on);
  bool is_set_as_top_level() const { return top_level_; }

  // ---- visibility: a node is visible in the tree when it and every Node3D
  // ancestor are visible (plain Nodes do not hide anything).
  bool visible() const { return visible_; }
  void set_visible(bool on);
  void show() { set_visible(true); }
  void hide() { set_visible(false); }
  bool is_visible_in_tree() const;

 protected:
  // This node's global transform was changed (see the header comment).
  virtual void on_transform_changed() {}
  // visible() changed on this node or on a Node3D ancestor.
  virtual void on_visibility_changed() {}

  // A node whose hook cares only about its own local place (a collision
  // shape in its body) hears nothing of its ancestors' moves: a pose the
  // physics writes back to a body then passes over its shapes.
  void hear_only_own_place();

  // A child was added or removed. A Node3D that overrides this calls it too:
  // the walk that tells descendants of a move keeps a list of the children
  // it must visit.
  void on_children_changed() override;

  // Set the pose without firing this node's own on_transform_changed (for a
  // physics body taking its pose from the simulation). Descendants' hooks
  // still fire, as their global transforms did change.
  void set_transform_silent(const Transform& t);
  void set_global_transform_silent(const Transform& t);

 private:
  // The local transform that puts this node at a global one.
  Transform local_from_global(const Transform& global) const;
  void transform_changed(bool notify_self);
  static void notify_transform_descendants(Node* n);
  // Tells the children of n from index `first` on, over the live list.
  static void notify_children_from(Node* n, std::size_t first);
  // The children a move must visit, in order, by index: all but the childless
  // Node3Ds that hear nothing of it (hearing only their own place, or top
  // level). Made again after any change of the children, of their own
  // children or of what they hear.
  void notify_children_of_move();
  void forget_visits();
  static void notify_visibility_descendants(Node* n);

  Transform local_;
  bool top_level_ = false;
  bool hears_ancestor_moves_ = true;
  bool visible_ = true;
  bool visits_known_ = false;
  std::uint64_t visits_made_ = 0;    // bumped whenever the list is forgotten
  std::size_t visits_children_ = 0;  // the child count it was made for
  std::vector<std::uint32_t> visits_;
};

}  // namespace engine

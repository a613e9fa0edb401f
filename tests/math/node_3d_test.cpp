// Node3D: local and global transforms, the geometric operations, top level,
// visibility and the transform hook.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

#include "engine/core/scene_tree.h"
#include "engine/scene/node_3d.h"
#include "tests/support/near.h"

namespace engine {
namespace {

Basis rot(Vec3 axis, double a) {
  return Basis::from_axis_angle(axis, a);
}

// Counts its transform hooks; can write a pose without the hook.
class Probe : public Node3D {
 public:
  using Node3D::Node3D;
  int changes = 0;
  int visibility_changes = 0;
  void simulate(const Transform& t) { set_global_transform_silent(t); }

 protected:
  void on_transform_changed() override { ++changes; }
  void on_visibility_changed() override { ++visibility_changes; }
};

TEST(Node3D, PositionAndRotation) {
  Node3D n;
  n.set_position(Vec3(1, 2, 3));
  n.set_rotation(Vec3(0.3, -0.5, 1.0));
  EXPECT_TRUE(near(n.position(), Vec3(1, 2, 3)));
  EXPECT_TRUE(near(n.rotation(), Vec3(0.3, -0.5, 1.0)));
  EXPECT_TRUE(n.transform().basis.is_equal_approx(Basis::from_euler(Vec3(0.3, -0.5, 1.0))));
  n.set_scale(Vec3(2, 2, 2));
  n.set_rotation(Vec3(0, 1, 0));
  EXPECT_TRUE(near(n.scale(), Vec3(2, 2, 2)));
  EXPECT_TRUE(near(n.rotation(), Vec3(0, 1, 0)));
  EXPECT_TRUE(near(n.position(), Vec3(1, 2, 3)));
}

TEST(Node3D, RotateKeepsOriginAndTurnsInParentFrame) {
  Node3D parent;
  parent.set_transform(Transform(rot(Vec3(0, 0, 1), 0.7), Vec3(5, 0, 0)));
  auto* n = parent.make_child<Node3D>("n");
  n->set_transform(Transform(rot(Vec3(1, 0, 0), kPi / 2), Vec3(1, 2, 3)));
  n->rotate(Vec3(0, 1, 0), kPi / 2);
  EXPECT_TRUE(near(n->position(), Vec3(1, 2, 3)));
  // Parent frame: R · basis, so the own x axis goes to the parent's −z.
  EXPECT_TRUE(
      n->transform().basis.is_equal_approx(rot(Vec3(0, 1, 0), kPi / 2) * rot(Vec3(1, 0, 0), kPi / 2)));
  EXPECT_TRUE(near(n->transform().basis.x(), Vec3(0, 0, -1)));
  // The global position did not move either.
  EXPECT_TRUE(near(n->global_position(), parent.transform().xform(Vec3(1, 2, 3))));
}

TEST(Node3D, TranslateMovesAlongOwnAxes) {
  Node3D n;
  n.set_transform(Transform(rot(Vec3(0, 1, 0), kPi / 2), Vec3(1, 0, 0)));
  n.translate(Vec3(0, 0, -1));  // own −z is world −x
  EXPECT_TRUE(near(n.position(), Vec3(0, 0, 0)));
  n.translate(Vec3(0, 3, 0));
  EXPECT_TRUE(near(n.position(), Vec3(0, 3, 0)));
  n.global_translate(Vec3(1, 0, 0));
  EXPECT_TRUE(near(n.position(), Vec3(1, 3, 0)));
}

TEST(Node3D, LookAtPointsMinusZAtAGlobalTarget) {
  Node3D parent;
  parent.set_transform(Transform(Basis::from_euler(Vec3(0.4, 1.3, -0.2)), Vec3(-2, 1, 4)));
  auto* n = parent.make_child<Node3D>("n");
  n->set_position(Vec3(1, 2, 3));
  const Vec3 before = n->global_position();
  const Vec3 target(4, -1, 7);
  n->look_at(target, Vec3(0, 1, 0));
  const Transform g = n->global_transform();
  EXPECT_TRUE(near(g.origin, before));
  EXPECT_TRUE(near(-g.basis.z(), glm::normalize(target - before)));
  EXPECT_GT(glm::dot(g.basis.y(), Vec3(0, 1, 0)), 0.0);
  EXPECT_NEAR(g.basis.x().y, 0.0, 1e-9);

  n->look_at_from_position(Vec3(0, 10, 0), Vec3(0), Vec3(0, 0, -1));
  EXPECT_TRUE(near(n->global_position(), Vec3(0, 10, 0)));
  EXPECT_TRUE(near(n->global_transform().basis.z(), Vec3(0, 1, 0)));
}

TEST(Node3D, GlobalThroughAPlainNode) {
  Node3D a("a");
  a.set_transform(Transform(rot(Vec3(0, 1, 0), kPi / 2), Vec3(10, 0, 0)));
  Node* plain = a.make_child<Node>("plain");
  auto* c = plain->make_child<Node3D>("c");
  c->set_transform(Transform(rot(Vec3(0, 0, 1), kPi / 2), Vec3(1, 0, 0)));

  EXPECT_EQ(c->parent_node_3d(), &a);
  EXPECT_TRUE(c->global_transform().is_equal_approx(a.transform() * c->transform()));
  EXPECT_TRUE(near(c->global_position(), Vec3(10, 0, -1)));
  // The converted position of the math example, through the node API.
  EXPECT_TRUE(near(c->converted_position(), Vec3(10, 1, -1)));
  EXPECT_TRUE(near(c->converted_position(), converted_position(a.global_transform(), c->transform())));

  // Setting the global transform writes the matching local one.
  const Transform want(Basis::from_euler(Vec3(0.1, 0.2, 0.3)), Vec3(3, 4, 5));
  c->set_global_transform(want);
  EXPECT_TRUE(c->global_transform().is_equal_approx(want, 1e-12));
  EXPECT_TRUE(c->transform().is_equal_approx(a.transform().affine_inverse() * want, 1e-12));
  c->set_global_position(Vec3(0, 0, 0));
  EXPECT_TRUE(near(c->global_position(), Vec3(0)));
  EXPECT_TRUE(near(c->to_global(c->to_local(Vec3(1, 2, 3))), Vec3(1, 2, 3)));
}

TEST(Node3D, TopLevelIgnoresParents) {
  Node3D a("a");
  a.set_transform(Transform(rot(Vec3(1, 0, 0), 0.5), Vec3(0, 5, 0)));
  auto* c = a.make_child<Node3D>("c");
  c->set_position(Vec3(1, 0, 0));
  auto* g = c->make_child<Node3D>("g");
  g->set_position(Vec3(0, 0, 2));
  const Transform c_global = c->global_transform();

  c->set_as_top_level(true);
  EXPECT_TRUE(c->is_set_as_top_level());
  // Switching keeps the global pose; from now on local is global.
  EXPECT_TRUE(c->global_transform().is_equal_approx(c_global, 1e-12));
  EXPECT_TRUE(c->transform().is_equal_approx(c_global, 1e-12));
  a.set_position(Vec3(100, 0, 0));
  EXPECT_TRUE(c->global_transform().is_equal_approx(c_global, 1e-12));
  EXPECT_TRUE(near(g->global_position(), c_global.xform(Vec3(0, 0, 2))));
  c->set_global_transform(Transform(Vec3(7, 7, 7)));
  EXPECT_TRUE(near(c->position(), Vec3(7, 7, 7)));
  EXPECT_TRUE(near(c->converted_position(), Vec3(14, 14, 14)));

  c->set_as_top_level(false);
  EXPECT_TRUE(near(c->global_position(), Vec3(7, 7, 7)));
  EXPECT_TRUE(
      c->transform().is_equal_approx(a.transform().affine_inverse() * Transform(Vec3(7, 7, 7)), 1e-12));
}

TEST(Node3D, TransformHookReachesDescendants) {
  Probe root("root");
  Node* plain = root.make_child<Node>("plain");
  auto* child = plain->make_child<Probe>("child");
  auto* grandchild = child->make_child<Probe>("grandchild");
  auto* top = root.make_child<Probe>("top");
  top->set_as_top_level(true);
  auto* under_top = top->make_child<Probe>("under_top");

  root.set_position(Vec3(1, 0, 0));
  EXPECT_EQ(root.changes, 1);
  EXPECT_EQ(child->changes, 1);
  EXPECT_EQ(grandchild->changes, 1);
  EXPECT_EQ(top->changes, 0);
  EXPECT_EQ(under_top->changes, 0);

  root.rotate(Vec3(0, 1, 0), 0.3);
  root.translate(Vec3(0, 1, 0));
  root.look_at(Vec3(0, 0, -10));
  EXPECT_EQ(grandchild->changes, 4);

  child->set_global_transform(Transform(Vec3(0, 1, 0)));
  EXPECT_EQ(root.changes, 4);
  EXPECT_EQ(child->changes, 5);
  EXPECT_EQ(grandchild->changes, 5);

  top->set_position(Vec3(3, 0, 0));
  EXPECT_EQ(top->changes, 1);
  EXPECT_EQ(under_top->changes, 1);

  // The simulation's write-back skips the node's own hook only.
  child->simulate(Transform(Vec3(0, 2, 0)));
  EXPECT_EQ(child->changes, 5);
  EXPECT_EQ(grandchild->changes, 6);
  EXPECT_TRUE(near(child->global_position(), Vec3(0, 2, 0)));
}

// A move passes over childless nodes that hear only their own place, and
// must still reach whatever they, or the other children, become after the
// first move has seen them.
TEST(Node3D, MoveReachesWhatChildrenBecomeLater) {
  struct Deaf : Probe {
    explicit Deaf(std::string name) : Probe(std::move(name)) { hear_only_own_place(); }
  };
  // Adds a hearing sibling behind itself the first time it hears of a move.
  struct Spawner : Probe {
    using Probe::Probe;
    Probe* spawned = nullptr;
    void on_transform_changed() override {
      ++changes;
      if (!spawned)
        spawned = parent()->make_child<Probe>("spawned");
    }
  };
  Probe root("root");
  auto* deaf = root.make_child<Deaf>("deaf");
  auto* top = root.make_child<Probe>("top");
  top->set_as_top_level(true);
  root.set_position(Vec3(1, 0, 0));
  EXPECT_EQ(deaf->changes, 0);
  EXPECT_EQ(top->changes, 0);

  auto* under_deaf = deaf->make_child<Probe>("under_deaf");
  top->set_as_top_level(false);
  root.set_position(Vec3(2, 0, 0));
  EXPECT_EQ(deaf->changes, 0);
  EXPECT_EQ(under_deaf->changes, 1);
  EXPECT_EQ(top->changes, 1);

  // A child added by a hook during the walk hears of the same move.
  auto* spawner = root.make_child<Spawner>("spawner");
  root.set_position(Vec3(3, 0, 0));
  ASSERT_NE(spawner->spawned, nullptr);
  EXPECT_EQ(spawner->spawned->changes, 1);
  EXPECT_EQ(under_deaf->changes, 2);

  // Gone again, it hears nothing; the rest still do.
  std::unique_ptr<Node> taken = root.remove_child(spawner->spawned);
  root.set_position(Vec3(4, 0, 0));
  EXPECT_EQ(static_cast<Probe*>(taken.get())->changes, 1);
  EXPECT_EQ(top->changes, 3);
}

TEST(Node3D, HookSeesTheNewGlobalTransform) {
  struct Watcher : Node3D {
    Vec3 seen{-1};
    void on_transform_changed() override { seen = global_position(); }
  };
  Node3D root;
  auto* w = root.make_child<Watcher>();
  w->set_position(Vec3(0, 0, 1));
  root.set_position(Vec3(5, 0, 0));
  EXPECT_TRUE(near(w->seen, Vec3(5, 0, 1)));
}

TEST(Node3D, VisibleInTree) {
  Probe a("a");
  Node* plain = a.make_child<Node>("plain");
  auto* c = plain->make_child<Probe>("c");
  EXPECT_TRUE(c->is_visible_in_tree());
  a.hide();
  EXPECT_FALSE(a.visible());
  EXPECT_TRUE(c->visible());
  EXPECT_FALSE(c->is_visible_in_tree());
  EXPECT_EQ(c->visibility_changes, 1);
  a.hide();  // no change, no hook
  EXPECT_EQ(c->visibility_changes, 1);
  a.show();
  EXPECT_TRUE(c->is_visible_in_tree());
  c->set_visible(false);
  EXPECT_FALSE(c->is_visible_in_tree());
}

TEST(Node3D, InsideASceneTree) {
  SceneTree tree;
  auto* world = tree.root()->make_child<Node3D>("universe");
  world->set_position(Vec3(0, 1, 0));
  auto* n = world->make_child<Node3D>("earth");
  n->set_position(Vec3(0, 0, 2));
  // The root is a plain Node: identity.
  EXPECT_TRUE(near(n->global_position(), Vec3(0, 1, 2)));
  EXPECT_EQ(tree.root()->get_node_as<Node3D>("universe/earth"), n);
  // Reparenting is never stale: globals are computed on demand.
  auto owned = world->remove_child(n);
  EXPECT_TRUE(near(static_cast<Node3D*>(owned.get())->global_position(), Vec3(0, 0, 2)));
}

}  // namespace
}  // namespace engine

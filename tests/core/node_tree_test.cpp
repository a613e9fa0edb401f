// The node tree: sibling names, paths and lookups, membership hooks and their
// order, freeing, and changes to the tree made while the tree walks it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/node.h"
#include "engine/core/print.h"
#include "engine/core/scene_tree.h"
#include "tests/core/recorder.h"

namespace engine {
namespace {

using testing::Log;
using testing::Recorder;

// Lists the children in child order, so one comparison checks both the names and the positions.
std::vector<std::string> names_of(const Node* parent) {
  std::vector<std::string> out;
  for (Node* c : parent->children())
    out.push_back(c->name());
  return out;
}

TEST(NodeNames, ClashesAmongSiblingsGetNumberedSuffixes) {
  Node parent("p");
  for (const char* n : {"a", "a", "a", "b", "a2", ""})
    parent.make_child<Node>(n);
  // The suffix counts up from 2 until the name is free: the second "a" becomes "a2", and the third
  // finds that taken and becomes "a3". It is appended to the whole requested name, digits
  // included, so the later "a2" becomes "a22" and not "a4".
  EXPECT_EQ(names_of(&parent), (std::vector<std::string>{"a", "a2", "a3", "b", "a22", "Node"}));

  // Renaming keeps the rule; a node may keep its own name.
  Node* b = parent.child(3);
  // "a", "a2" and "a3" belong to siblings by now, so the first free name is "a4".
  b->set_name("a");
  EXPECT_EQ(b->name(), "a4");
  // The node's own name must not count as a clash here, or setting it again would give it another
  // suffix.
  b->set_name("a4");
  EXPECT_EQ(b->name(), "a4");
  // "b" is free again because the node that held it is now "a4".
  parent.child(0)->set_name("b");
  EXPECT_EQ(parent.child(0)->name(), "b");

  // The same name under another parent is no clash.
  Node* other = parent.make_child<Node>("q");
  EXPECT_EQ(other->make_child<Node>("a")->name(), "a");
}

// A slash separates the steps of a path, so a name holding one could not be looked up. Both ways
// of naming a node are tried, on creation and through set_name, and each replacement prints one
// warning.
TEST(NodeNames, SlashInANameIsReplacedSoPathsStillWork) {
  PrintCapture out;
  Node parent("p");
  Node* c = parent.make_child<Node>("left/right");
  EXPECT_EQ(c->name(), "left_right");
  EXPECT_EQ(parent.get_node_or_null("left_right"), c);
  c->set_name("a/b");
  EXPECT_EQ(c->name(), "a_b");
  EXPECT_EQ(out.lines(), (std::vector<std::string>{
                             "[core] warning: Node name \"left/right\" holds '/': renamed to \"left_right\"",
                             "[core] warning: Node name \"a/b\" holds '/': renamed to \"a_b\""}));
}

// A path starts at the topmost node and includes that node's own name. This holds for the tree's
// root and for a loose node that was never added to a tree.
TEST(NodePaths, AbsoluteInsideATreeAndFromTheTopmostNodeOutside) {
  SceneTree tree;
  Node* a = tree.root()->make_child<Node>("universe");
  Node* b = a->make_child<Node>("earth");
  Node* c = b->make_child<Node>("camera_target");
  EXPECT_EQ(tree.root()->path(), "/root");
  EXPECT_EQ(c->path(), "/root/universe/earth/camera_target");

  Node loose("loose");
  EXPECT_EQ(loose.make_child<Node>("x")->path(), "/loose/x");
}

// Builds root{a{b, c{d}}} afresh for each test. The tree owns the nodes, so the raw pointers are
// good only as long as nothing frees them.
class NodeLookup : public ::testing::Test {
 protected:
  void SetUp() override {
    a = tree.root()->make_child<Node>("a");
    b = a->make_child<Node>("b");
    c = a->make_child<Node>("c");
    d = c->make_child<Node>("d");
  }
  SceneTree tree;
  Node *a, *b, *c, *d;
};

TEST_F(NodeLookup, RelativeAbsoluteAndParentPaths) {
  struct Case {
    const Node* from;
    const char* path;
    const Node* expected;
  };
  // Each step moves from the node reached so far: from b, "../c/d" goes up to a, down to c, then
  // to d. A "." step and a trailing slash change nothing. A leading slash starts at the top, where
  // the first step must match the root's own name, so "/other/a" finds nothing. Climbing above the
  // root also gives null, as "../../.." does from b. A plain name matches direct children only,
  // which is why a does not find "d".
  const Case cases[] = {
      {b, ".", b},
      {b, "..", a},
      {b, "../c", c},
      {b, "../c/d", d},
      {b, "../../a/b", b},
      {b, "/root", tree.root()},
      {b, "/root/a/c/d", d},
      {d, "../../b", b},
      {a, "c/d/", d},
      {a, "./c/./d", d},
      {d, "/root/a", a},
      // Nothing there.
      {b, "missing", nullptr},
      {b, "../c/x", nullptr},
      {b, "/other/a", nullptr},
      {b, "../../..", nullptr},
      {b, "/", nullptr},
      {a, "d", nullptr},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(k.from->get_node_or_null(k.path), k.expected) << k.from->path() << " -> " << k.path;
    EXPECT_EQ(k.from->has_node(k.path), k.expected != nullptr) << k.path;
  }
}

TEST_F(NodeLookup, GetNodeNamesTheMissingPathOnceAndTheOthersStaySilent) {
  PrintCapture out;
  EXPECT_EQ(b->get_node("../c"), c);
  EXPECT_EQ(b->get_node_or_null("missing"), nullptr);
  EXPECT_TRUE(out.lines().empty());
  EXPECT_EQ(b->get_node("missing/x"), nullptr);
  // This has to stop the test on failure, because the next line reads the first captured line.
  ASSERT_EQ(out.lines().size(), 1u);
  EXPECT_EQ(out.lines()[0], "[core] warning: Node not found: \"missing/x\" (relative to /root/a/b)");
}

// With false as the second argument the search stays among direct children. So a finds the "t"
// under b by default but its own child "t" with false, and the root no longer finds d, which sits
// two levels further down.
TEST_F(NodeLookup, FindNodeSearchesDepthFirstInChildOrder) {
  // a{b{t}, c{d}, t}: the one under b comes first depth first.
  Node* deep = b->make_child<Node>("t");
  Node* shallow = a->make_child<Node>("t");
  EXPECT_EQ(a->find_node("t"), deep);
  EXPECT_EQ(a->find_node("t", false), shallow);
  EXPECT_EQ(tree.root()->find_node("d"), d);
  EXPECT_EQ(tree.root()->find_node("d", false), nullptr);
  EXPECT_EQ(a->find_node("a"), nullptr) << "a node is not its own descendant";
  EXPECT_EQ(a->find_node("zzz"), nullptr);
}

// The index is the position the child has once the move is done: a moved to 2 in {a, b, c} gives
// {b, c, a}. An index past the end, such as 99, means the last place. A node without a parent
// reports -1.
TEST(NodeHierarchy, MoveChildReordersAndClampsTheIndex) {
  Node p("p");
  for (const char* n : {"a", "b", "c"})
    p.make_child<Node>(n);
  Node* a = p.child(0);
  p.move_child(a, 2);
  EXPECT_EQ(names_of(&p), (std::vector<std::string>{"b", "c", "a"}));
  EXPECT_EQ(a->index(), 2);
  p.move_child(a, 0);
  EXPECT_EQ(names_of(&p), (std::vector<std::string>{"a", "b", "c"}));
  p.move_child(p.child(1), 99);
  EXPECT_EQ(names_of(&p), (std::vector<std::string>{"a", "c", "b"}));
  EXPECT_EQ(Node("x").index(), -1);
}

TEST(NodeHierarchy, RemoveChildHandsOwnershipBackAndRefusesStrangers) {
  PrintCapture out;
  SceneTree tree;
  Node* a = tree.root()->make_child<Node>("a");
  Node* g = a->make_child<Node>("g");
  // The returned pointer now owns a and the g below it. Both stay alive outside the tree, so the
  // raw pointers can still be used in the checks that follow.
  std::unique_ptr<Node> owned = tree.root()->remove_child(a);
  ASSERT_EQ(owned.get(), a);
  EXPECT_EQ(a->parent(), nullptr);
  EXPECT_FALSE(a->is_inside_tree());
  EXPECT_FALSE(g->is_inside_tree());
  EXPECT_EQ(tree.root()->child_count(), 0u);

  Node stranger("stranger");
  // Asking for a node that is not a child returns null and prints a warning, and leaves the tree
  // as it was.
  EXPECT_EQ(tree.root()->remove_child(&stranger), nullptr);
  EXPECT_EQ(out.lines(),
            (std::vector<std::string>{"[core] warning: remove_child: stranger is not a child of /root"}));

  // Back in, under its old name, in the same tree.
  tree.root()->add_child(std::move(owned));
  // g stayed attached to a while a was out, so adding a alone brings the whole subtree back.
  EXPECT_TRUE(g->is_inside_tree());
  EXPECT_EQ(tree.root()->get_node("a/g"), g);
}

TEST(NodeMembership, EnterParentFirstAndReadyChildrenFirst) {
  Log log;
  SceneTree tree;
  auto p = std::make_unique<Recorder>("p", &log);
  Recorder* c1 = p->make_child<Recorder>("c1", &log);
  c1->make_child<Recorder>("g", &log);
  p->make_child<Recorder>("c2", &log);
  EXPECT_TRUE(log.empty()) << "nothing enters before the subtree reaches a tree";

  // Taken before p is moved into the tree, since the unique_ptr is null afterwards.
  Recorder* raw = p.get();
  int entered = 0, readied = 0;
  raw->tree_entered.connect([&] { ++entered; });
  raw->ready_signal.connect([&] { ++readied; });
  tree.root()->add_child(std::move(p));
  // Enter runs from the top down and ready from the bottom up. By the time p is ready, the
  // children it entered with are ready too.
  EXPECT_EQ(
      log, (Log{"enter p", "enter c1", "enter g", "enter c2", "ready g", "ready c1", "ready c2", "ready p"}));
  EXPECT_EQ(entered, 1);
  EXPECT_EQ(readied, 1);
  EXPECT_TRUE(raw->is_ready());

  // Exit runs children first, last child first; the tree_exiting signal too.
  log.clear();
  int exiting = 0;
  raw->tree_exiting.connect([&] { ++exiting; });
  std::unique_ptr<Node> back = tree.root()->remove_child(raw);
  // This is the enter order p, c1, g, c2 read backwards, so a node leaves while its parent has yet
  // to exit.
  EXPECT_EQ(log, (Log{"exit c2", "exit g", "exit c1", "exit p"}));
  EXPECT_EQ(exiting, 1);

  // Entering again runs enter but not ready a second time.
  log.clear();
  // Each node remembers that it has been ready, and leaving the tree does not reset that.
  tree.root()->add_child(std::move(back));
  EXPECT_EQ(log, (Log{"enter p", "enter c1", "enter g", "enter c2"}));
}

// Readiness is kept per node and not per subtree: p and c were ready before and only enter again,
// while the new node below them enters and also gets its first ready.
TEST(NodeMembership, ChildAddedOutsideTheTreeIsReadyWhenItEnters) {
  // Below a node that was ready before, at any depth.
  Log log;
  SceneTree tree;
  Recorder* p = tree.root()->make_child<Recorder>("p", &log);
  Recorder* c = p->make_child<Recorder>("c", &log);
  std::unique_ptr<Node> out = tree.root()->remove_child(p);
  c->make_child<Recorder>("new", &log);
  log.clear();
  tree.root()->add_child(std::move(out));
  EXPECT_EQ(log, (Log{"enter p", "enter c", "enter new", "ready new"}));
}

TEST(NodeMembership, ChildAddedFromReadyEntersAndIsReadyAtOnce) {
  struct Spawner : Node {
    using Node::Node;
    Node* spawned = nullptr;
    // The spawner is already inside the tree when this runs, so the child enters and becomes ready
    // before make_child returns. That all happens within the outer make_child call that adds the
    // spawner.
    void on_ready() override { spawned = make_child<Node>("spawned"); }
  };
  SceneTree tree;
  auto* s = tree.root()->make_child<Spawner>("s");
  ASSERT_NE(s->spawned, nullptr);
  EXPECT_TRUE(s->spawned->is_inside_tree());
  EXPECT_TRUE(s->spawned->is_ready());
}

TEST(NodeFreeing, QueueFreeWaitsForTheEndOfTheFrame) {
  // Declared before the tree, as are the logs and flags in the other tests. Locals are destroyed
  // in reverse order, and a Recorder still alive when the tree goes writes through its destroyed
  // pointer.
  bool gone = false;
  Log log;
  SceneTree tree;
  auto* a = tree.root()->make_child<Recorder>("a", &log);
  a->destroyed = &gone;
  a->log_ticks = false;
  Recorder* later = tree.root()->make_child<Recorder>("later", &log);
  later->log_ticks = false;
  // Freed from a physics hook: still there for the rest of the frame, but no longer driven.
  later->physics_hook = [&](Recorder&) {
    // a comes before later among the children, so its physics step for this tick has already run.
    // The request only marks it: lookups still find it until the frame ends.
    a->queue_free();
    EXPECT_FALSE(gone);
    EXPECT_TRUE(a->is_queued_for_deletion());
    EXPECT_EQ(tree.root()->get_node_or_null("a"), a);
  };
  tree.run_ticks(1);
  EXPECT_TRUE(gone);
  EXPECT_EQ(tree.root()->get_node_or_null("a"), nullptr);
  EXPECT_EQ(later->idle_calls, 1);
}

TEST(NodeFreeing, QueuedNodesSkipTheRestOfTheFrame) {
  Log log;
  SceneTree tree;
  auto* first = tree.root()->make_child<Recorder>("first", &log);
  auto* doomed = tree.root()->make_child<Recorder>("doomed", &log);
  first->physics_hook = [&](Recorder&) { doomed->queue_free(); };
  log.clear();
  tree.run_ticks(1);
  // doomed is queued before the physics walk reaches it, so it gets neither physics nor process.
  // Its exit hook still runs when it is freed at the end of the frame.
  EXPECT_EQ(log, (Log{"physics first", "process first", "exit doomed"}));
}

TEST(NodeFreeing, ParentAndChildQueuedTogetherAreFreedOnce) {
  bool parent_gone = false, child_gone = false;
  Log log;
  SceneTree tree;
  auto* p = tree.root()->make_child<Recorder>("p", &log);
  auto* c = p->make_child<Recorder>("c", &log);
  p->destroyed = &parent_gone;
  c->destroyed = &child_gone;
  // The child is queued before its parent and once more after it. Freeing either node must not
  // leave the queue with a pointer to one that is already destroyed, since destroying p also
  // destroys c.
  c->queue_free();
  p->queue_free();
  c->queue_free();  // twice is harmless
  tree.run_ticks(1);
  EXPECT_TRUE(parent_gone);
  EXPECT_TRUE(child_gone);
  EXPECT_EQ(tree.root()->child_count(), 0u);
}

TEST(NodeFreeing, ExitHookThatFreesAQueuedSiblingAtOnceIsSafe) {
  // Two queued siblings; the first one's exit hook drops the second outright.
  bool second_gone = false;
  Log log;
  SceneTree tree;
  auto* first = tree.root()->make_child<Recorder>("first", &log);
  auto* second = tree.root()->make_child<Recorder>("second", &log);
  second->destroyed = &second_gone;
  // Resetting the returned pointer destroys second at once, while it is itself waiting in the
  // queue. The pass that frees the queue must not touch it after that.
  first->tree_exiting.connect([&] { tree.root()->remove_child(second).reset(); });
  first->queue_free();
  second->queue_free();
  tree.run_ticks(1);
  EXPECT_TRUE(second_gone);
  EXPECT_EQ(tree.root()->child_count(), 0u);
}

TEST(NodeFreeing, OutsideATreeAndTakenOutOfOne) {
  Node loose("loose");
  bool gone = false;
  auto* c = loose.make_child<Recorder>("c", nullptr);
  c->destroyed = &gone;
  // Outside a tree there is no frame end to wait for, so a child with a parent is destroyed within
  // this call, and c must not be used afterwards.
  c->queue_free();
  EXPECT_TRUE(gone);
  EXPECT_EQ(loose.child_count(), 0u);

  // Whoever takes a queued node out of the tree owns it again.
  bool kept_gone = false;
  SceneTree tree;
  auto* kept = tree.root()->make_child<Recorder>("kept", nullptr);
  kept->destroyed = &kept_gone;
  kept->queue_free();
  // Taking the node out cancels the pending free. Otherwise the tick below would destroy a node
  // that owned still holds.
  std::unique_ptr<Node> owned = tree.root()->remove_child(kept);
  tree.run_ticks(1);
  EXPECT_FALSE(kept_gone);
  EXPECT_FALSE(kept->is_queued_for_deletion());
  // Put back, it runs again and can be freed again.
  tree.root()->add_child(std::move(owned));
  tree.run_ticks(1);
  // The count is 1 because the first tick ran while the node was out of the tree and did not reach
  // it.
  EXPECT_EQ(kept->physics_calls, 1);
  kept->queue_free();
  tree.run_ticks(1);
  EXPECT_TRUE(kept_gone);

  // A topmost node freed outside any tree is only marked; the tree it enters frees it.
  bool marked_gone = false;
  auto marked = std::make_unique<Recorder>("marked", nullptr);
  marked->destroyed = &marked_gone;
  // With no parent there is nobody to take the node from, and the unique_ptr here still owns it,
  // so the call cannot destroy it. The mark survives entering the tree, and the end of the next
  // frame acts on it.
  marked->queue_free();
  EXPECT_TRUE(marked->is_queued_for_deletion());
  tree.root()->add_child(std::move(marked));
  tree.run_ticks(1);
  EXPECT_TRUE(marked_gone);

  // The root is never freed.
  PrintCapture out;
  // The request is refused with a warning and leaves no mark on the root.
  tree.root()->queue_free();
  tree.run_ticks(1);
  EXPECT_FALSE(tree.root()->is_queued_for_deletion());
  EXPECT_EQ(out.lines(), (std::vector<std::string>{"[core] warning: queue_free: the root node stays"}));
}

// ---- changes during a walk

TEST(NodeWalk, AddsJoinTheNextTickAndRemovalsAreSkipped) {
  bool victim_gone = false;
  Log log;
  SceneTree tree;
  auto* a = tree.root()->make_child<Recorder>("a", &log);
  auto* victim = tree.root()->make_child<Recorder>("victim", &log);
  auto* c = tree.root()->make_child<Recorder>("c", &log);
  victim->destroyed = &victim_gone;
  for (Recorder* r : {a, victim, c})
    r->log_input = false;
  a->physics_hook = [&](Recorder& self) {
    // The changes are made in the first tick only. In the second one victim is already destroyed,
    // and removing it again would use a dangling pointer.
    if (tree.physics_frames() != 1)
      return;
    tree.root()->remove_child(victim).reset();  // destroyed now, later in the walk
    self.make_child<Recorder>("added", &log)->log_input = false;
    tree.root()->move_child(c, 0);
  };
  log.clear();
  tree.run_ticks(2);
  EXPECT_TRUE(victim_gone);
  // The physics walk under way keeps its order: victim is skipped, c still comes after a despite
  // the move, and the added node is not visited. The process walk of the same tick already uses
  // the new order c, a, added, and the second tick uses it for both walks.
  EXPECT_EQ(log, (Log{"physics a", "exit victim", "enter added", "ready added", "physics c", "process c",
                      "process a", "process added", "physics c", "physics a", "physics added", "process c",
                      "process a", "process added"}));
}

TEST(NodeWalk, EveryNodeRunsOnceATickWhenInputIsSentFromInsideTheWalk) {
  // Nested walks (input sent from a physics hook) after a removal must not
  // rebuild the order under the outer walk.
  SceneTree tree;
  // The removed node sits before the one whose hook removes it.
  Node* spare = tree.root()->make_child<Node>("spare");
  std::vector<Recorder*> nodes;
  for (const char* n : {"a", "b", "c", "d", "e"}) {
    nodes.push_back(tree.root()->make_child<Recorder>(n, nullptr));
  }
  // Runs in the middle of the physics walk, on b. Removing spare shifts the later siblings down by
  // one place, and the two key events each start another walk inside this one. If the order were
  // rebuilt then, the outer walk could skip a node or visit one twice.
  nodes[1]->physics_hook = [&](Recorder&) {
    if (spare)
      tree.root()->remove_child(spare).reset();
    spare = nullptr;
    tree.dispatch_input(InputEvent::make_key('x', true));
    tree.dispatch_input(InputEvent::make_key('x', false));
  };
  tree.run_ticks(1);
  for (Recorder* r : nodes)
    EXPECT_EQ(r->physics_calls, 1) << r->name();
}

TEST(NodeWalk, RemovingANodeFromAFocusHookLeavesNoStaleEntry) {
  bool gone = false;
  Log log;
  SceneTree tree;
  auto* listener = tree.root()->make_child<Recorder>("listener", &log);
  auto* victim = tree.root()->make_child<Recorder>("victim", &log);
  victim->destroyed = &gone;
  listener->focus_hook = [&](Recorder&, bool) {
    // The destructor sets the flag, so a later focus change would not remove the victim a second
    // time.
    if (!gone)
      tree.root()->remove_child(victim).reset();
  };
  tree.notify_focus(false);
  ASSERT_TRUE(gone);
  // The next walk must not visit the destroyed node (AddressSanitizer watches).
  tree.run_ticks(1);
  EXPECT_EQ(listener->physics_calls, 1);
}

TEST(NodeWalk, FreeingFromAHookDuringTheIdleWalk) {
  Log log;
  SceneTree tree;
  auto* a = tree.root()->make_child<Recorder>("a", &log);
  auto* b = tree.root()->make_child<Recorder>("b", &log);
  b->make_child<Recorder>("b_child", &log);
  a->log_ticks = b->log_ticks = false;
  a->idle_hook = [&](Recorder&) {
    // The hook runs in all three ticks, but b is destroyed at the end of the first. Clearing the
    // captured pointer keeps the later ticks from touching it.
    if (b)
      b->queue_free();
    b = nullptr;
  };
  tree.run_ticks(3);
  // Only a is left, since b_child went with its parent b.
  EXPECT_EQ(tree.root()->child_count(), 1u);
  EXPECT_EQ(a->idle_calls, 3);
}

}  // namespace
}  // namespace engine

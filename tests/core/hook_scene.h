// A small scene for tests whose hooks change the tree while a walk runs:
// root → box → {first, target → leaf, last}, every node a Recorder that logs
// what it hears and notes when it is destroyed, and the check that whatever
// the hooks did, the tree came out sound.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/node.h"
#include "engine/core/scene_tree.h"
#include "tests/core/recorder.h"

namespace engine::testing {

struct HookScene {
  // Where the scene starts: all of it in the tree, or one part still outside
  // so that it enters when the test calls enter(). A target that enters on
  // its own comes after last among the box's children.
  enum class Start { InTree, BoxOutside, TargetOutside };

  explicit HookScene(Start start = Start::InTree) {
    std::unique_ptr<Node> top = make("box");
    box = node("box");
    first = add(box, "first");
    std::unique_ptr<Node> middle = make("target");
    target = node("target");
    leaf = add(target, "leaf");
    if (start == Start::TargetOutside) {
      pending = std::move(middle);
      pending_parent = box;
    } else {
      box->add_child(std::move(middle));
    }
    last = add(box, "last");
    if (start == Start::BoxOutside) {
      pending = std::move(top);
      pending_parent = tree->root();
    } else {
      tree->root()->add_child(std::move(top));
    }
    for (const auto& [name, r] : nodes) {
      if (r->is_inside_tree())
        built.push_back(name);
    }
    log.clear();
  }
  // The hooks may still run as the tree goes: everything they use stays until then.
  ~HookScene() { tree.reset(); }

  // A recorder outside any tree, or one added under parent.
  std::unique_ptr<Recorder> make(const std::string& name) {
    auto r = std::make_unique<Recorder>(name, &log);
    r->log_ticks = r->log_input = false;
    r->destroyed = &gone[name];
    nodes[name] = r.get();
    return r;
  }
  Recorder* add(Node* parent, const std::string& name) {
    return static_cast<Recorder*>(parent->add_child(make(name)));
  }

  // The part that started outside enters the tree now.
  void enter() { pending_parent->add_child(std::move(pending)); }

  Recorder* node(const std::string& name) const { return nodes.at(name); }
  bool was_built(const std::string& name) const {
    return std::find(built.begin(), built.end(), name) != built.end();
  }
  int count(const std::string& line) const {
    return static_cast<int>(std::count(log.begin(), log.end(), line));
  }

  std::map<std::string, bool> gone;  // outlives every recorder
  Log log;
  std::unique_ptr<SceneTree> tree = std::make_unique<SceneTree>();
  Recorder *box, *first, *target, *leaf, *last;
  std::map<std::string, Recorder*> nodes;  // by name; only looked at while alive
  std::vector<std::string> built;          // in the tree (and ready) before the test began
  std::unique_ptr<Node> pending;           // the part still outside, until enter()
  Node* pending_parent = nullptr;
  std::unique_ptr<Node> handed_back;        // what the test's own removal got back
  std::vector<std::unique_ptr<Node>> kept;  // what the hooks got back
};

inline void collect(Node* n, std::map<std::string, Node*>& out) {
  out[n->name()] = n;
  for (Node* c : n->children())
    collect(c, out);
}

// Whatever the hooks did: each node heard one enter and one exit for each time
// it entered and left, and ready at most once, exactly when it is ready; a
// live node is either in the tree, ready and driven by the next tick, or wholly
// outside it; and every node that nothing holds any more was freed.
inline void expect_sound(HookScene& s) {
  std::map<std::string, Node*> in_tree, outside;
  if (s.tree) {
    for (Node* c : s.tree->root()->children())
      collect(c, in_tree);
  }
  for (const std::unique_ptr<Node>* held : {&s.handed_back, &s.pending}) {
    if (*held)
      collect(held->get(), outside);
  }
  for (const auto& k : s.kept)
    collect(k.get(), outside);
  for (const auto& [name, gone] : s.gone) {
    SCOPED_TRACE(name);
    const int before = s.was_built(name) ? 1 : 0;
    const int inside = before + s.count("enter " + name) - s.count("exit " + name);
    const int readied = before + s.count("ready " + name);
    EXPECT_LE(readied, 1);
    if (in_tree.count(name)) {
      EXPECT_EQ(in_tree[name]->tree(), s.tree.get());
      EXPECT_EQ(inside, 1);
      EXPECT_TRUE(in_tree[name]->is_ready());
    } else {
      EXPECT_EQ(inside, 0) << "left the tree without its exit hooks, or heard them twice";
      if (outside.count(name)) {
        EXPECT_EQ(outside[name]->tree(), nullptr);
      }
    }
    if (!gone) {
      EXPECT_EQ(s.node(name)->is_ready(), readied == 1);
    }
    EXPECT_EQ(gone, !in_tree.count(name) && !outside.count(name));
  }
  // The walks' view of the tree is up to date: every node in it ticks once.
  if (!s.tree)
    return;
  std::map<std::string, int> ticks;
  for (const auto& [name, n] : in_tree)
    ticks[name] = s.node(name)->physics_calls;
  s.tree->run_ticks(1);
  for (const auto& [name, before] : ticks) {
    SCOPED_TRACE(name);
    ASSERT_FALSE(s.gone[name]);
    EXPECT_EQ(s.node(name)->physics_calls, before + 1);
  }
}

}  // namespace engine::testing

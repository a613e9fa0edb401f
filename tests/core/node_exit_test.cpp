// Leaving the tree while exit hooks change it: a leaving node that removes
// itself, a sibling or its parent, frees a node or adds a child, whether it is
// removed, freed by the tree at the end of the frame or goes with the tree.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/input_event.h"
#include "engine/core/node.h"
#include "engine/core/scene_tree.h"
#include "tests/core/hook_scene.h"
#include "tests/core/recorder.h"

namespace engine {
namespace {

using testing::Recorder;

enum class Leave { Removed, Freed, TornDown };
constexpr Leave kLeaves[] = {Leave::Removed, Leave::Freed, Leave::TornDown};

const char* leave_name(Leave how) {
  switch (how) {
    case Leave::Removed:
      return "removed";
    case Leave::Freed:
      return "freed";
    case Leave::TornDown:
      return "torn down";
  }
  return "";
}

// When the box leaves, the nodes exit in the order last, leaf, target, first, box.
struct Scene : testing::HookScene {
  // Runs fn as the node leaves, from its on_exit_tree or its tree_exiting signal.
  static void on_exit(Recorder* r, bool by_signal, std::function<void()> fn) {
    if (by_signal) {
      r->tree_exiting.connect(std::move(fn));
    } else {
      r->exit_hook = [fn = std::move(fn)](Recorder&) { fn(); };
    }
  }

  // Takes top out of the tree; after a removal one more frame runs, so what
  // was freed for the end of the frame is gone too.
  void leave(Leave how, Node* top) {
    switch (how) {
      case Leave::Removed:
        handed_back = top->parent()->remove_child(top);
        break;
      case Leave::Freed:
        top->queue_free();
        tree->run_ticks(1);
        break;
      case Leave::TornDown:
        tree.reset();
        break;
    }
  }
};

using testing::expect_sound;

// Every combination of how the subtree leaves, whether the box or the target
// is its top, and which hook the game uses.
template <typename F>
void for_each_leave(F&& test) {
  for (Leave how : kLeaves) {
    for (const char* top : {"target", "box"}) {
      for (bool by_signal : {false, true}) {
        SCOPED_TRACE(std::string(leave_name(how)) + ", top " + top + (by_signal ? ", signal" : ", override"));
        test(how, std::string(top), by_signal);
      }
    }
  }
}

TEST(NodeExit, AHookThatRemovesOrFreesItsOwnNode) {
  enum Ask { Drop, Keep, Free };
  for (Ask ask : {Drop, Keep, Free}) {
    SCOPED_TRACE(ask == Drop ? "drop" : ask == Keep ? "keep" : "queue_free");
    for_each_leave([&](Leave how, const std::string& top, bool by_signal) {
      Scene s;
      bool handed_nothing = true;
      Scene::on_exit(s.target, by_signal, [&] {
        if (ask == Free) {
          s.target->queue_free();
          return;
        }
        std::unique_ptr<Node> own = s.target->parent()->remove_child(s.target);
        handed_nothing &= own == nullptr;
        if (ask == Keep && own)
          s.kept.push_back(std::move(own));
      });
      s.leave(how, s.node(top));
      if (s.tree)
        s.tree->run_ticks(1);
      EXPECT_TRUE(handed_nothing) << "a node held by its own exit is not handed out";
      expect_sound(s);
      // Asked to go while it left: freed, unless the test's removal took it,
      // which gets it back marked; the tree it enters next frees it.
      const bool handed_back = how == Leave::Removed && top == "target";
      EXPECT_EQ(s.gone["target"], !handed_back);
      if (handed_back) {
        EXPECT_TRUE(s.handed_back->is_queued_for_deletion());
        s.tree->root()->add_child(std::move(s.handed_back));
        s.tree->run_ticks(1);
        EXPECT_TRUE(s.gone["target"]);
        EXPECT_TRUE(s.gone["leaf"]);
      }
    });
  }
}

TEST(NodeExit, AHookThatRemovesMovesOrFreesASibling) {
  // The box leaves: last has exited when the target's hook runs, first not yet.
  struct Case {
    const char* what;
    const char* sibling;
    enum { Drop, Keep, Move, Free } ask;
  };
  const Case cases[] = {
      {"drop the one that left", "last", Case::Drop},      {"keep the one that left", "last", Case::Keep},
      {"drop the one still in", "first", Case::Drop},      {"keep the one still in", "first", Case::Keep},
      {"move the one still in last", "first", Case::Move}, {"free the one that left", "last", Case::Free},
      {"free the one still in", "first", Case::Free},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (Leave how : kLeaves) {
      for (bool by_signal : {false, true}) {
        SCOPED_TRACE(std::string(leave_name(how)) + (by_signal ? ", signal" : ", override"));
        Scene s;
        Recorder* sibling = s.node(c.sibling);
        bool handed = true, freed_at_once = true;
        Scene::on_exit(s.target, by_signal, [&] {
          switch (c.ask) {
            case Case::Drop:
              handed &= s.box->remove_child(sibling) != nullptr;
              freed_at_once &= s.gone[c.sibling];
              break;
            case Case::Keep:
              s.kept.push_back(s.box->remove_child(sibling));
              handed &= s.kept.back() != nullptr;
              break;
            case Case::Move:
              s.box->move_child(sibling, 2);
              break;
            case Case::Free:
              sibling->queue_free();
              break;
          }
        });
        s.leave(how, s.box);
        EXPECT_TRUE(handed);
        EXPECT_TRUE(freed_at_once);
        // Freed while it left: gone once the walk is done, before the removal returns.
        if (c.ask == Case::Free || c.ask == Case::Drop) {
          EXPECT_TRUE(s.gone[c.sibling]);
        }
        if (c.ask == Case::Keep) {
          EXPECT_FALSE(s.gone[c.sibling]);
          EXPECT_EQ(s.kept.back()->parent(), nullptr);
        }
        if (s.tree)
          s.tree->run_ticks(1);
        expect_sound(s);
        EXPECT_EQ(s.count("exit " + std::string(c.sibling)), 1);
      }
    }
  }
}

TEST(NodeExit, AHookThatRemovesItsParent) {
  // The target's hook removes the box: the node being removed (top box) or
  // the one the target is being removed from (top target).
  for (bool keep : {false, true}) {
    SCOPED_TRACE(keep ? "keep" : "drop");
    for_each_leave([&](Leave how, const std::string& top, bool by_signal) {
      Scene s;
      bool handed_nothing = true;
      Scene::on_exit(s.target, by_signal, [&] {
        std::unique_ptr<Node> box = s.box->parent()->remove_child(s.box);
        handed_nothing &= box == nullptr;
        if (keep && box)
          s.kept.push_back(std::move(box));
      });
      s.leave(how, s.node(top));
      EXPECT_TRUE(handed_nothing);
      if (how == Leave::Removed && top == "target") {
        // Still in the tree until the end of the frame, but no longer driven.
        EXPECT_FALSE(s.gone["box"]);
        EXPECT_TRUE(s.box->is_queued_for_deletion());
        EXPECT_EQ(s.handed_back.get(), s.target);
        EXPECT_FALSE(s.target->is_queued_for_deletion());
      }
      if (s.tree)
        s.tree->run_ticks(1);
      expect_sound(s);
      const bool handed_back = how == Leave::Removed && top == "box";
      EXPECT_EQ(s.gone["box"], !handed_back);
      if (handed_back) {
        EXPECT_TRUE(s.handed_back->is_queued_for_deletion());
      }
    });
  }
}

TEST(NodeExit, AChildAddedToALeavingNodeStaysOutOfTheTree) {
  // Added to the target itself, or to the box, which stays in the tree when
  // only the target leaves (as fragments take a continent's place).
  for (const char* parent : {"target", "box"}) {
    SCOPED_TRACE(std::string("added to ") + parent);
    for_each_leave([&](Leave how, const std::string& top, bool by_signal) {
      Scene s;
      Recorder* spawned = nullptr;
      Scene::on_exit(s.target, by_signal, [&] { spawned = s.add(s.node(parent), "spawned"); });
      s.leave(how, s.node(top));
      ASSERT_NE(spawned, nullptr);
      const bool enters = std::string(parent) == "box" && top == "target" && how != Leave::TornDown;
      EXPECT_EQ(s.count("enter spawned"), enters ? 1 : 0);
      EXPECT_EQ(s.count("ready spawned"), enters ? 1 : 0);
      if (!s.gone["spawned"]) {
        EXPECT_EQ(spawned->tree(), enters ? s.tree.get() : nullptr);
      }
      expect_sound(s);
      // Handed back with the rest: it enters, and is ready, with its parent.
      if (s.handed_back && !enters) {
        s.tree->root()->add_child(std::move(s.handed_back));
        EXPECT_EQ(spawned->tree(), s.tree.get());
        EXPECT_EQ(s.count("enter spawned"), 1);
        EXPECT_EQ(s.count("ready spawned"), 1);
        expect_sound(s);
      }
    });
  }
}

TEST(NodeExit, AWalkStartedFromAnExitHookSkipsTheLeavingNodes) {
  // The target's hook sends a focus change and a key through the tree: the
  // nodes that left or are still leaving hear neither, the others both.
  for_each_leave([&](Leave how, const std::string& top, bool by_signal) {
    Scene s;
    for (const auto& [name, r] : s.nodes)
      r->log_input = true;
    Scene::on_exit(s.target, by_signal, [&] {
      SceneTree* tree = s.target->tree();
      tree->notify_focus(false);
      tree->dispatch_input(InputEvent::make_key('x', true));
    });
    std::vector<std::string> leaving{"target", "leaf"};
    if (top == "box" || how == Leave::TornDown)
      leaving = {"box", "first", "target", "leaf", "last"};
    s.leave(how, s.node(top));
    for (const auto& [name, gone] : s.gone) {
      SCOPED_TRACE(name);
      const int hears = std::count(leaving.begin(), leaving.end(), name) ? 0 : 1;
      EXPECT_EQ(s.count("focus_out " + name), hears);
      EXPECT_EQ(s.count("input " + name), hears);
    }
    if (s.tree)
      s.tree->run_ticks(1);
    expect_sound(s);
  });
}

}  // namespace
}  // namespace engine

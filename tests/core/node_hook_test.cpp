// Changing the tree from the hooks that run while a subtree enters and while
// the tree ticks, takes input or hears of focus: a node that removes or frees
// itself, its parent or a sibling, keeps or drops what it got back, or adds a
// child. (Exit hooks have their own cases next door.)
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/input_event.h"
#include "engine/core/node.h"
#include "engine/core/scene_tree.h"
#include "tests/core/hook_scene.h"
#include "tests/core/recorder.h"

namespace engine {
namespace {

using testing::HookScene;
using testing::Recorder;

enum class Hook {
  Enter,
  EnteredSignal,
  Ready,
  ReadySignal,
  ChildrenChanged,
  Physics,
  Process,
  Input,
  UnhandledInput,
  Focus,
};

struct HookCase {
  Hook hook;
  const char* name;
  // Runs as a subtree enters the tree; the others run on a tree that stands.
  bool on_entry;
};

const HookCase kHooks[] = {
    {Hook::Enter, "Enter", true},
    {Hook::EnteredSignal, "EnteredSignal", true},
    {Hook::Ready, "Ready", true},
    {Hook::ReadySignal, "ReadySignal", true},
    {Hook::ChildrenChanged, "ChildrenChanged", false},
    {Hook::Physics, "Physics", false},
    {Hook::Process, "Process", false},
    {Hook::Input, "Input", false},
    {Hook::UnhandledInput, "UnhandledInput", false},
    {Hook::Focus, "Focus", false},
};

struct ActCase {
  enum What { Remove, Free, Add } what;
  const char* name;
  const char* whom;  // the node removed or freed, or the new child's parent
  bool keep = false;
};

// The target acts: on itself and its parent, which its hook stands on, on the
// sibling before it and the one after it, which it does not.
const ActCase kActs[] = {
    {ActCase::Remove, "DropsItself", "target"},
    {ActCase::Remove, "KeepsItself", "target", true},
    {ActCase::Free, "FreesItself", "target"},
    {ActCase::Remove, "DropsItsParent", "box"},
    {ActCase::Remove, "KeepsItsParent", "box", true},
    {ActCase::Free, "FreesItsParent", "box"},
    {ActCase::Remove, "DropsTheSiblingBefore", "first"},
    {ActCase::Remove, "KeepsTheSiblingBefore", "first", true},
    {ActCase::Remove, "DropsTheSiblingAfter", "last"},
    {ActCase::Remove, "KeepsTheSiblingAfter", "last", true},
    {ActCase::Add, "AddsAChild", "target"},
    {ActCase::Add, "AddsAChildToItsParent", "box"},
};

// Names in place of bytes when a case fails.
void PrintTo(const HookCase& hook, std::ostream* os) {
  *os << hook.name;
}
void PrintTo(const ActCase& act, std::ostream* os) {
  *os << act.name;
}

bool stands_on(const ActCase& act) {
  return std::string(act.whom) == "target" || std::string(act.whom) == "box";
}

// Runs fn from the target's hook, the first time the hook runs.
void on_hook(HookScene& s, Hook hook, std::function<void()> fn) {
  auto once = [fn = std::move(fn), fired = std::make_shared<bool>(false)] {
    if (!*fired) {
      *fired = true;
      fn();
    }
  };
  Recorder* t = s.target;
  switch (hook) {
    case Hook::Enter:
      t->enter_hook = [once](Recorder&) { once(); };
      break;
    case Hook::EnteredSignal:
      t->tree_entered.connect(once);
      break;
    case Hook::Ready:
      t->ready_hook = [once](Recorder&) { once(); };
      break;
    case Hook::ReadySignal:
      t->ready_signal.connect(once);
      break;
    case Hook::ChildrenChanged:
      t->children_hook = [once](Recorder&) { once(); };
      break;
    case Hook::Physics:
      t->physics_hook = [once](Recorder&) { once(); };
      break;
    case Hook::Process:
      t->idle_hook = [once](Recorder&) { once(); };
      break;
    case Hook::Input:
      t->input_hook = [once](Recorder&, const InputEvent&) { once(); };
      break;
    case Hook::UnhandledInput:
      t->unhandled_hook = [once](Recorder&, const InputEvent&) { once(); };
      break;
    case Hook::Focus:
      t->focus_hook = [once](Recorder&, bool) { once(); };
      break;
  }
}

// Makes the tree run the hook.
void run_hook(HookScene& s, Hook hook) {
  switch (hook) {
    case Hook::Enter:
    case Hook::EnteredSignal:
    case Hook::Ready:
    case Hook::ReadySignal:
      s.enter();
      break;
    case Hook::ChildrenChanged:
      s.add(s.target, "poke");
      break;
    case Hook::Physics:
    case Hook::Process:
      s.tree->run_ticks(1);
      break;
    case Hook::Input:
    case Hook::UnhandledInput:
      s.tree->dispatch_input(InputEvent::make_key('x', true));
      break;
    case Hook::Focus:
      s.tree->notify_focus(false);
      break;
  }
}

class NodeHook : public ::testing::TestWithParam<std::tuple<HookCase, ActCase>> {};

TEST_P(NodeHook, ChangesTheTreeSafely) {
  const HookCase hook = std::get<0>(GetParam());
  const ActCase act = std::get<1>(GetParam());
  // A subtree enters with the box at its top (the target's siblings enter
  // around it), or the target enters a box already in the tree.
  std::vector<HookScene::Start> starts{HookScene::Start::InTree};
  if (hook.on_entry)
    starts = {HookScene::Start::BoxOutside, HookScene::Start::TargetOutside};
  for (HookScene::Start start : starts) {
    SCOPED_TRACE(start == HookScene::Start::BoxOutside ? "box enters" : "target enters");
    HookScene s(start);
    bool fired = false, handed = false, freed_at_once = false, queued = false, still_in = false;
    Recorder* spawned = nullptr;
    on_hook(s, hook.hook, [&] {
      fired = true;
      Recorder* whom = s.node(act.whom);
      SceneTree* tree = whom->tree();
      switch (act.what) {
        case ActCase::Remove: {
          std::unique_ptr<Node> got = whom->parent()->remove_child(whom);
          handed = got != nullptr;
          if (act.keep && got)
            s.kept.push_back(std::move(got));
          got.reset();
          freed_at_once = s.gone[act.whom];
          break;
        }
        case ActCase::Free:
          whom->queue_free();
          break;
        case ActCase::Add:
          spawned = s.add(whom, "spawned");
          break;
      }
      if (act.what != ActCase::Add && stands_on(act)) {
        queued = whom->is_queued_for_deletion();
        still_in = whom->tree() == tree;
      }
    });
    run_hook(s, hook.hook);
    ASSERT_TRUE(fired);
    if (act.what == ActCase::Remove) {
      // A node the hook stands on is not handed out: it goes at the end of the frame.
      EXPECT_EQ(handed, !stands_on(act));
      EXPECT_EQ(freed_at_once, !stands_on(act) && !act.keep);
    }
    if (act.what != ActCase::Add && stands_on(act)) {
      EXPECT_TRUE(queued);
      EXPECT_TRUE(still_in);
    }
    s.tree->run_ticks(1);
    if (act.what == ActCase::Add) {
      ASSERT_FALSE(s.gone["spawned"]);
      EXPECT_EQ(spawned->parent(), s.node(act.whom));
    } else {
      // Dropped or freed: gone, with what was below it; kept: out of the tree and alive.
      EXPECT_EQ(s.gone[act.whom], !(act.keep && !stands_on(act)));
      if (std::string(act.whom) != "first" && std::string(act.whom) != "last") {
        EXPECT_TRUE(s.gone["leaf"]);
      }
    }
    testing::expect_sound(s);
  }
}

std::string case_name(const ::testing::TestParamInfo<NodeHook::ParamType>& info) {
  return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
}

INSTANTIATE_TEST_SUITE_P(EveryHook, NodeHook,
                         ::testing::Combine(::testing::ValuesIn(kHooks), ::testing::ValuesIn(kActs)),
                         case_name);

}  // namespace
}  // namespace engine

// Signals: connecting, disconnecting by id and key, owner lifetimes, and
// changes to the connection list (or the signal itself) during an emit.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/node.h"
#include "engine/core/signal.h"

namespace engine {
namespace {

TEST(Signal, CallsConnectionsInOrderWithTheArguments) {
  Signal<int, const std::string&> s;
  std::vector<std::string> got;
  s.connect([&](int n, const std::string& t) { got.push_back("first " + std::to_string(n) + t); });
  s.connect([&](int n, const std::string& t) { got.push_back("second " + std::to_string(n) + t); });
  s.emit(4, "x");
  EXPECT_EQ(got, (std::vector<std::string>{"first 4x", "second 4x"}));
  EXPECT_EQ(s.connection_count(), 2u);
}

TEST(Signal, DisconnectByIdAndByKey) {
  Signal<> s;
  int a = 0, b = 0, c = 0;
  const ConnectionId ia = s.connect([&] { ++a; }, "on_a");
  const ConnectionId ib = s.connect([&] { ++b; }, "on_b");
  s.connect([&] { ++c; });  // no key
  EXPECT_NE(ia, ib);
  EXPECT_TRUE(s.is_connected(ia));
  EXPECT_TRUE(s.is_connected("on_b"));
  EXPECT_FALSE(s.is_connected("on_c"));

  s.disconnect(ia);
  s.disconnect("on_b");
  EXPECT_FALSE(s.is_connected(ia));
  EXPECT_FALSE(s.is_connected(ib));
  EXPECT_FALSE(s.is_connected("on_b"));
  s.emit();
  EXPECT_EQ(a + b, 0);
  EXPECT_EQ(c, 1);

  // Unknown ids and keys are harmless, and the empty key names no connection.
  s.disconnect(ConnectionId{999});
  s.disconnect("nothing");
  EXPECT_FALSE(s.is_connected(std::string()));
  s.disconnect(std::string());
  s.emit();
  EXPECT_EQ(c, 2);
  EXPECT_EQ(s.connection_count(), 1u);
}

TEST(Signal, DisconnectingOneKeyEndsEveryConnectionUnderIt) {
  Signal<> s;
  int n = 0;
  s.connect([&] { ++n; }, "update_timer");
  s.connect([&] { ++n; }, "update_timer");
  s.disconnect("update_timer");
  s.emit();
  EXPECT_EQ(n, 0);
}

TEST(Signal, AConnectionOwnedByAFreedNodeEnds) {
  Signal<> s;
  int calls = 0;
  auto owner = std::make_unique<Node>("owner");
  const ConnectionId id = s.connect([&] { ++calls; }, "owned", owner->lifetime());
  s.emit();
  EXPECT_EQ(calls, 1);
  owner.reset();
  EXPECT_FALSE(s.is_connected(id));
  EXPECT_FALSE(s.is_connected("owned"));
  EXPECT_EQ(s.connection_count(), 0u);
  s.emit();
  EXPECT_EQ(calls, 1);

  // An owner that is already gone when connecting never hears anything.
  std::weak_ptr<void> gone;
  {
    Node temp("temp");
    gone = temp.lifetime();
  }
  s.connect([&] { ++calls; }, {}, gone);
  s.emit();
  EXPECT_EQ(calls, 1);
}

TEST(Signal, ChangesDuringAnEmit) {
  Signal<> s;
  std::vector<std::string> got;
  ConnectionId later = 0, self = 0;
  self = s.connect([&] {
    got.push_back("self");
    s.disconnect(self);  // ends itself: called this once
  });
  s.connect([&] {
    got.push_back("cutter");
    s.disconnect(later);                       // ends one further down: not called now
    s.connect([&] { got.push_back("new"); });  // joins from the next emit
  });
  later = s.connect([&] { got.push_back("later"); });
  s.emit();
  EXPECT_EQ(got, (std::vector<std::string>{"self", "cutter"}));
  got.clear();
  s.emit();
  EXPECT_EQ(got, (std::vector<std::string>{"cutter", "new"}));
}

TEST(Signal, NestedEmitsAndDestructionDuringAnEmit) {
  Signal<int> s;
  std::vector<int> got;
  s.connect([&](int n) {
    got.push_back(n);
    if (n > 0)
      s.emit(n - 1);
  });
  s.emit(2);
  EXPECT_EQ(got, (std::vector<int>{2, 1, 0}));

  // The signal's holder dies in the middle of its own emit; the rest is dropped.
  auto holder = std::make_unique<Signal<>>();
  int after = 0;
  holder->connect([&] { holder.reset(); });
  holder->connect([&] { ++after; });
  holder->emit();
  EXPECT_EQ(holder, nullptr);
  EXPECT_EQ(after, 0);

  // Also from a nested emit.
  auto nested = std::make_unique<Signal<int>>();
  nested->connect([&](int n) {
    if (n == 0) {
      nested.reset();
    } else {
      nested->emit(0);
    }
  });
  nested->emit(1);
  EXPECT_EQ(nested, nullptr);
}

}  // namespace
}  // namespace engine

// Signals: a list of callbacks that an object announces an event to.
// A connection may name an owner node; once that node is gone the connection
// is dropped without being called. A key (usually the receiving method's name)
// lets callers ask is_connected and disconnect without keeping the handle.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

using ConnectionId = std::uint64_t;

template <typename... Args>
class Signal {
 public:
  using Callback = std::function<void(Args...)>;

  Signal() = default;
  // A copy takes the connections, not the emits running on the original.
  Signal(const Signal& other) : slots_(other.slots_), next_id_(other.next_id_) {}
  Signal& operator=(const Signal& other) {
    slots_ = other.slots_;
    next_id_ = other.next_id_;
    return *this;
  }
  ~Signal() {
    // A callback may destroy the signal's holder: tell the emits still running.
    for (Emit* e = emits_; e; e = e->outer)
      e->destroyed = true;
  }

  // Connects a callback; returns its id. key and owner are optional.
  ConnectionId connect(Callback fn, std::string key = {}, std::weak_ptr<void> owner = {}) {
    const ConnectionId id = ++next_id_;
    const bool has_owner = !is_unowned(owner);
    slots_.push_back(Slot{id, std::move(key), std::move(owner), has_owner, std::move(fn)});
    return id;
  }

  void disconnect(ConnectionId id) {
    for (auto& s : slots_) {
      if (s.id == id)
        s.live = false;
    }
    compact();
  }

  // The empty key names no connection.
  void disconnect(const std::string& key) {
    if (key.empty())
      return;
    for (auto& s : slots_) {
      if (s.key == key)
        s.live = false;
    }
    compact();
  }

  bool is_connected(ConnectionId id) const {
    return std::any_of(slots_.begin(), slots_.end(),
                       [&](const Slot& s) { return s.live && s.id == id && alive(s); });
  }

  bool is_connected(const std::string& key) const {
    if (key.empty())
      return false;
    return std::any_of(slots_.begin(), slots_.end(),
                       [&](const Slot& s) { return s.live && s.key == key && alive(s); });
  }

  std::size_t connection_count() const {
    return static_cast<std::size_t>(
        std::count_if(slots_.begin(), slots_.end(), [&](const Slot& s) { return s.live && alive(s); }));
  }

  // Calls every live connection in the order connected. Connections made
  // during the emit are not called this time; disconnections take effect at once.
  // If a callback destroys the signal, the remaining connections are skipped.
  void emit(Args... args) {
    Emit self{emits_};
    emits_ = &self;
    const std::size_t n = slots_.size();
    for (std::size_t i = 0; i < n; ++i) {
      if (!slots_[i].live)
        continue;
      if (!alive(slots_[i])) {
        slots_[i].live = false;
        continue;
      }
      Callback fn = slots_[i].fn;  // the slot vector may grow during the call
      fn(args...);
      if (self.destroyed)
        return;
    }
    emits_ = self.outer;
    compact();
  }

 private:
  struct Slot {
    ConnectionId id;
    std::string key;
    std::weak_ptr<void> owner;
    bool has_owner;
    Callback fn;
    bool live = true;
  };

  static bool is_unowned(const std::weak_ptr<void>& owner) {
    // A weak_ptr that was never assigned means "no owner" (an expired one still has an owner).
    return !owner.owner_before(std::weak_ptr<void>{}) && !std::weak_ptr<void>{}.owner_before(owner);
  }

  static bool alive(const Slot& s) { return !s.has_owner || !s.owner.expired(); }

  // One per emit in progress, innermost first, living on the emitting stack.
  struct Emit {
    Emit* outer;
    bool destroyed = false;
  };

  void compact() {
    if (emits_)
      return;
    slots_.erase(std::remove_if(slots_.begin(), slots_.end(), [](const Slot& s) { return !s.live; }),
                 slots_.end());
  }

  std::vector<Slot> slots_;
  ConnectionId next_id_ = 0;
  Emit* emits_ = nullptr;
};

}  // namespace engine

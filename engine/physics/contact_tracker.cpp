#include "engine/physics/contact_tracker.h"

#include <algorithm>

namespace engine {

namespace {

bool same_self(const ContactKey& a, const ContactKey& b) {
  return a.self_slot == b.self_slot && a.self_generation == b.self_generation;
}

}  // namespace

std::vector<ContactKey>& ContactTracker::begin_tick() {
  current_.clear();
  return current_;
}

void ContactTracker::apply_limits(const Limit& limit) {
  // current_ is sorted and unique, so each body's pairs form one run. A run
  // longer than the body's limit keeps the pairs it already reported first.
  const auto known = [&](const ContactKey& k) {
    return std::binary_search(reported_.begin(), reported_.end(), k);
  };
  std::size_t out = 0;
  for (std::size_t i = 0; i < current_.size();) {
    std::size_t end = i + 1;
    while (end < current_.size() && same_self(current_[end], current_[i]))
      ++end;
    const int max = limit(current_[i].self_slot, current_[i].self_generation);
    const std::size_t keep = std::min(end - i, static_cast<std::size_t>(std::max(max, 0)));
    if (keep > 0 && keep < end - i) {
      const auto first = current_.begin() + static_cast<std::ptrdiff_t>(i);
      std::partition(first, current_.begin() + static_cast<std::ptrdiff_t>(end), known);
      std::sort(first, first + static_cast<std::ptrdiff_t>(keep));
    }
    // out never passes i, so the copy only moves entries forward.
    for (std::size_t k = 0; k < keep; ++k)
      current_[out++] = current_[i + k];
    i = end;
  }
  current_.resize(out);
}

bool ContactTracker::same_as_last_tick(const Limit& limit) const {
  if (current_.size() != last_input_.size() ||
      !std::equal(
          current_.begin(), current_.end(), last_input_.begin(),
          [](const ContactKey& a, const ContactKey& b) { return a == b && a.other_id == b.other_id; }))
    return false;
  return same_limits(limit);
}

bool ContactTracker::same_limits(const Limit& limit) const {
  for (const BodyLimit& b : last_limits_) {
    if (limit(b.slot, b.generation) != b.limit)
      return false;
  }
  return true;
}

void ContactTracker::repeat_last_tick(const Limit& limit) {
  if (same_limits(limit)) {
    entered_.clear();
    exited_.clear();
    return;
  }
  current_ = last_input_;
  end_tick(limit);
}

void ContactTracker::sort_current() {
  // The pairs come by manifold, each body's spread over the whole list: laid
  // out by reporting body first (its slot), each body's few pairs sort fast.
  std::uint32_t slots = 0;
  for (const ContactKey& k : current_)
    slots = std::max(slots, k.self_slot + 1);
  if (current_.size() < 64 || slots > current_.size()) {
    std::sort(current_.begin(), current_.end());
    return;
  }
  slot_starts_.assign(static_cast<std::size_t>(slots) + 1, 0);
  for (const ContactKey& k : current_)
    ++slot_starts_[static_cast<std::size_t>(k.self_slot) + 1];
  for (std::size_t i = 1; i < slot_starts_.size(); ++i)
    slot_starts_[i] += slot_starts_[i - 1];
  by_slot_.resize(current_.size());
  slot_fill_.assign(slot_starts_.begin(), slot_starts_.end() - 1);
  for (const ContactKey& k : current_)
    by_slot_[slot_fill_[k.self_slot]++] = k;
  for (std::size_t s = 0; s + 1 < slot_starts_.size(); ++s) {
    const auto first = by_slot_.begin() + static_cast<std::ptrdiff_t>(slot_starts_[s]);
    const auto last = by_slot_.begin() + static_cast<std::ptrdiff_t>(slot_starts_[s + 1]);
    if (last - first > 1)
      std::sort(first, last);
  }
  current_.swap(by_slot_);
}

void ContactTracker::end_tick(const Limit& limit) {
  // Resting bodies hand in the same pairs in the same order tick after tick:
  // under the same limits nothing has changed, and nothing needs sorting.
  if (same_as_last_tick(limit)) {
    entered_.clear();
    exited_.clear();
    return;
  }
  last_input_ = current_;
  sort_current();
  current_.erase(std::unique(current_.begin(), current_.end()), current_.end());
  last_limits_.clear();
  for (std::size_t i = 0; i < current_.size(); ++i) {
    if (i == 0 || !same_self(current_[i], current_[i - 1])) {
      const ContactKey& k = current_[i];
      last_limits_.push_back({k.self_slot, k.self_generation, limit(k.self_slot, k.self_generation)});
    }
  }
  apply_limits(limit);

  entered_.clear();
  exited_.clear();
  auto a = reported_.begin();
  auto b = current_.begin();
  while (a != reported_.end() || b != current_.end()) {
    if (b == current_.end() || (a != reported_.end() && *a < *b)) {
      if (limit(a->self_slot, a->self_generation) > 0)
        exited_.push_back(*a);
      ++a;
    } else if (a == reported_.end() || *b < *a) {
      entered_.push_back(*b);
      ++b;
    } else {
      ++a;
      ++b;
    }
  }
  reported_.swap(current_);
}

}  // namespace engine

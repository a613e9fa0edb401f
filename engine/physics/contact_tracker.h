// ContactTracker: turns "which shape pairs touch now" into entered and exited
// reports per reporting body, by diffing against the previous tick. Bodies
// are named by their world slot and its generation, so a slot reused by a new
// body never inherits the old one's contacts. Free of Bullet; its buffers are
// kept between ticks, so a steady state allocates nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace engine {

struct ContactKey {
  std::uint32_t self_slot = 0;
  std::uint32_t self_generation = 0;
  std::uint32_t other_slot = 0;
  std::uint32_t other_generation = 0;
  int other_shape = -1;
  int local_shape = -1;
  std::uint64_t other_id = 0;  // follows from the other body; not part of the order
};

// Ordered by self slot and generation, other slot and generation, other
// shape, local shape: three machine words, so that sorting a tick's pairs is cheap.
namespace contact_order {
inline std::uint64_t body(std::uint32_t slot, std::uint32_t generation) {
  return (static_cast<std::uint64_t>(slot) << 32) | generation;
}
// Flipping the sign bit keeps the order of the signed shape indices.
inline std::uint64_t shapes(int other, int local) {
  return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(other) ^ 0x80000000u) << 32) |
         (static_cast<std::uint32_t>(local) ^ 0x80000000u);
}
}  // namespace contact_order

inline bool operator<(const ContactKey& a, const ContactKey& b) {
  using namespace contact_order;
  const std::uint64_t as = body(a.self_slot, a.self_generation), bs = body(b.self_slot, b.self_generation);
  if (as != bs)
    return as < bs;
  const std::uint64_t ao = body(a.other_slot, a.other_generation),
                      bo = body(b.other_slot, b.other_generation);
  if (ao != bo)
    return ao < bo;
  return shapes(a.other_shape, a.local_shape) < shapes(b.other_shape, b.local_shape);
}

inline bool operator==(const ContactKey& a, const ContactKey& b) {
  return a.self_slot == b.self_slot && a.self_generation == b.self_generation &&
         a.other_slot == b.other_slot && a.other_generation == b.other_generation &&
         a.other_shape == b.other_shape && a.local_shape == b.local_shape;
}

class ContactTracker {
 public:
  // How many pairs a body reports at most; 0 when it does not report (or is gone).
  using Limit = std::function<int(std::uint32_t slot, std::uint32_t generation)>;

  // The buffer to fill with this tick's touching pairs (any order, repeats allowed).
  std::vector<ContactKey>& begin_tick();
  // Compares with the previous tick. Pairs of bodies that no longer report
  // vanish without an exit; an exit is reported only to a body still reporting.
  void end_tick(const Limit& limit);
  // In place of filling begin_tick's buffer and end_tick: this tick brings
  // the very pairs of the last one.
  void repeat_last_tick(const Limit& limit);

  const std::vector<ContactKey>& entered() const { return entered_; }
  const std::vector<ContactKey>& exited() const { return exited_; }
  // The pairs reported as touching now, sorted.
  const std::vector<ContactKey>& touching() const { return reported_; }
  // The last tick's pairs as they were handed in, in their order.
  const std::vector<ContactKey>& last_input() const { return last_input_; }

 private:
  void apply_limits(const Limit& limit);
  // Sorts current_ (as std::sort would: the order is total).
  void sort_current();
  // True when this tick brought the very pairs of the last one, in the same
  // order, and every body they name has the limit it had then.
  bool same_as_last_tick(const Limit& limit) const;
  // True when every body of the last tick's pairs has the limit it had then.
  bool same_limits(const Limit& limit) const;

  struct BodyLimit {
    std::uint32_t slot;
    std::uint32_t generation;
    int limit;
  };

  std::vector<ContactKey> current_;
  std::vector<ContactKey> last_input_;  // the last tick's pairs as they came
  std::vector<BodyLimit> last_limits_;  // the limits then, one per body
  std::vector<ContactKey> reported_;
  std::vector<ContactKey> entered_;
  std::vector<ContactKey> exited_;
  // Room for sort_current: where each slot's pairs start, and the pairs laid out so.
  std::vector<std::size_t> slot_starts_, slot_fill_;
  std::vector<ContactKey> by_slot_;
};

}  // namespace engine

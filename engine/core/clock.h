// The one clock. Every "wall-clock" millisecond the game reads comes from
// here. A virtual clock (tests, --headless) only moves when the tree advances
// it, so simulated seconds cost nothing; a real clock follows steady time.
#pragma once

#include <chrono>
#include <cstdint>

namespace engine {

class Clock {
 public:
  enum class Kind { Real, Virtual };

  explicit Clock(Kind kind = Kind::Virtual);

  Kind kind() const { return kind_; }
  std::uint64_t ticks_msec() const { return ticks_usec() / 1000; }
  std::uint64_t ticks_usec() const;
  // Moves a virtual clock on; a real clock ignores it.
  void advance(double seconds);

 private:
  Kind kind_;
  std::chrono::steady_clock::time_point start_;
  double virtual_usec_ = 0;
};

}  // namespace engine

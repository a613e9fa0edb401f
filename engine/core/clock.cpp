/*
 * Counts microseconds since construction, from steady time or from a total that advance() raises.
 */
#include "engine/core/clock.h"

namespace engine {

Clock::Clock(Kind kind) : kind_(kind), start_(std::chrono::steady_clock::now()) {}

std::uint64_t Clock::ticks_usec() const {
  // Rounds to nearest, so an accumulated 999.9999 reads 1000, not 999.
  if (kind_ == Kind::Virtual)
    return static_cast<std::uint64_t>(virtual_usec_ + 0.5);
  return static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start_)
          .count());
}

void Clock::advance(double seconds) {
  if (kind_ == Kind::Virtual && seconds > 0)
    virtual_usec_ += seconds * 1e6;
}

}  // namespace engine

/*
 * Draws numbers from a 64-bit Mersenne Twister and gives access to the shared generator in the
 * engine context.
 */
#include "engine/core/random.h"

#include "engine/core/context.h"

namespace engine {

std::int64_t Random::randi_range(std::int64_t lo, std::int64_t hi) {
  if (lo > hi)
    std::swap(lo, hi);
  std::uniform_int_distribution<std::int64_t> d(lo, hi);
  return d(engine_);
}

double Random::randf() {
  // 53 random bits: every double in [0, 1) on the grid of 2^-53.
  return static_cast<double>(engine_() >> 11) * (1.0 / 9007199254740992.0);
}

Random& random_source() {
  return engine_context().random;
}

void seed_random_source(std::uint64_t seed) {
  random_source().seed(seed);
}

Random make_random_generator() {
  // Takes one draw from the shared source, so the order of calls decides which seed each generator
  // gets.
  return Random(random_source().next_u64());
}

}  // namespace engine

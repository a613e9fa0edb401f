// Randomness. One process-wide source, seeded by --seed or from the device
// when unseeded; every generator the game makes is drawn from it, so a seeded
// run repeats exactly.
#pragma once

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

namespace engine {

class Random {
 public:
  explicit Random(std::uint64_t seed = 0) : engine_(seed) {}

  void seed(std::uint64_t s) { engine_.seed(s); }
  // Uniform whole number in the closed range [lo, hi]; lo > hi swaps them.
  std::int64_t randi_range(std::int64_t lo, std::int64_t hi);
  // Uniform real in [0, 1).
  double randf();
  double randf_range(double lo, double hi) { return lo + (hi - lo) * randf(); }
  std::uint64_t next_u64() { return engine_(); }

  template <typename T>
  void shuffle(std::vector<T>& items) {
    // Fisher-Yates with our own draws, so the order depends only on the seed.
    for (std::size_t i = items.size(); i > 1; --i) {
      const auto j = static_cast<std::size_t>(randi_range(0, static_cast<std::int64_t>(i - 1)));
      std::swap(items[i - 1], items[j]);
    }
  }

 private:
  std::mt19937_64 engine_;
};

// The shared source. seed_random_source fixes it; unseeded, it starts from the device.
Random& random_source();
void seed_random_source(std::uint64_t seed);
// A new generator seeded from the shared source.
Random make_random_generator();

}  // namespace engine

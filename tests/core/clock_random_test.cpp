// The one clock (virtual in tests, moved by the tree's frames) and the one
// seedable source of randomness with the generators drawn from it.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <set>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/random.h"
#include "engine/core/scene_tree.h"

namespace engine {
namespace {

// Pins down the arithmetic of engine time and the repeatability of random draws. The clock tests
// step a SceneTree or a bare Clock by known amounts and compare whole milliseconds or
// microseconds. The random tests compare sequences collected by draws, which moves its generator
// on, so two lists match only when seed and starting position match. The shared source is state of
// the whole process, so a test that needs a repeat seeds it again right before drawing.
TEST(Clock, VirtualTimeAdvancesWithTheFrames) {
  SceneTree tree;
  EXPECT_EQ(tree.clock().kind(), Clock::Kind::Virtual);
  EXPECT_EQ(tree.ticks_msec(), 0u);
  tree.run_ticks(120);
  EXPECT_EQ(tree.ticks_msec(), 2000u);
  tree.run_ticks(1);
  // 121 ticks at 60 per second are 2016666.67 microseconds, rounded here to 2016667; ticks_msec
  // drops the fraction instead, hence the 2016 below.
  EXPECT_EQ(tree.clock().ticks_usec(), 2016667u);

  // Wall-clock time goes on while paused and through a capped slow frame.
  tree.set_paused(true);
  tree.run_ticks(60);
  tree.set_paused(false);
  tree.frame(5.0);
  EXPECT_EQ(tree.ticks_msec(), 2016u + 1000u + 5000u);
}

TEST(Clock, LongRunsStayOnTheMillisecond) {
  // An hour of ticks; the rounding must not drift.
  SceneTree tree;
  // 216000 ticks: adding a step rounded to 16667 microseconds each time would end 72 ms ahead, so
  // the fraction must not be lost per tick.
  tree.run_ticks(60 * 60 * 60);
  EXPECT_EQ(tree.ticks_msec(), 3600u * 1000u);
}

TEST(Clock, VirtualIgnoresBadStepsAndARealClockIgnoresAdvance) {
  Clock v(Clock::Kind::Virtual);
  v.advance(-1);
  v.advance(0.25);
  EXPECT_EQ(v.ticks_msec(), 250u);

  Clock real(Clock::Kind::Real);
  const auto before = real.ticks_usec();
  real.advance(3600);
  // Had advance added its hour, the difference would reach this bound.
  EXPECT_LT(real.ticks_usec() - before, 3600u * 1000000u);
}

std::vector<std::int64_t> draws(Random& r, int n) {
  std::vector<std::int64_t> out;
  for (int i = 0; i < n; ++i)
    out.push_back(r.randi_range(0, 1000000));
  return out;
}

TEST(Random, SameSeedSameSequence) {
  Random a(42), b(42), c(43);
  const auto first = draws(a, 50);
  EXPECT_EQ(first, draws(b, 50));
  EXPECT_NE(first, draws(c, 50));
  a.seed(42);
  EXPECT_EQ(first, draws(a, 50)) << "reseeding starts the sequence over";

  Random x(7), y(7);
  for (int i = 0; i < 20; ++i)
    EXPECT_EQ(x.randf(), y.randf());
}

TEST(Random, GeneratorsFromTheSeededSourceRepeat) {
  seed_random_source(2024);
  Random g1 = make_random_generator();
  Random g2 = make_random_generator();
  const auto s1 = draws(g1, 20), s2 = draws(g2, 20);
  EXPECT_NE(s1, s2) << "each generator gets its own seed";

  seed_random_source(2024);
  Random h1 = make_random_generator();
  // Made in the same order as g1 and g2, since the source hands out a different seed each time.
  Random h2 = make_random_generator();
  EXPECT_EQ(draws(h1, 20), s1);
  EXPECT_EQ(draws(h2, 20), s2);

  // List shuffles on the shared source repeat too.
  std::vector<int> items(30), again;
  std::iota(items.begin(), items.end(), 0);
  again = items;
  seed_random_source(5);
  random_source().shuffle(items);
  seed_random_source(5);
  random_source().shuffle(again);
  EXPECT_EQ(items, again);
  std::vector<int> sorted = items;
  std::sort(sorted.begin(), sorted.end());
  std::vector<int> expected(30);
  std::iota(expected.begin(), expected.end(), 0);
  EXPECT_EQ(sorted, expected) << "a shuffle is a permutation";
  EXPECT_NE(items, expected);
}

TEST(Random, RangesAreClosedAndSwappedWhenReversed) {
  Random r(1);
  struct Case {
    std::int64_t lo, hi;
  };
  for (const Case& c : {Case{1, 3}, Case{3, 1}, Case{-2, 2}, Case{5, 5}}) {
    std::set<std::int64_t> seen;
    for (int i = 0; i < 400; ++i) {
      const auto v = r.randi_range(c.lo, c.hi);
      EXPECT_GE(v, std::min(c.lo, c.hi));
      EXPECT_LE(v, std::max(c.lo, c.hi));
      seen.insert(v);
    }
    // With 400 draws over at most five values a missing one is practically impossible, and the
    // fixed seed repeats the outcome. For {3, 1} the count is 3 - 1 + 1 = 3.
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(std::max(c.lo, c.hi) - std::min(c.lo, c.hi) + 1))
        << "every value of [" << c.lo << ", " << c.hi << "] turns up";
  }
  for (int i = 0; i < 1000; ++i) {
    const double f = r.randf();
    EXPECT_GE(f, 0.0);
    EXPECT_LT(f, 1.0);
    const double g = r.randf_range(-2.0, 3.0);
    EXPECT_GE(g, -2.0);
    EXPECT_LT(g, 3.0);
  }
}

}  // namespace
}  // namespace engine

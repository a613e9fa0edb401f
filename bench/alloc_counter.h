// Heap allocation counts for the benchmarks. The bench binary replaces the
// global operator new and delete with counting versions, and (outside the
// sanitizer build, where ASan owns malloc) also malloc and its relatives, so
// that Bullet's own allocations, which never pass through operator new, are
// seen too. A benchmark reads the counts before and after its timed loop.
#pragma once

#include <cstdint>

namespace drift_bench {

struct AllocCounts {
  std::uint64_t news = 0;     // operator new / new[] calls, every variant
  std::uint64_t mallocs = 0;  // malloc-family calls, including those behind operator new
};

// The counts so far in this process (all threads).
AllocCounts alloc_counts();

// True when malloc and its relatives are counted in this build.
bool counts_mallocs();

}  // namespace drift_bench

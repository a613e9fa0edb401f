// Counting replacements of the global allocation functions (see alloc_counter.h).
// They forward to glibc's allocator, so memory from any path (ours, glibc's
// own aligned_alloc, a library built elsewhere) is freed by the right code.
#include "bench/alloc_counter.h"

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace drift_bench {
namespace {

// Constant-initialised, so allocations made by other static constructors before main are counted
// correctly. Relaxed order is enough throughout: the counters are plain tallies and publish no
// other data between threads.
std::atomic<std::uint64_t> g_news{0};
std::atomic<std::uint64_t> g_mallocs{0};

// One counted operator new; failure throws as the standard asks.
void* counted_new(std::size_t size) {
  // Counted before the attempt, so a request that then fails still adds one.
  g_news.fetch_add(1, std::memory_order_relaxed);
  // malloc(0) may return null, which would look like a failure below; asking for one byte keeps
  // null meaning out of memory. Outside the ASan build this call lands in the malloc defined
  // further down, so one operator new raises both counters.
  void* p = std::malloc(size == 0 ? 1 : size);
  if (!p) {
    throw std::bad_alloc();
  }
  return p;
}

// The aligned form; aligned_alloc wants the size rounded up to the alignment.
void* counted_new_aligned(std::size_t size, std::align_val_t align) {
  g_news.fetch_add(1, std::memory_order_relaxed);
  const std::size_t a = static_cast<std::size_t>(align);
  // Rounds up to a multiple of the alignment: 20 bytes at 16 gives 35 / 16 * 16 = 32. Size 0 gives
  // 0, so the next line asks for one whole alignment unit instead.
  const std::size_t rounded = (size + a - 1) / a * a;
  void* p = std::aligned_alloc(a, rounded == 0 ? a : rounded);
  if (!p) {
    throw std::bad_alloc();
  }
  return p;
}

}  // namespace

// The two loads are separate, not one snapshot, so another thread may allocate between them. The
// totals are never reset; callers subtract an earlier reading from a later one.
AllocCounts alloc_counts() {
  return AllocCounts{g_news.load(std::memory_order_relaxed), g_mallocs.load(std::memory_order_relaxed)};
}

#if defined(__SANITIZE_ADDRESS__)
// Under ASan the malloc wrappers below are not compiled, so g_mallocs stays 0 and callers must not
// report it as a measurement.
bool counts_mallocs() {
  return false;
}
#else
bool counts_mallocs() {
  return true;
}
#endif

}  // namespace drift_bench

// ---- operator new and delete, every replaceable form

void* operator new(std::size_t size) {
  return drift_bench::counted_new(size);
}
void* operator new[](std::size_t size) {
  return drift_bench::counted_new(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  // counted_new reports failure by throwing; the exception has to be turned into null here, since
  // one leaving a noexcept function would end the program.
  try {
    return drift_bench::counted_new(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return drift_bench::counted_new(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new(std::size_t size, std::align_val_t align) {
  return drift_bench::counted_new_aligned(size, align);
}
void* operator new[](std::size_t size, std::align_val_t align) {
  return drift_bench::counted_new_aligned(size, align);
}
void* operator new(std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
  try {
    return drift_bench::counted_new_aligned(size, align);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
  try {
    return drift_bench::counted_new_aligned(size, align);
  } catch (...) {
    return nullptr;
  }
}

// Every form of new above gets its block from malloc or aligned_alloc, so every form of delete can
// end in free, with the size and alignment ignored. Frees are not counted.
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
  std::free(p);
}

// ---- malloc and its relatives (glibc), not under ASan which interposes them itself

#if !defined(__SANITIZE_ADDRESS__)
extern "C" {
// glibc's own entry points beneath the public names. The wrappers must call these: calling malloc
// from inside malloc would recurse without end.
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* p, std::size_t size);
void* __libc_memalign(std::size_t align, std::size_t size);
void __libc_free(void* p);

void* malloc(std::size_t size) noexcept {
  drift_bench::g_mallocs.fetch_add(1, std::memory_order_relaxed);
  return __libc_malloc(size);
}

void* calloc(std::size_t count, std::size_t size) noexcept {
  drift_bench::g_mallocs.fetch_add(1, std::memory_order_relaxed);
  return __libc_calloc(count, size);
}

// One call counts once, whether the block grows in place, moves or is newly made from a null
// pointer.
void* realloc(void* p, std::size_t size) noexcept {
  drift_bench::g_mallocs.fetch_add(1, std::memory_order_relaxed);
  return __libc_realloc(p, size);
}

void* memalign(std::size_t align, std::size_t size) noexcept {
  drift_bench::g_mallocs.fetch_add(1, std::memory_order_relaxed);
  return __libc_memalign(align, size);
}

void* aligned_alloc(std::size_t align, std::size_t size) noexcept {
  drift_bench::g_mallocs.fetch_add(1, std::memory_order_relaxed);
  return __libc_memalign(align, size);
}

int posix_memalign(void** out, std::size_t align, std::size_t size) noexcept {
  // The alignment must be a power of two and a multiple of the pointer size.
  if (align % sizeof(void*) != 0 || (align & (align - 1)) != 0) {
    // A refused alignment returns before the counter and leaves *out alone. For example, 24 is a
    // multiple of 8, but 24 & 23 is 16, so it is refused.
    return EINVAL;
  }
  drift_bench::g_mallocs.fetch_add(1, std::memory_order_relaxed);
  void* p = __libc_memalign(align, size);
  if (!p) {
    // Failure is told by the return value, and *out is written only on success.
    return ENOMEM;
  }
  *out = p;
  return 0;
}

// The wrappers above all take their blocks from glibc, so one call gives any of them back.
void free(void* p) noexcept {
  __libc_free(p);
}
}
#endif

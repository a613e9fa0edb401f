// Resource ids: every texture, mesh and material gets a number that no other
// resource of the run reuses, so caches elsewhere (the renderer's GPU copies)
// can key on it without fearing a freed address coming back.
#pragma once

#include <atomic>
#include <cstdint>

namespace engine {

// A fresh id, never 0; safe from any thread (scenes load on workers).
inline std::uint64_t next_resource_id() {
  static std::atomic<std::uint64_t> counter{0};
  return ++counter;
}

}  // namespace engine

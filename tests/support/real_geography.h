// The geography stage run on the committed source, for the suites that check
// what the pipeline builds from the real land. Header-only so every suite can
// include it; the geography itself is built once per test process.
#pragma once

#include <cstdlib>
#include <string_view>

#include <gtest/gtest.h>

#include "tools/geo/geography.h"

namespace drift::tools {

// The bodies and meshes built from tools/source/land-50m.json with the default options.
inline const Geography& real_geography() {
  static const Geography none;
  const Geography* geography = committed_geography();
  EXPECT_NE(geography, nullptr) << "the geography stage failed on the committed source";
  return geography ? *geography : none;
}

// Index of the named body in the world's order; fails the test when absent.
inline std::size_t body_index(std::string_view name) {
  if (const auto index = find_body(real_geography(), name)) {
    return *index;
  }
  ADD_FAILURE() << "no body named " << name;
  std::abort();
}

// The named body of the real geography and its slab mesh; fail the test when absent.
inline const Body& real_body(std::string_view name) {
  return real_geography().bodies[body_index(name)];
}
inline const SlabMesh& real_mesh(std::string_view name) {
  return real_geography().meshes[body_index(name)];
}

}  // namespace drift::tools

// Builds the real geography once, so each test process pays for it a single time.
#include "tests/tools_geo/real_geography.h"

#include <cstdlib>

#include <gtest/gtest.h>

namespace drift::tools {

const Geography& real_geography() {
  static const Geography geography = [] {
    std::optional<Geography> built = build_geography(default_land_source());
    if (!built) {
      ADD_FAILURE() << "the geography stage failed on the committed source";
      return Geography{};
    }
    return std::move(*built);
  }();
  return geography;
}

std::size_t body_index(std::string_view name) {
  const Geography& geography = real_geography();
  for (std::size_t i = 0; i < geography.bodies.size(); ++i) {
    if (geography.bodies[i].name == name) {
      return i;
    }
  }
  ADD_FAILURE() << "no body named " << name;
  std::abort();
}

}  // namespace drift::tools

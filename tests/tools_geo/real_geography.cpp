// Builds the real geography once, so each test process pays for it a single time.
#include "tests/tools_geo/real_geography.h"

#include <cstdlib>

#include <gtest/gtest.h>

namespace drift::tools {

const Geography& real_geography() {
  static const Geography none;
  const Geography* geography = committed_geography();
  EXPECT_NE(geography, nullptr) << "the geography stage failed on the committed source";
  return geography ? *geography : none;
}

std::size_t body_index(std::string_view name) {
  if (const auto index = find_body(real_geography(), name)) {
    return *index;
  }
  ADD_FAILURE() << "no body named " << name;
  std::abort();
}

}  // namespace drift::tools

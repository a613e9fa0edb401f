// The geography stage run once per test process on the committed source.
#pragma once

#include <string_view>

#include "tools/geo/geography.h"

namespace drift::tools {

// The bodies and meshes built from tools/source/land-50m.json with the default options.
const Geography& real_geography();

// Index of the named body in the world's order; fails the test when absent.
std::size_t body_index(std::string_view name);

}  // namespace drift::tools

// Reading glTF accessors into plain numbers, with every range checked, so a
// malformed file gives an error instead of a read past a buffer. Handles
// strides, normalised integers and sparse substitution. Needs engine/core.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/assets/gltf_model.h"
#include "engine/core/result.h"

namespace engine {

struct AccessorData {
  int components = 0;          // per element: 1 for SCALAR, 3 for VEC3 ...
  std::size_t count = 0;       // elements
  std::vector<double> values;  // count × components, normalised integers mapped to [0, 1] / [-1, 1]
};

// The accessor at index, or an error naming the accessor when it or its data is out of range.
Result<AccessorData> read_accessor(const tinygltf::Model& model, int index);

}  // namespace engine

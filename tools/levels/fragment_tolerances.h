// Special pin tolerances for fragments that are hard to place: a thin piece
// wedged between two others is pushed about by its neighbours' collision
// shapes once they lie in place, and its pins seldom come within the usual
// 0.5. Such a piece gets a wider tolerance once one neighbour is placed and
// a wider one still once both are. The thinnest wedged pieces of the
// versions in play are chosen. Needs engine/notation.
#pragma once

#include <string>
#include <vector>

#include "engine/notation/value.h"
#include "tools/levels/level_builder.h"

namespace drift::tools {

struct ToleranceRecord {
  double value = 0;
  std::vector<std::string> dependent_on;  // mesh names of the same broken scene
};

struct SpecialTolerance {
  std::string continent;
  int version = 0;
  std::string mesh;
  double aspect = 0;  // width over length of the piece
  std::vector<ToleranceRecord> records;
};

// A fragment's neighbours within its version, by the length of the border
// they share (longest first), as mesh names.
std::vector<std::string> fragment_neighbours(const LevelWorld& world, const BrokenPieces& version,
                                             const BodyShape& fragment);

// Up to `count` thin fragments with two neighbours or more, from the given
// versions (continent, version), thinnest first and at most one per
// version, spread over as many continents as there are candidates.
std::vector<SpecialTolerance> choose_special_tolerances(
    const LevelWorld& world, const std::vector<std::pair<std::string, int>>& versions, int count);

// The broken descriptor with every "tolerances" entry removed and those of
// the choices for this version added at the end of their records; every
// other key keeps its place.
engine::Dictionary with_special_tolerances(const engine::Dictionary& descriptor,
                                           const std::vector<SpecialTolerance>& choices,
                                           const std::string& continent, int version);

}  // namespace drift::tools

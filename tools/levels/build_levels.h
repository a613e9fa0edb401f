// The levels stage of the content pipeline: from the world scene and the
// broken scenes already in the content folder it records the initial
// positions, the ghost markers' poses and every broken version's target
// descriptor, adds the special tolerances to the broken descriptors, and
// writes the thirty level files. Needs engine/assets and engine/notation.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/notation/value.h"
#include "tools/levels/level_builder.h"

namespace drift::tools {

// How many special tolerances the stage adds.
inline constexpr int kSpecialToleranceCount = 3;

// What the stage reads and records, before anything is written.
struct RecordedContent {
  engine::Dictionary initial_positions;
  engine::Dictionary marker_positions;
  struct Version {
    std::string continent;
    int version = 0;
    engine::Dictionary targets;     // as recorded now
    engine::Dictionary descriptor;  // as the generator wrote it
  };
  std::vector<Version> versions;  // continents in the world's order, versions ascending
  std::unique_ptr<LevelWorld> level_world;
};

// Loads the world scene and every broken scene of the content folder and
// records them; nothing after a line naming what was missing or broke the rules.
std::optional<RecordedContent> record_content(const std::filesystem::path& content_dir);

// Writes data/initial_continents_and_island_positions.res,
// data/initial_marker_positions.res, data/<c>_broken_<v>_targets.res for
// every broken scene, the "tolerances" of the chosen broken descriptors and
// data/levels/level_<n>.res. False after a line naming what was missing or
// would break the rules.
bool build_levels_and_targets(const std::filesystem::path& content_dir);

// The broken scenes of a continent in the content folder, by version, ascending.
std::vector<int> broken_versions_in(const std::filesystem::path& content_dir, const std::string& continent);

}  // namespace drift::tools

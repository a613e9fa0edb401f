// The rules the game's data files must meet, as checks that list every
// fault they find (empty when the file is sound): level files, broken
// descriptors against their scenes, and target descriptors against theirs.
// Whether the game can read an entry at all (kinds, required keys, versions
// as text or number) is the game's own readers' to say (universe/level_file.h,
// broken_descriptor.h, target_descriptor.h); these checks run them on every
// entry and add what takes the scenes, the broken versions or the grid. The
// level builder checks what it writes with them, and the content tests check
// the shipped files. Needs drift_universe, engine/notation and engine/core.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/node.h"
#include "engine/notation/value.h"

namespace drift::tools {

// The meshes each broken version's fragments are named after (its broken
// descriptor's keys), by continent and version.
using BrokenCatalogue = std::map<std::pair<std::string, int>, std::vector<std::string>>;

// A scrambled puzzle has 49 grid points, one per piece.
inline constexpr int kScrambleGridPoints = 49;

// Every fault of a level file: what the game's level reader finds in each
// entry, the puzzle list finding the same descriptor, "broken" naming
// versions that exist, each body entry naming a body that exists once those
// continents are broken, no key the game does not know, starts that are
// rotations on the globe, a fixed fragment also skipping the load twist, a
// level with something to solve, and a scrambled level within the grid's
// points.
std::vector<std::string> level_problems(const engine::Value& level, const BrokenCatalogue& catalogue);

// The broken version a "broken" value names, as the game reads it
// (drift::broken_version): a whole number, or a text holding one; 0 when it
// is neither.
int broken_version_of(const engine::Value& value);

// Pieces a scrambled level puts on the grid: the islands, the continents it
// leaves whole and the fragments of the ones it breaks.
int scrambled_piece_count(const engine::Dictionary& broken, const BrokenCatalogue& catalogue);

// Every fault of a broken descriptor against its scene: what the game's
// reader finds in each record; one record per "Sphere" mesh; the ranges in
// file order running from 1 without gap or overlap to the last of the
// scene's shapes CollisionShape1…N, each shape at its mesh's position.
std::vector<std::string> broken_descriptor_problems(const engine::Value& descriptor,
                                                    const engine::Node& broken_root);

// Every fault of a target descriptor against its scene: what the game's
// reader finds in each entry (meshes and other children as rigid
// transforms, pins as 3D points); every "Sphere" mesh and every pin under
// one present, other direct children optional, and no other key.
std::vector<std::string> target_descriptor_problems(const engine::Value& targets,
                                                    const engine::Node& broken_root);

}  // namespace drift::tools

// The rules the game's data files must meet, as checks that list every
// fault they find (empty when the file is sound): level files, broken
// descriptors against their scenes, and target descriptors against theirs.
// The level builder checks what it writes with them, and the content tests
// check the shipped files. Needs engine/notation and engine/core.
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

// Every fault of a level file: the descriptor entry first with "difficulty"
// and "description", "broken" naming versions that exist (required for
// "3"), each body entry naming a body that exists once those continents
// are broken, "positions" of rigid transforms on the globe unless
// "fixed_position", a fixed fragment also skipping the load twist, and a
// scrambled level within the grid's points.
std::vector<std::string> level_problems(const engine::Value& level, const BrokenCatalogue& catalogue);

// The broken version a "broken" value names: a whole number, or a text
// holding one; 0 when it is neither.
int broken_version_of(const engine::Value& value);

// Pieces a scrambled level puts on the grid: the islands, the continents it
// leaves whole and the fragments of the ones it breaks.
int scrambled_piece_count(const engine::Dictionary& broken, const BrokenCatalogue& catalogue);

// Every fault of a broken descriptor against its scene: one record per
// "Sphere" mesh, each with "mass", "shape_from" and "shape_to"; the ranges in
// file order running from 1 without gap or overlap to the last of the
// scene's shapes CollisionShape1…N, each shape at its mesh's position; valid
// "tolerances" records.
std::vector<std::string> broken_descriptor_problems(const engine::Value& descriptor,
                                                    const engine::Node& broken_root);

// Every fault of a target descriptor against its scene: every "Sphere" mesh
// as a rigid transform, every pin under one as a 3D point, every other
// direct child (when present) as a rigid transform, and no other key.
std::vector<std::string> target_descriptor_problems(const engine::Value& targets,
                                                    const engine::Node& broken_root);

}  // namespace drift::tools

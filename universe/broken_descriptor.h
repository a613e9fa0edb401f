// Broken descriptors (data/<c>_broken_<v>.res) as plain records: per mesh of
// a broken scene, the fragment's mass, its range of collision shapes and its
// special pin tolerances, in the order the fragments are built. Also the
// packaged paths of a broken version's files and the rule that finds a
// fragment's special tolerances. An error is one line naming the record
// ("Sphere001": "mass" must be ...); the caller adds the file.
// Needs engine/notation and engine/core.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/result.h"
#include "engine/notation/value.h"

namespace drift {

// A pin tolerance that applies once every mesh it depends on is placed.
struct SpecialTolerance {
  double value = 0;
  std::vector<std::string> dependent_on;  // mesh names of the same broken version
};

// One fragment of a broken version.
struct FragmentRecord {
  std::string mesh;  // the mesh of the broken scene the fragment is built around
  double mass = 0;
  int shape_from = 1;  // first collision shape, "CollisionShape<shape_from>"
  int shape_to = 0;    // last one, inclusive; shape_from - 1 when the fragment has none
  // Present when the record has "tolerances", even an empty list.
  std::optional<std::vector<SpecialTolerance>> tolerances;
};

// A broken version's fragments in build order (the file's order).
struct BrokenDescriptor {
  std::vector<FragmentRecord> fragments;

  // The record of a mesh, or null.
  const FragmentRecord* find(std::string_view mesh) const;
};

// The record under mesh of a descriptor: "mass" a positive real, "shape_from"
// a whole number from 1, "shape_to" a whole number no less than shape_from - 1,
// "tolerances" (optional) an array of {"value": positive number,
// "dependent_on": array of the descriptor's mesh names}. "population_factor"
// is not read.
engine::Result<FragmentRecord> read_fragment_record(std::string_view mesh, const engine::Value& record,
                                                    const engine::Dictionary& descriptor);

// The whole descriptor, failing with the first faulty record.
engine::Result<BrokenDescriptor> read_broken_descriptor(const engine::Value& descriptor);

// A fragment's special tolerances: those of the first record, in file order,
// whose mesh name the fragment's node name ends with and that has
// "tolerances"; null when there is none.
const std::vector<SpecialTolerance>* special_tolerances(const BrokenDescriptor& descriptor,
                                                        std::string_view fragment_name);

// "data/<c>_broken_<v>.res"
std::string broken_descriptor_path(std::string_view continent, int version);
// "continents/<c>/<c>_broken_<v>", the broken scene
std::string broken_scene_path(std::string_view continent, int version);
// "data/<c>_broken_<v>_targets.res"
std::string target_descriptor_path(std::string_view continent, int version);

}  // namespace drift

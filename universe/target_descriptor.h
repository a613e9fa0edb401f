// Target descriptors (data/<c>_broken_<v>_targets.res) as plain records:
// where each part of a broken scene lies when its continent is whole and in
// place. Each "Sphere…" mesh has its global transform on target, each pin
// ("pin" and a number) its converted position on target, and every other
// direct child of the scene (collision shapes, explosion emitters) its global
// transform. Whether the file exists is the caller's business: a missing one
// leaves the continent's earlier targets in force. An error is one line naming
// the entry; the caller adds the file. Needs engine/notation and engine/core.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "engine/core/result.h"
#include "engine/math/transform.h"
#include "engine/notation/value.h"

namespace drift {

struct TargetDescriptor {
  std::map<std::string, engine::Transform, std::less<>> meshes;  // "Sphere…" → global transform
  std::map<std::string, engine::Vec3, std::less<>> pins;         // "pin<n>" → converted position
  std::map<std::string, engine::Transform, std::less<>> others;  // any other child → global transform
};

// "pin" followed by a number.
bool is_pin_name(std::string_view name);

// One entry into its table by its name: a mesh or another child as a rigid
// transform, a pin as a 3D point.
engine::Result<void> read_target_entry(std::string_view key, const engine::Value& value,
                                       TargetDescriptor& into);

// The whole descriptor, failing with the first faulty entry.
engine::Result<TargetDescriptor> read_target_descriptor(const engine::Value& targets);

}  // namespace drift

// The target descriptor's rules, entry by entry.
#include "universe/target_descriptor.h"

#include <algorithm>

namespace drift {

// "pin12" passes, while "pin" and "pin1a" do not. The length test is needed because all_of is true
// for an empty range.
bool is_pin_name(std::string_view name) {
  constexpr std::string_view kPin = "pin";
  return name.size() > kPin.size() && name.starts_with(kPin) &&
         std::all_of(name.begin() + kPin.size(), name.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A failed entry leaves the record untouched, and a repeated name replaces the earlier value. A
// name such as "pinA" is no pin, so it must hold a transform and lands in others.
engine::Result<void> read_target_entry(std::string_view key, const engine::Value& value,
                                       TargetDescriptor& into) {
  const std::string name(key);
  if (is_pin_name(key)) {
    if (!value.is_vec3()) {
      return engine::fail("\"" + name + "\": not a 3D point");
    }
    into.pins.insert_or_assign(name, value.as_vec3());
    return {};
  }
  if (!value.is_transform()) {
    return engine::fail("\"" + name + "\": not a rigid transform");
  }
  auto& table = key.starts_with("Sphere") ? into.meshes : into.others;
  table.insert_or_assign(name, value.as_transform());
  return {};
}

engine::Result<TargetDescriptor> read_target_descriptor(const engine::Value& targets) {
  if (!targets.is_dictionary()) {
    return engine::fail("the target descriptor is not a dictionary");
  }
  TargetDescriptor out;
  for (const auto& [key, value] : targets.as_dictionary()) {
    if (auto read = read_target_entry(key, value, out); !read) {
      // The entries read so far are dropped with the local record, so a caller gets a full
      // descriptor or none.
      return read.error();
    }
  }
  return out;
}

}  // namespace drift

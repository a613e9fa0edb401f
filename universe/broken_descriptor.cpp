// The broken descriptor's rules, record by record.
#include "universe/broken_descriptor.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace drift {
namespace {

// A name as the messages show it: "Sphere001".
std::string in_quotes(std::string_view name) {
  return "\"" + std::string(name) + "\"";
}

engine::Error fault(std::string_view mesh, const std::string& what) {
  return engine::fail(in_quotes(mesh) + ": " + what);
}

// The finite test is needed because infinity would pass the comparison with zero; NaN fails both
// tests.
bool positive_real(const engine::Value& v) {
  return v.is_real() && std::isfinite(v.as_real()) && v.as_real() > 0;
}

// A shape number: a whole number that fits an int.
std::optional<int> shape_number(const engine::Value& v) {
  // The range is tested before the cast, since narrowing a larger number would quietly give a
  // different shape number.
  if (!v.is_int() || v.as_int() < std::numeric_limits<int>::min() ||
      v.as_int() > std::numeric_limits<int>::max()) {
    return std::nullopt;
  }
  return static_cast<int>(v.as_int());
}

}  // namespace

// The name must match in full, unlike the suffix match of special_tolerances. The pointer leads
// into fragments, so it holds only while that vector is unchanged.
const FragmentRecord* BrokenDescriptor::find(std::string_view mesh) const {
  for (const FragmentRecord& f : fragments) {
    if (f.mesh == mesh) {
      return &f;
    }
  }
  return nullptr;
}

// The checks run in a fixed order and the first failure decides the message. The descriptor serves
// only to check that the names in "dependent_on" exist.
engine::Result<FragmentRecord> read_fragment_record(std::string_view mesh, const engine::Value& record,
                                                    const engine::Dictionary& descriptor) {
  // An empty name must not get through: every string ends with the empty one, so
  // special_tolerances would match such a record to any fragment.
  if (mesh.empty()) {
    return engine::fail("a record without a mesh name");
  }
  if (!record.is_dictionary()) {
    return fault(mesh, "not a dictionary");
  }
  FragmentRecord out;
  out.mesh = std::string(mesh);
  if (!positive_real(record.get("mass"))) {
    return fault(mesh, "\"mass\" must be a positive real");
  }
  out.mass = record.get("mass").as_real();
  const std::optional<int> from = shape_number(record.get("shape_from"));
  if (!from || *from < 1) {
    return fault(mesh, "\"shape_from\" must be a whole number from 1");
  }
  const std::optional<int> to = shape_number(record.get("shape_to"));
  // With "shape_from" 1, a "shape_to" of 0 passes as an empty range and -1 fails. The subtraction
  // cannot overflow, because from is at least 1 here.
  if (!to || *to < *from - 1) {
    return fault(mesh, "\"shape_to\" must be a whole number, at least \"shape_from\" - 1");
  }
  out.shape_from = *from;
  out.shape_to = *to;
  // Without the key, out.tolerances stays unset and special_tolerances passes the record over; an
  // empty list is stored and ends that search with an empty vector.
  if (record.has("tolerances")) {
    const engine::Value& list = record.get("tolerances");
    if (!list.is_array()) {
      return fault(mesh, "\"tolerances\" must be an array of {\"value\", \"dependent_on\"} records");
    }
    std::vector<SpecialTolerance> tolerances;
    for (std::size_t i = 0; i < list.as_array().size(); ++i) {
      const engine::Value& t = list.as_array()[i];
      // Messages count from 1, so index 0 is reported as "special tolerance 1".
      const std::string which = "special tolerance " + std::to_string(i + 1);
      const engine::Value& value = t.get("value");
      if (!value.is_number() || !std::isfinite(value.as_real()) || value.as_real() <= 0) {
        return fault(mesh, which + " needs a positive real \"value\"");
      }
      if (!t.get("dependent_on").is_array()) {
        return fault(mesh, which + " needs \"dependent_on\", an array of mesh names");
      }
      SpecialTolerance special{value.as_real(), {}};
      for (const engine::Value& other : t.get("dependent_on").as_array()) {
        if (!other.is_text()) {
          return fault(mesh, which + " names a mesh in \"dependent_on\" by something not a text");
        }
        // The lookup is in the raw dictionary, not among the records read so far, so a mesh may
        // depend on one that comes later.
        if (!descriptor.has(other.as_text())) {
          return fault(mesh,
                       which + " depends on " + in_quotes(other.as_text()) + ", a mesh the version lacks");
        }
        special.dependent_on.push_back(other.as_text());
      }
      tolerances.push_back(std::move(special));
    }
    out.tolerances = std::move(tolerances);
  }
  return out;
}

engine::Result<BrokenDescriptor> read_broken_descriptor(const engine::Value& descriptor) {
  if (!descriptor.is_dictionary()) {
    return engine::fail("the broken descriptor is not a dictionary of records");
  }
  if (descriptor.as_dictionary().empty()) {
    return engine::fail("the broken descriptor has no records");
  }
  BrokenDescriptor out;
  for (const auto& [mesh, record] : descriptor.as_dictionary()) {
    auto read = read_fragment_record(mesh, record, descriptor.as_dictionary());
    if (!read) {
      // One faulty record discards those already read; the caller never gets a partial descriptor.
      return read.error();
    }
    out.fragments.push_back(std::move(read).value());
  }
  return out;
}

const std::vector<SpecialTolerance>* special_tolerances(const BrokenDescriptor& descriptor,
                                                        std::string_view fragment_name) {
  for (const FragmentRecord& f : descriptor.fragments) {
    // "antartica_fragment_Sphere004" ends with "Sphere004" and matches that mesh. If one mesh name
    // is the ending of another, both can match and the earlier record with tolerances wins.
    if (f.tolerances && fragment_name.ends_with(f.mesh)) {
      // The result points into the descriptor, which must outlive it unchanged.
      return &*f.tolerances;
    }
  }
  return nullptr;
}

std::string broken_descriptor_path(std::string_view continent, int version) {
  return "data/" + std::string(continent) + "_broken_" + std::to_string(version) + ".res";
}

std::string broken_scene_path(std::string_view continent, int version) {
  const std::string c(continent);
  // The continent's name appears twice, as folder and as file prefix: "asia" and 3 give
  // "continents/asia/asia_broken_3", without an extension.
  return "continents/" + c + "/" + c + "_broken_" + std::to_string(version);
}

std::string target_descriptor_path(std::string_view continent, int version) {
  return "data/" + std::string(continent) + "_broken_" + std::to_string(version) + "_targets.res";
}

}  // namespace drift

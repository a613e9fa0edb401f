// The level file's rules, entry by entry.
#include "universe/level_file.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

namespace drift {
namespace {

// Turns the notation values of a level into checked records, or into a one-line error naming the
// entry at fault. The entry readers return at the first rule an entry breaks, so a record is
// handed out only once the whole entry has passed. read_level chains them over a whole level and
// gives up at the first fault, whereas Universe::loadMiniPuzzle calls the readers entry by entry
// and skips a bad body. Nothing here touches the world or keeps state between calls.
constexpr std::array<std::string_view, 6> kContinents = {"africa",    "south_america", "north_america",
                                                         "australia", "antartica",     "euroasia"};
constexpr std::string_view kFragmentInfix = "_fragment_";

// A name as the messages show it: "africa".
std::string in_quotes(std::string_view name) {
  return "\"" + std::string(name) + "\"";
}

// The entry's error: "africa": what.
engine::Error fault(std::string_view key, const std::string& what) {
  return engine::fail(in_quotes(key) + ": " + what);
}

}  // namespace

bool is_descriptor_key(std::string_view key) {
  return key.starts_with(kListDescriptorKey);
}

std::optional<int> broken_version(const engine::Value& version) {
  if (version.is_int()) {
    const std::int64_t v = version.as_int();
    // The range is tested on the 64-bit value before the cast, so a number too big for int is
    // refused instead of being cut down to some other version.
    return v >= 1 && v <= std::numeric_limits<int>::max() ? std::optional<int>(static_cast<int>(v))
                                                          : std::nullopt;
  }
  if (!version.is_text()) {
    return std::nullopt;
  }
  const std::string& digits = version.as_text();
  // The first character must be 1 to 9, which rules out "0", "04", "-4" and " 4" and leaves
  // nothing below 1 to test for after parsing.
  if (digits.empty() || digits.front() < '1' || digits.front() > '9') {
    return std::nullopt;
  }
  int v = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), v);
  // Parsing stops at the first non-digit, so "4a" yields 4 with end short of the text; the end
  // test refuses it. Digits too large for int come back as an error.
  if (error != std::errc() || end != digits.data() + digits.size()) {
    return std::nullopt;
  }
  return v;
}

engine::Result<LevelDescriptor> read_level_descriptor(std::string_view key, const engine::Value& value) {
  if (!value.is_dictionary()) {
    return fault(key, "not a dictionary");
  }
  LevelDescriptor out;
  const engine::Value& difficulty = value.get("difficulty");
  const std::string& d = difficulty.as_text();
  // The length is tested before d[0] is read, so an empty text fails here too; "12" fails on
  // length and "4" on range.
  if (!difficulty.is_text() || d.size() != 1 || d[0] < '0' || d[0] > '3') {
    return fault(key, "\"difficulty\" must be the text \"0\", \"1\", \"2\" or \"3\"");
  }
  out.difficulty = d;
  const engine::Value& description = value.get("description");
  if (!description.is_text()) {
    return fault(key, "\"description\" must be a text");
  }
  out.description = description.as_text();
  // A "broken" that is present is checked at every difficulty, but only a hard level must have
  // one. An empty dictionary passes, even for a hard level.
  if (value.has("broken")) {
    const engine::Value& broken = value.get("broken");
    if (!broken.is_dictionary()) {
      return fault(key, "\"broken\" must be a dictionary of continent → version");
    }
    for (const auto& [continent, version] : broken.as_dictionary()) {
      // The match is exact, so level files must use the spellings in kContinents, "antartica"
      // included.
      if (std::find(kContinents.begin(), kContinents.end(), continent) == kContinents.end()) {
        return fault(key, "\"broken\" names " + in_quotes(continent) + ", no continent");
      }
      const std::optional<int> v = broken_version(version);
      if (!v) {
        return fault(key, "the version of " + in_quotes(continent) +
                              " in \"broken\" is no whole number from 1 (a number, or a text holding one)");
      }
      out.broken.emplace_back(continent, *v);
    }
  } else if (out.hard()) {
    return fault(key, "a hard level (\"difficulty\" \"3\") needs \"broken\"");
  }
  return out;
}

engine::Result<LevelBody> read_level_body(std::string_view key, const engine::Value& value) {
  if (!value.is_dictionary()) {
    return fault(key, "not a dictionary");
  }
  LevelBody out;
  out.name = std::string(key);
  out.fixed_position = value.has("fixed_position");
  out.skip_random_rotation = value.has("skip_random_rotation");
  out.focus_on_start = value.has("focus_on_start");
  if (out.fixed_position && key.find(kFragmentInfix) == std::string_view::npos) {
    return fault(key, "\"fixed_position\" is for fragments only");
  }
  // A fixed fragment may leave "positions" out or empty, but if it lists any, each must still be a
  // transform.
  if (value.has("positions") || !out.fixed_position) {
    const engine::Value& positions = value.get("positions");
    if (!positions.is_array() || (positions.as_array().empty() && !out.fixed_position)) {
      return fault(key, "\"positions\" must be a non-empty array of transforms");
    }
    for (std::size_t i = 0; i < positions.as_array().size(); ++i) {
      const engine::Value& p = positions.as_array()[i];
      if (!p.is_transform()) {
        // Messages count from 1, so the element at index 0 is reported as position 1.
        return fault(key, "position " + std::to_string(i + 1) + " of \"positions\" is not a rigid transform");
      }
      out.positions.push_back(p.as_transform());
    }
  }
  if (value.has("tolerance")) {
    const engine::Value& tolerance = value.get("tolerance");
    // NaN compares false with <= 0, so without the isfinite test it would pass as a tolerance.
    if (!tolerance.is_number() || !std::isfinite(tolerance.as_real()) || tolerance.as_real() <= 0) {
      return fault(key, "\"tolerance\" must be a positive real");
    }
    out.tolerance = tolerance.as_real();
  }
  return out;
}

engine::Result<void> check_level_entry_place(std::size_t index, std::string_view key) {
  if (index == 0 && !is_descriptor_key(key)) {
    return engine::fail("the first entry is " + in_quotes(key) + ", not \"descriptor\"");
  }
  if (index > 0 && is_descriptor_key(key)) {
    return fault(key, "a descriptor entry after the first entry");
  }
  return {};
}

engine::Result<LevelFile> read_level(const engine::Value& level) {
  if (!level.is_dictionary()) {
    return engine::fail("the level is not a dictionary of entries");
  }
  // With no entries the loop below would never run its place check, and a blank descriptor would
  // be returned as a success.
  if (level.as_dictionary().empty()) {
    return engine::fail("the level has no \"descriptor\" entry");
  }
  LevelFile out;
  std::size_t index = 0;
  for (const auto& [key, value] : level.as_dictionary()) {
    // The index is passed before it is incremented, so the first entry is checked as 0.
    if (auto place = check_level_entry_place(index++, key); !place) {
      return place.error();
    }
    if (is_descriptor_key(key)) {
      auto descriptor = read_level_descriptor(key, value);
      if (!descriptor) {
        return descriptor.error();
      }
      out.descriptor_key = key;
      out.descriptor = std::move(descriptor).value();
    } else {
      auto body = read_level_body(key, value);
      if (!body) {
        return body.error();
      }
      out.bodies.push_back(std::move(body).value());
    }
  }
  return out;
}

engine::Result<LevelDescriptor> find_list_descriptor(const engine::Value& level) {
  if (!level.is_dictionary()) {
    return engine::fail("the level is not a dictionary of entries");
  }
  // This lookup is exact, unlike is_descriptor_key: a level headed "descriptor_b" gets through
  // read_level but is not found here.
  const engine::Value* descriptor = level.as_dictionary().find(std::string(kListDescriptorKey));
  if (!descriptor) {
    return engine::fail("the level has no \"descriptor\" entry");
  }
  return read_level_descriptor(kListDescriptorKey, *descriptor);
}

std::string level_file_path(int n) {
  return "data/levels/level_" + std::to_string(n) + ".res";
}

}  // namespace drift

// Level files (data/levels/level_<n>.res) as plain records: the descriptor
// entry (difficulty, description, the continents to break) and one body
// entry per body the level positions, with every rule an entry must meet to
// be set up. The world walks a level's entries in file order and reads each
// with these, the puzzle list reads only the descriptor, and the tools' content
// checks use the same readers. An error is one line naming the entry and what
// is wrong ("africa": "positions" must be ...); the caller adds the file.
// Needs engine/notation, engine/math and engine/core.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/result.h"
#include "engine/math/transform.h"
#include "engine/notation/value.h"

namespace drift {

// The descriptor entry's value.
struct LevelDescriptor {
  std::string difficulty;  // the text "0" tutorial, "1" easy, "2" medium or "3" hard
  std::string description;
  std::vector<std::pair<std::string, int>> broken;  // continent → broken version, in file order

  // The difficulty as a whole number, 0 to 3, as the start panel takes it.
  int difficulty_number() const { return difficulty.empty() ? 0 : difficulty.front() - '0'; }
  // Only the text "3" hands the level to the scrambler.
  bool hard() const { return difficulty == "3"; }
};

// One body entry: the body's node name and how the level places it.
struct LevelBody {
  std::string name;
  std::vector<engine::Transform> positions;  // never empty unless fixed_position
  bool fixed_position = false;               // a fragment that starts on its target, static
  bool skip_random_rotation = false;         // no twist at load
  bool focus_on_start = false;               // its ghost marker is selected at the end of the load
  std::optional<double> tolerance;  // pin tolerance of a fragment, distance tolerance of a whole body
};

// A whole level: the descriptor entry, then the body entries in file order.
struct LevelFile {
  std::string descriptor_key;  // "descriptor", or another key that begins with it
  LevelDescriptor descriptor;
  std::vector<LevelBody> bodies;
};

// The key the puzzle list looks the descriptor up under.
inline constexpr std::string_view kListDescriptorKey = "descriptor";

// The set-up takes any entry whose key begins with "descriptor" as the descriptor.
bool is_descriptor_key(std::string_view key);

// The broken version a "broken" entry names: a whole number, or a text holding
// one in plain decimal ("4" and 4 are the same); none for anything else or
// for a version below 1.
std::optional<int> broken_version(const engine::Value& version);

// The descriptor entry under key: "difficulty" the text "0" to "3",
// "description" a text, "broken" a dictionary continent → version (required
// for "3").
engine::Result<LevelDescriptor> read_level_descriptor(std::string_view key, const engine::Value& value);

// The body entry under key: "positions" a non-empty array of rigid transforms
// unless "fixed_position" (fragments only) is present; "fixed_position",
// "skip_random_rotation" and "focus_on_start" count by presence whatever their
// value; "tolerance" a positive number. Other keys are not read.
engine::Result<LevelBody> read_level_body(std::string_view key, const engine::Value& value);

// Whether the entry at index (0 for the first) may stand there: the descriptor
// entry first, then body entries only.
engine::Result<void> check_level_entry_place(std::size_t index, std::string_view key);

// The whole level, failing with the first fault of its entries in file order.
engine::Result<LevelFile> read_level(const engine::Value& level);

// The descriptor as the puzzle list finds it: under exactly "descriptor".
engine::Result<LevelDescriptor> find_list_descriptor(const engine::Value& level);

// The packaged path of level n: "data/levels/level_<n>.res".
std::string level_file_path(int n);

}  // namespace drift

// The data rules. The game's own readers (universe/) say whether the game
// can read each entry; the checks here add what only the scenes, the broken
// versions and the grid can tell. Each names the entry at fault in words a
// content author can act on.
#include "tools/levels/content_rules.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <set>

#include <glm/geometric.hpp>

#include "engine/scene/collision_shape_3d.h"
#include "engine/scene/mesh_instance_3d.h"
#include "tools/geo/body_regions.h"
#include "universe/broken_descriptor.h"
#include "universe/level_file.h"
#include "universe/target_descriptor.h"

namespace drift::tools {
namespace {

// A fragment's key is its continent, this infix and its mesh name. level_problems cuts the key at
// the infix, so "africa_fragment_Sphere004" gives "africa" and "Sphere004".
constexpr std::string_view kFragmentInfix = "_fragment_";
constexpr std::string_view kShapePrefix = "CollisionShape";
// Start positions lie on the globe: body origins sit near radius 10.
constexpr double kMinRadius = 9.5;
constexpr double kMaxRadius = 11.0;

// One of the six continents.
bool is_continent(std::string_view name) {
  return std::find(kContinentNames.begin(), kContinentNames.end(), name) != kContinentNames.end();
}

// One of the sixteen islands.
bool is_island(std::string_view name) {
  return std::find(kIslandNames.begin(), kIslandNames.end(), name) != kIslandNames.end();
}

// The number after a prefix, written plainly; 0 for anything else.
int number_after(std::string_view name, std::string_view prefix) {
  if (!name.starts_with(prefix)) {
    return 0;
  }
  const std::string_view digits = name.substr(prefix.size());
  // A leading zero is refused, so that a number has one spelling: "CollisionShape7" gives 7, while
  // "CollisionShape07" and a bare "CollisionShape" give 0.
  if (digits.empty() || digits.front() == '0') {
    return 0;
  }
  int n = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
  // from_chars stops at the first character it cannot use, so the end is compared too: "12a"
  // parses as 12 but comes back as 0. A number too large for an int sets the error and is 0 as
  // well.
  return error == std::errc() && end == digits.data() + digits.size() ? n : 0;
}

// An orthonormal, right-handed basis: a turn without scale or mirror.
bool is_rigid(const engine::Transform& t) {
  const glm::dmat3 m = t.basis.m;
  // The transpose times the matrix is the identity only when the columns are unit length and at
  // right angles. A uniform scale of 1.1 puts 1.21 on the diagonal and fails.
  const glm::dmat3 product = glm::transpose(m) * m;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      if (std::abs(product[i][j] - (i == j ? 1.0 : 0.0)) > 1e-6) {
        return false;
      }
    }
  }
  // A mirrored basis passes the product test, since its signs cancel there; only its determinant
  // of -1 gives it away.
  return glm::determinant(m) > 0;
}

// A name as the messages show it, the way the game's readers show theirs: "cuba".
std::string in_quotes(std::string_view name) {
  return "\"" + std::string(name) + "\"";
}

// Pieces on the grid: the islands, the continents left whole and every fragment.
int piece_count(const std::vector<std::pair<std::string, int>>& broken, const BrokenCatalogue& catalogue) {
  // The count starts with every body whole, 16 + 6 = 22. A broken continent then trades its one
  // piece for its fragments, so one of 5 fragments adds 4 and makes 26. A version the catalogue
  // lacks adds nothing, which counts its continent as whole.
  int count = static_cast<int>(kIslandNames.size() + kContinentNames.size());
  for (const auto& [continent, version] : broken) {
    const auto it = catalogue.find({continent, version});
    if (it != catalogue.end()) {
      count += static_cast<int>(it->second.size()) - 1;
    }
  }
  return count;
}

// What the game reads past but an author should hear of, and where a body's
// starts lie: keys the game does not know, a fixed fragment that the load
// would twist, starts that are no rotation or off the globe.
void check_body_content(const std::string& key, const engine::Value& value, const LevelBody& body,
                        std::vector<std::string>& problems) {
  // The keys a body entry may hold. A key the game learns to read has to be added here too, or
  // every entry using it is reported.
  static const std::set<std::string> kKeys = {"positions", "fixed_position", "skip_random_rotation",
                                              "tolerance", "focus_on_start"};
  for (const std::string& k : value.as_dictionary().keys()) {
    if (!kKeys.contains(k)) {
      problems.push_back(in_quotes(key) + ": unknown key " + in_quotes(k));
    }
  }
  if (body.fixed_position && !body.skip_random_rotation) {
    problems.push_back(in_quotes(key) +
                       ": a fixed fragment without \"skip_random_rotation\" is twisted off its target");
  }
  for (std::size_t i = 0; i < body.positions.size(); ++i) {
    const std::string where = in_quotes(key) + ": position " + std::to_string(i + 1);
    // This test and the radius test below are independent, so one start can give two messages.
    // Positions are numbered from 1 in both.
    if (!is_rigid(body.positions[i])) {
      problems.push_back(where + " is not a rotation");
    }
    const double radius = glm::length(body.positions[i].origin);
    if (radius < kMinRadius || radius > kMaxRadius) {
      problems.push_back(where + " is off the globe");
    }
  }
}

}  // namespace

int broken_version_of(const engine::Value& value) {
  return broken_version(value).value_or(0);
}

int scrambled_piece_count(const engine::Dictionary& broken, const BrokenCatalogue& catalogue) {
  std::vector<std::pair<std::string, int>> versions;
  // The raw values become the same pairs the level reader gives, so that this count and the one in
  // level_problems both come from piece_count. A value that names no version goes in as 0.
  for (const auto& [continent, version] : broken) {
    versions.emplace_back(continent, broken_version_of(version));
  }
  return piece_count(versions, catalogue);
}

// Works in three passes: read every entry, check the descriptor, then check the bodies. The bodies
// must wait because whether a key names a real body depends on which continents the descriptor
// breaks, and so the messages do not follow file order.
std::vector<std::string> level_problems(const engine::Value& level, const BrokenCatalogue& catalogue) {
  if (!level.is_dictionary() || level.as_dictionary().empty()) {
    // The reader is run only for its message. This relies on read_level refusing both a value that
    // is no dictionary and an empty one, since the error is taken without a test.
    return {read_level(level).error().message()};
  }
  // The game's readers find what the game could not set up, entry by entry;
  // what is left here is what the content must hold besides.
  std::vector<std::string> problems;
  std::optional<LevelDescriptor> descriptor;
  std::string descriptor_key;
  // The entry pointers point into `level`, which is not changed while they are in use.
  std::vector<std::pair<const engine::Dictionary::Entry*, LevelBody>> bodies;
  std::size_t index = 0;
  for (const engine::Dictionary::Entry& entry : level.as_dictionary()) {
    const auto& [key, value] = entry;
    // The index goes up for every entry, descriptors included, so it is the place in the file. A
    // misplaced entry is reported and then still read.
    if (auto place = check_level_entry_place(index++, key); !place) {
      problems.push_back(place.error().message());
    }
    if (is_descriptor_key(key)) {
      // The first descriptor key counts even when its value cannot be read; a later one is not
      // read here. Either way the entry is kept from being read as a body.
      if (descriptor_key.empty()) {
        descriptor_key = key;
        auto read = read_level_descriptor(key, value);
        if (read) {
          descriptor = std::move(read).value();
        } else {
          problems.push_back(read.error().message());
        }
      }
      continue;
    }
    auto body = read_level_body(key, value);
    if (body) {
      bodies.emplace_back(&entry, std::move(body).value());
    } else {
      problems.push_back(body.error().message());
    }
  }
  // The puzzle list must find the same descriptor the set-up takes.
  if (!descriptor_key.empty() && descriptor_key != kListDescriptorKey) {
    if (auto list = find_list_descriptor(level); !list) {
      problems.push_back("for the puzzle list: " + list.error().message());
    }
  }

  std::map<std::string, int> broken;  // continent → version
  // Without a readable descriptor `broken` stays empty, so the body loop reports every fragment
  // entry as well.
  if (descriptor) {
    const std::string where = in_quotes(descriptor_key) + ": ";
    if (descriptor->description.empty()) {
      problems.push_back(where + "\"description\" is empty");
    }
    for (const auto& [continent, version] : descriptor->broken) {
      if (!catalogue.contains({continent, version})) {
        problems.push_back(where + in_quotes(continent) + " has no broken version " +
                           std::to_string(version));
      } else {
        // Only versions the catalogue holds get in. The body loop depends on this: it calls
        // catalogue.at, which throws on a missing key.
        broken[continent] = version;
      }
    }
    if (descriptor->hard()) {
      if (descriptor->broken.empty()) {
        problems.push_back(where + "a hard level needs \"broken\" to name a continent");
      }
      // Two continents of 14 fragments each give 22 + 13 + 13 = 48 pieces, which fit the 49
      // points; with 15 each it would be 50.
      const int pieces = piece_count(descriptor->broken, catalogue);
      if (pieces > kScrambleGridPoints) {
        problems.push_back(where + std::to_string(pieces) + " pieces for " +
                           std::to_string(kScrambleGridPoints) + " grid points");
      }
    }
  }

  int displaced = 0;
  for (const auto& [entry, body] : bodies) {
    const std::string& key = entry->first;
    if (const std::size_t infix = key.find(kFragmentInfix); infix != std::string::npos) {
      const std::string continent = key.substr(0, infix);
      const std::string mesh = key.substr(infix + kFragmentInfix.size());
      const auto b = broken.find(continent);
      const std::vector<std::string>* meshes =
          b == broken.end() ? nullptr : &catalogue.at({continent, b->second});
      // One message covers both cases: the continent is not broken in this level, or its version
      // has no such mesh.
      if (!meshes || std::find(meshes->begin(), meshes->end(), mesh) == meshes->end()) {
        problems.push_back(in_quotes(key) + ": no such fragment once the level's continents are broken");
        continue;
      }
    } else if (is_continent(key)) {
      if (broken.contains(key)) {
        problems.push_back(in_quotes(key) + ": the level breaks it, so no whole body bears the name");
        continue;
      }
    } else if (!is_island(key)) {
      problems.push_back(in_quotes(key) + ": no body bears the name");
      // A misnamed entry skips the content checks and does not count as displaced. A level whose
      // only moved body is misnamed therefore also hears that it has nothing to solve.
      continue;
    }
    check_body_content(key, entry->second, body, problems);
    displaced += !body.fixed_position;
  }
  // Hard levels are exempt, as they need no body entries: build_level writes only a descriptor for
  // a scrambled level.
  if (descriptor && !descriptor->hard() && displaced == 0) {
    problems.push_back("the level displaces no body, so there is nothing to solve");
  }
  return problems;
}

// Indexes the scene's meshes and shapes first, then walks the records in file order with the shape
// number expected next, and last compares the totals. Only direct children of the root are looked
// at.
std::vector<std::string> broken_descriptor_problems(const engine::Value& descriptor,
                                                    const engine::Node& broken_root) {
  if (!descriptor.is_dictionary() || descriptor.as_dictionary().empty()) {
    return {read_broken_descriptor(descriptor).error().message()};
  }
  std::vector<std::string> problems;
  const engine::Dictionary& records = descriptor.as_dictionary();

  // The scene's fragment meshes and shapes.
  std::map<std::string, const engine::Node3D*> meshes;
  // Keyed by number, in order, so the last key is the highest shape number. The pointers do not
  // own their nodes.
  std::map<int, const engine::Node3D*> shapes;
  for (std::size_t i = 0; i < broken_root.child_count(); ++i) {
    const engine::Node* child = broken_root.child(i);
    if (const auto* mesh = dynamic_cast<const engine::MeshInstance3D*>(child);
        mesh && mesh->name().starts_with("Sphere")) {
      meshes[mesh->name()] = mesh;
    } else if (const auto* shape = dynamic_cast<const engine::CollisionShape3D*>(child)) {
      const int n = number_after(shape->name(), kShapePrefix);
      if (n == 0) {
        problems.push_back(in_quotes(shape->name()) + ": a collision shape not named CollisionShape<n>");
      } else {
        shapes[n] = shape;
      }
    }
  }
  for (const auto& [name, mesh] : meshes) {
    if (!records.has(name)) {
      problems.push_back(in_quotes(name) + ": the scene's mesh has no record");
    }
  }

  // The shape that should open the next range; unknown after a record the game could not read.
  std::optional<int> next = 1;
  for (const auto& [name, value] : records) {
    if (!meshes.contains(name)) {
      problems.push_back(in_quotes(name) + ": no \"Sphere\" mesh of the scene bears the name");
    }
    auto read = read_fragment_record(name, value, records);
    if (!read) {
      problems.push_back(read.error().message());
      // The unread record's range is unknown, so the record after it is not blamed for a gap. The
      // check resumes once a record has been read.
      next.reset();
      continue;
    }
    const FragmentRecord& record = read.value();
    // Ranges 1 to 4 and 5 to 7 move `next` to 5 and then 8. Had the second begun at 6, the message
    // would say that shapes 6 to 7 do not follow on from shape 4.
    if (next && record.shape_from != *next) {
      problems.push_back(in_quotes(name) + ": shapes " + std::to_string(record.shape_from) + " to " +
                         std::to_string(record.shape_to) + " do not follow on from shape " +
                         std::to_string(*next - 1));
    }
    // The mesh may be missing, which was reported above; its shapes are then checked for existence
    // only.
    const auto mesh = meshes.find(name);
    for (int n = record.shape_from; n <= record.shape_to; ++n) {
      const auto shape = shapes.find(n);
      if (shape == shapes.end()) {
        problems.push_back(in_quotes(name) + ": the scene has no CollisionShape" + std::to_string(n));
      } else if (mesh != meshes.end() &&
                 glm::length(shape->second->position() - mesh->second->position()) > 1e-4) {
        problems.push_back(in_quotes(name) + ": CollisionShape" + std::to_string(n) +
                           " is not at its mesh's position");
      }
    }
    // Set from this record even after a mismatch, so one gap is reported once and not again for
    // each later record.
    next = record.shape_to + 1;
  }
  const int shape_count = shapes.empty() ? 0 : shapes.rbegin()->first;
  // Numbers running from 1 without gaps are as many as the highest of them. Shapes 1, 2 and 4 are
  // three, but the highest is 4.
  if (static_cast<int>(shapes.size()) != shape_count) {
    problems.push_back("the scene's shape numbers have gaps");
  }
  // Left out when the last record could not be read, since the end of its range is unknown.
  if (next && *next - 1 != shape_count) {
    problems.push_back("the records cover shapes 1 to " + std::to_string(*next - 1) + " of the scene's " +
                       std::to_string(shape_count));
  }
  return problems;
}

// Compares both ways: the walk over the scene collects the names a key may have and reports
// required ones that are missing, then keys outside that set are reported. An empty dictionary is
// not turned away early; each required part is simply reported as missing.
std::vector<std::string> target_descriptor_problems(const engine::Value& targets,
                                                    const engine::Node& broken_root) {
  if (!targets.is_dictionary()) {
    return {read_target_descriptor(targets).error().message()};
  }
  std::vector<std::string> problems;
  const engine::Dictionary& entries = targets.as_dictionary();
  // The reader fills this entry by entry; only its errors are used here.
  TargetDescriptor read;
  for (const auto& [key, value] : entries) {
    if (auto entry = read_target_entry(key, value, read); !entry) {
      problems.push_back(entry.error().message());
    }
  }
  // Every part of the scene the game moves on a snap, each where the reader puts it.
  std::set<std::string> known;
  // Optional parts are noted as known too, or the last loop would report their keys.
  const auto want = [&](const std::string& name, bool required) {
    known.insert(name);
    if (required && !entries.has(name)) {
      problems.push_back(in_quotes(name) + ": missing");
    }
  };
  for (std::size_t i = 0; i < broken_root.child_count(); ++i) {
    const engine::Node* child = broken_root.child(i);
    // A child without a 3D transform is not noted, so a key naming it is reported at the end.
    if (!dynamic_cast<const engine::Node3D*>(child)) {
      continue;
    }
    const bool fragment =
        child->name().starts_with("Sphere") && dynamic_cast<const engine::MeshInstance3D*>(child);
    want(child->name(), fragment);
    if (!fragment) {
      continue;
    }
    for (std::size_t k = 0; k < child->child_count(); ++k) {
      const std::string& pin = child->child(k)->name();
      if (!pin.starts_with("pin")) {
        continue;
      }
      if (!is_pin_name(pin)) {
        problems.push_back(in_quotes(pin) + ": a pin of " + in_quotes(child->name()) +
                           " not named \"pin\" and a number");
      }
      // A misnamed pin is still noted, so its key is not also reported as naming no part.
      want(pin, true);
    }
  }
  for (const std::string& key : entries.keys()) {
    if (!known.contains(key)) {
      problems.push_back(in_quotes(key) + ": no part of the scene bears the name");
    }
  }
  return problems;
}

}  // namespace drift::tools

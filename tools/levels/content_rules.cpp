// The data rules. Each check names the entry at fault in words a content
// author can act on.
#include "tools/levels/content_rules.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <set>

#include <glm/geometric.hpp>

#include "engine/scene/collision_shape_3d.h"
#include "engine/scene/mesh_instance_3d.h"
#include "tools/geo/body_regions.h"

namespace drift::tools {
namespace {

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
  if (digits.empty() || digits.front() == '0') {
    return 0;
  }
  int n = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
  return error == std::errc() && end == digits.data() + digits.size() ? n : 0;
}

// An orthonormal, right-handed basis: a turn without scale or mirror.
bool is_rigid(const engine::Transform& t) {
  const glm::dmat3 m = t.basis.m;
  const glm::dmat3 product = glm::transpose(m) * m;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      if (std::abs(product[i][j] - (i == j ? 1.0 : 0.0)) > 1e-6) {
        return false;
      }
    }
  }
  return glm::determinant(m) > 0;
}

void check_body_entry(const std::string& key, const engine::Value& value, bool fragment,
                      std::vector<std::string>& problems) {
  static const std::set<std::string> kKeys = {"positions", "fixed_position", "skip_random_rotation",
                                              "tolerance", "focus_on_start"};
  if (!value.is_dictionary()) {
    problems.push_back(key + ": the entry is not a dictionary");
    return;
  }
  for (const std::string& k : value.as_dictionary().keys()) {
    if (!kKeys.contains(k)) {
      problems.push_back(key + ": unknown key \"" + k + "\"");
    }
  }
  if (value.has("fixed_position")) {
    if (!fragment) {
      problems.push_back(key + ": \"fixed_position\" is for fragments only");
    }
    if (!value.has("skip_random_rotation")) {
      problems.push_back(key +
                         ": a fixed fragment without \"skip_random_rotation\" is twisted off its target");
    }
  } else {
    const engine::Value& positions = value.get("positions");
    if (!positions.is_array() || positions.as_array().empty()) {
      problems.push_back(key + ": \"positions\" is missing or empty");
    } else {
      for (std::size_t i = 0; i < positions.as_array().size(); ++i) {
        const engine::Value& p = positions.as_array()[i];
        const std::string where = key + ": position " + std::to_string(i + 1);
        if (!p.is_transform()) {
          problems.push_back(where + " is not a rigid transform");
          continue;
        }
        if (!is_rigid(p.as_transform())) {
          problems.push_back(where + " is not a rotation");
        }
        const double radius = glm::length(p.as_transform().origin);
        if (radius < kMinRadius || radius > kMaxRadius) {
          problems.push_back(where + " is off the globe");
        }
      }
    }
  }
  if (value.has("tolerance") && !(value.get("tolerance").is_real() && value.get("tolerance").as_real() > 0)) {
    problems.push_back(key + ": \"tolerance\" is not a positive real");
  }
}

}  // namespace

int broken_version_of(const engine::Value& value) {
  if (value.is_int()) {
    return value.as_int() > 0 ? static_cast<int>(value.as_int()) : 0;
  }
  if (value.is_text()) {
    return number_after(value.as_text(), "");
  }
  return 0;
}

int scrambled_piece_count(const engine::Dictionary& broken, const BrokenCatalogue& catalogue) {
  int count = static_cast<int>(kIslandNames.size() + kContinentNames.size());
  for (const auto& [continent, version] : broken) {
    const auto it = catalogue.find({continent, broken_version_of(version)});
    if (it != catalogue.end()) {
      count += static_cast<int>(it->second.size()) - 1;
    }
  }
  return count;
}

std::vector<std::string> level_problems(const engine::Value& level, const BrokenCatalogue& catalogue) {
  std::vector<std::string> problems;
  if (!level.is_dictionary() || level.as_dictionary().empty()) {
    return {"the level is not a dictionary of entries"};
  }
  const engine::Dictionary& entries = level.as_dictionary();
  const auto& [first_key, descriptor] = *entries.begin();
  if (first_key != "descriptor") {
    problems.push_back("the first entry is \"" + first_key + "\", not \"descriptor\"");
  }

  std::string difficulty;
  std::map<std::string, int> broken;  // continent → version
  if (!descriptor.is_dictionary()) {
    problems.push_back("descriptor: not a dictionary");
  } else {
    static const std::set<std::string> kDifficulties = {"0", "1", "2", "3"};
    const engine::Value& d = descriptor.get("difficulty");
    if (!d.is_text() || !kDifficulties.contains(d.as_text())) {
      problems.push_back("descriptor: \"difficulty\" is not the text \"0\", \"1\", \"2\" or \"3\"");
    } else {
      difficulty = d.as_text();
    }
    const engine::Value& text = descriptor.get("description");
    if (!text.is_text() || text.as_text().empty()) {
      problems.push_back("descriptor: \"description\" is missing");
    }
    const engine::Value& b = descriptor.get("broken");
    if (descriptor.has("broken") && !b.is_dictionary()) {
      problems.push_back("descriptor: \"broken\" is not a dictionary");
    }
    for (const auto& [continent, version] : b.as_dictionary()) {
      const int v = broken_version_of(version);
      if (!is_continent(continent)) {
        problems.push_back("descriptor: \"broken\" names " + continent + ", no continent");
      } else if (v == 0) {
        problems.push_back("descriptor: the version of " + continent + " is no whole number");
      } else if (!catalogue.contains({continent, v})) {
        problems.push_back("descriptor: " + continent + " has no broken version " + std::to_string(v));
      } else {
        broken[continent] = v;
      }
    }
    if (difficulty == "3") {
      if (b.as_dictionary().empty()) {
        problems.push_back("descriptor: a hard level needs \"broken\"");
      }
      const int pieces = scrambled_piece_count(b.as_dictionary(), catalogue);
      if (pieces > kScrambleGridPoints) {
        problems.push_back("descriptor: " + std::to_string(pieces) + " pieces for " +
                           std::to_string(kScrambleGridPoints) + " grid points");
      }
    }
  }

  int displaced = 0;
  for (auto it = std::next(entries.begin()); it != entries.end(); ++it) {
    const std::string& key = it->first;
    if (key.starts_with("descriptor")) {
      problems.push_back(key + ": a second descriptor entry");
      continue;
    }
    bool fragment = false;
    if (const std::size_t infix = key.find(kFragmentInfix); infix != std::string::npos) {
      const std::string continent = key.substr(0, infix);
      const std::string mesh = key.substr(infix + kFragmentInfix.size());
      const auto b = broken.find(continent);
      const std::vector<std::string>* meshes =
          b == broken.end() ? nullptr : &catalogue.at({continent, b->second});
      if (!meshes || std::find(meshes->begin(), meshes->end(), mesh) == meshes->end()) {
        problems.push_back(key + ": no such fragment once the level's continents are broken");
        continue;
      }
      fragment = true;
    } else if (is_continent(key)) {
      if (broken.contains(key)) {
        problems.push_back(key + ": the level breaks it, so no whole body bears the name");
        continue;
      }
    } else if (!is_island(key)) {
      problems.push_back(key + ": no body bears the name");
      continue;
    }
    check_body_entry(key, it->second, fragment, problems);
    if (it->second.has("positions")) {
      ++displaced;
    }
  }
  if (!difficulty.empty() && difficulty != "3" && displaced == 0) {
    problems.push_back("the level displaces no body, so there is nothing to solve");
  }
  return problems;
}

std::vector<std::string> broken_descriptor_problems(const engine::Value& descriptor,
                                                    const engine::Node& broken_root) {
  std::vector<std::string> problems;
  if (!descriptor.is_dictionary() || descriptor.as_dictionary().empty()) {
    return {"not a dictionary of records"};
  }
  const engine::Dictionary& records = descriptor.as_dictionary();

  // The scene's fragment meshes and shapes.
  std::map<std::string, const engine::Node3D*> meshes;
  std::map<int, const engine::Node3D*> shapes;
  for (std::size_t i = 0; i < broken_root.child_count(); ++i) {
    const engine::Node* child = broken_root.child(i);
    if (const auto* mesh = dynamic_cast<const engine::MeshInstance3D*>(child);
        mesh && mesh->name().starts_with("Sphere")) {
      meshes[mesh->name()] = mesh;
    } else if (const auto* shape = dynamic_cast<const engine::CollisionShape3D*>(child)) {
      const int n = number_after(shape->name(), kShapePrefix);
      if (n == 0) {
        problems.push_back(shape->name() + ": a collision shape not named CollisionShape<n>");
      } else {
        shapes[n] = shape;
      }
    }
  }
  for (const auto& [name, mesh] : meshes) {
    if (!records.has(name)) {
      problems.push_back(name + ": the scene's mesh has no record");
    }
  }

  int next = 1;
  for (const auto& [name, record] : records) {
    if (!meshes.contains(name)) {
      problems.push_back(name + ": no \"Sphere\" mesh of the scene bears the name");
    }
    if (!record.is_dictionary()) {
      problems.push_back(name + ": the record is not a dictionary");
      continue;
    }
    if (!record.get("mass").is_real() || record.get("mass").as_real() <= 0) {
      problems.push_back(name + ": \"mass\" is not a positive real");
    }
    const engine::Value& from = record.get("shape_from");
    const engine::Value& to = record.get("shape_to");
    if (!from.is_int() || !to.is_int()) {
      problems.push_back(name + ": \"shape_from\" and \"shape_to\" must be whole numbers");
      continue;
    }
    if (from.as_int() != next || to.as_int() < from.as_int() - 1) {
      problems.push_back(name + ": shapes " + std::to_string(from.as_int()) + " to " +
                         std::to_string(to.as_int()) + " do not follow on from shape " +
                         std::to_string(next - 1));
    }
    const auto mesh = meshes.find(name);
    for (std::int64_t n = from.as_int(); n <= to.as_int(); ++n) {
      const auto shape = shapes.find(static_cast<int>(n));
      if (shape == shapes.end()) {
        problems.push_back(name + ": the scene has no CollisionShape" + std::to_string(n));
      } else if (mesh != meshes.end() &&
                 glm::length(shape->second->position() - mesh->second->position()) > 1e-4) {
        problems.push_back(name + ": CollisionShape" + std::to_string(n) + " is not at its mesh's position");
      }
    }
    next = static_cast<int>(std::max(to.as_int(), from.as_int() - 1)) + 1;

    if (record.has("tolerances")) {
      const engine::Value& list = record.get("tolerances");
      if (!list.is_array()) {
        problems.push_back(name + ": \"tolerances\" is not an array");
      }
      for (const engine::Value& t : list.as_array()) {
        if (!t.get("value").is_real() || t.get("value").as_real() <= 0) {
          problems.push_back(name + ": a special tolerance without a positive real \"value\"");
        }
        if (!t.get("dependent_on").is_array()) {
          problems.push_back(name + ": a special tolerance without \"dependent_on\"");
        }
        for (const engine::Value& other : t.get("dependent_on").as_array()) {
          if (!other.is_text() || !records.has(other.as_text())) {
            problems.push_back(name + ": a special tolerance depends on a mesh the version lacks");
          }
        }
      }
    }
  }
  const int shape_count = shapes.empty() ? 0 : shapes.rbegin()->first;
  if (static_cast<int>(shapes.size()) != shape_count) {
    problems.push_back("the scene's shape numbers have gaps");
  }
  if (next - 1 != shape_count) {
    problems.push_back("the records cover shapes 1 to " + std::to_string(next - 1) + " of the scene's " +
                       std::to_string(shape_count));
  }
  return problems;
}

std::vector<std::string> target_descriptor_problems(const engine::Value& targets,
                                                    const engine::Node& broken_root) {
  std::vector<std::string> problems;
  if (!targets.is_dictionary()) {
    return {"not a dictionary"};
  }
  const engine::Dictionary& entries = targets.as_dictionary();
  std::set<std::string> known;
  const auto want = [&](const std::string& name, bool point, bool required) {
    known.insert(name);
    const engine::Value* v = entries.find(name);
    if (!v) {
      if (required) {
        problems.push_back(name + ": missing");
      }
    } else if (point ? !v->is_vec3() : !v->is_transform()) {
      problems.push_back(name + (point ? ": not a 3D point" : ": not a rigid transform"));
    }
  };
  for (std::size_t i = 0; i < broken_root.child_count(); ++i) {
    const engine::Node* child = broken_root.child(i);
    if (!dynamic_cast<const engine::Node3D*>(child)) {
      continue;
    }
    const bool fragment =
        child->name().starts_with("Sphere") && dynamic_cast<const engine::MeshInstance3D*>(child);
    want(child->name(), false, fragment);
    if (!fragment) {
      continue;
    }
    for (std::size_t k = 0; k < child->child_count(); ++k) {
      if (child->child(k)->name().starts_with("pin")) {
        want(child->child(k)->name(), true, true);
      }
    }
  }
  for (const std::string& key : entries.keys()) {
    if (!known.contains(key)) {
      problems.push_back(key + ": no part of the scene bears the name");
    }
  }
  return problems;
}

}  // namespace drift::tools

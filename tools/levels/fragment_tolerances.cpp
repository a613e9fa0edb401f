// Choosing and writing the special tolerances.
#include "tools/levels/fragment_tolerances.h"

#include <algorithm>
#include <set>

namespace drift::tools {
namespace {

// Fragments share a border when their cells come this close.
constexpr double kTouchDegrees = 1.0;
// Only pieces at least this elongated, and this narrow, count as thin.
constexpr double kThinAspect = 0.5;
// Both limits must hold. A piece 4 degrees wide and 10 long has aspect 0.4 and counts as thin; one
// 12 wide and 40 long has aspect 0.3 but is too wide.
constexpr double kThinWidthDegrees = 10.0;
// Pin tolerances: the usual is 0.5; one neighbour in place, then both.
constexpr double kOneNeighbourTolerance = 0.65;
constexpr double kBothNeighboursTolerance = 0.8;

}  // namespace

// The fragment's cells are widened by the touching distance, and the cells another fragment shares
// with them measure the border. `fragment` must be an element of version.fragments and not a copy:
// it is told from the others by address, and the world looks up footprints by address too.
std::vector<std::string> fragment_neighbours(const LevelWorld& world, const BrokenPieces& version,
                                             const BodyShape& fragment) {
  Occupancy near;
  near.add(world.footprint(fragment), kTouchDegrees);
  std::vector<std::pair<int, std::string>> touching;
  for (const BodyShape& other : version.fragments) {
    if (&other == &fragment) {
      continue;
    }
    if (const int border = near.overlap(world.footprint(other)); border > 0) {
      touching.emplace_back(border, fragment_mesh_name(other, version.continent));
    }
  }
  // Stable, so neighbours with equal borders keep the version's order and the choice stays
  // repeatable.
  std::stable_sort(touching.begin(), touching.end(),
                   [](const auto& a, const auto& b) { return a.first > b.first; });
  std::vector<std::string> out;
  for (auto& [border, mesh] : touching) {
    out.push_back(std::move(mesh));
  }
  return out;
}

// Gathers every thin, wedged fragment, sorts them by aspect, then picks in two passes.
std::vector<SpecialTolerance> choose_special_tolerances(
    const LevelWorld& world, const std::vector<std::pair<std::string, int>>& versions, int count) {
  std::vector<SpecialTolerance> candidates;
  std::set<std::pair<std::string, int>> seen;
  for (const auto& [continent, number] : versions) {
    const BrokenPieces* version = world.find_broken(continent, number);
    // A version listed twice is gone through once, and one the world lacks is passed over.
    if (!version || !seen.insert({continent, number}).second) {
      continue;
    }
    for (const BodyShape& fragment : version->fragments) {
      const FootprintShape shape = footprint_shape(world.footprint(fragment));
      // Guards the division below against a footprint without length.
      if (shape.length_degrees <= 0) {
        continue;
      }
      const double aspect = shape.width_degrees / shape.length_degrees;
      if (aspect > kThinAspect || shape.width_degrees > kThinWidthDegrees) {
        continue;
      }
      const std::vector<std::string> neighbours = fragment_neighbours(world, *version, fragment);
      // The records below use the first two neighbours, so fewer would read past the end.
      if (neighbours.size() < 2) {
        continue;
      }
      // The first step depends on the neighbour with the longest border alone; the second needs
      // both.
      candidates.push_back({continent,
                            number,
                            fragment_mesh_name(fragment, version->continent),
                            aspect,
                            {{kOneNeighbourTolerance, {neighbours[0]}},
                             {kBothNeighboursTolerance, {neighbours[0], neighbours[1]}}}});
    }
  }
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const SpecialTolerance& a, const SpecialTolerance& b) { return a.aspect < b.aspect; });
  // Spread over the continents first; then over other versions of a continent already chosen.
  std::vector<SpecialTolerance> chosen;
  std::set<std::string> continents;
  std::set<std::pair<std::string, int>> taken;
  // The first pass takes one piece per continent, and the second lifts that limit; `taken` holds
  // in both, so a version gives one piece at most. With A1, A2 and B1 from thinnest to widest and
  // a count of 3, the picks are A1, B1, A2.
  for (const bool distinct_continents : {true, false}) {
    for (const SpecialTolerance& c : candidates) {
      // Leaves the inner loop only; the second pass then stops at its first candidate. A count of
      // 0 chooses nothing.
      if (static_cast<int>(chosen.size()) >= count) {
        break;
      }
      if (taken.contains({c.continent, c.version}) ||
          (distinct_continents && continents.contains(c.continent))) {
        continue;
      }
      continents.insert(c.continent);
      taken.insert({c.continent, c.version});
      chosen.push_back(c);
    }
  }
  return chosen;
}

engine::Dictionary with_special_tolerances(const engine::Dictionary& descriptor,
                                           const std::vector<SpecialTolerance>& choices,
                                           const std::string& continent, int version) {
  engine::Dictionary out = descriptor;
  // Every record is cleared first, so a piece no longer chosen loses its old tolerances.
  for (auto& [mesh, record] : out) {
    if (record.is_dictionary()) {
      record.as_dictionary().erase("tolerances");
    }
  }
  for (const SpecialTolerance& choice : choices) {
    if (choice.continent != continent || choice.version != version) {
      continue;
    }
    engine::Value* record = out.find(choice.mesh);
    // A choice whose mesh has no record here is passed over without a message.
    if (!record || !record->is_dictionary()) {
      continue;
    }
    engine::Array records;
    for (const ToleranceRecord& r : choice.records) {
      engine::Dictionary entry;
      entry.set("value", r.value);
      engine::Array names;
      for (const std::string& name : r.dependent_on) {
        names.emplace_back(name);
      }
      entry.set("dependent_on", std::move(names));
      records.emplace_back(std::move(entry));
    }
    record->as_dictionary().set("tolerances", std::move(records));
  }
  return out;
}

}  // namespace drift::tools

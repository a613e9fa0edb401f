// The authoring aids of the edit mode: recording the selected piece's
// placements into the level being edited and saving it, and the two
// recordings run on demand (a broken version's targets, the initial
// positions). The measures are the game's recorders (universe/recorders.h),
// the same the content pipeline writes the shipped files with.
#include <string>

#include "engine/assets/packaged_path.h"
#include "engine/core/file_io.h"
#include "engine/core/log.h"
#include "engine/core/print.h"
#include "engine/notation/notation.h"
#include "engine/scene/rigid_body_3d.h"
#include "universe/names.h"
#include "universe/recorders.h"
#include "universe/universe.h"

namespace drift {
namespace {

// Writes a packaged data file whole; true when it was written, else one line saying why not.
bool write_packaged(const std::string& packaged, const engine::Value& value) {
  return engine::ok_or_log(
      engine::write_text_file_atomic(engine::packaged_file(packaged), engine::to_notation(value)), "game");
}

}  // namespace

// Only in edit mode: otherwise level_descriptor holds the level being played.
void Universe::addPositionToDescriptor() {
  if (!EDIT_PUZZLE_MODE || !selectedContinent || ends_with(*selectedContinent, kMarkerSuffix))
    return;
  const std::string name = *selectedContinent;
  const auto* node = get_node_as<engine::Node3D>(name);
  if (!node)
    return;
  engine::Value& entry = level_descriptor[name];
  engine::Array& positions = entry.as_dictionary()["positions"].as_array();
  positions.emplace_back(node->global_transform());
  engine::print_parts("Positions for ", name, ": ", positions.size());
}

void Universe::savePuzzleLevelDescriptor() {
  if (!EDIT_PUZZLE_MODE)
    return;
  write_packaged("data/levels/level_" + std::to_string(CURRENT_EDIT_PUZZLE) + ".res", level_descriptor);
}

void Universe::saveFragmentTargetPosition(const std::string& target) {
  const auto broken = broken_continents.find(target);
  auto* continent = get_node_as<engine::Node3D>(target);
  if (broken == broken_continents.end() || !broken->second || !continent) {
    engine::log_error("game", "no broken version of ", target, " prepared beside the whole ", target,
                      ": no targets recorded");
    return;
  }
  engine::RigidBody3D& root = *broken->second;
  const engine::Dictionary targets = record_fragment_targets(root, *continent);
  // The whole continent has served as the measure; the broken version stays in its place.
  remove_child(continent).reset();
  const std::string root_name = root.name();
  if (write_packaged("data/" + root_name + "_targets.res", targets))
    engine::print_parts("Fragment target positions saved: ", root_name);
}

void Universe::saveOrigianlAndIslandTargetPosition() {
  if (write_packaged("data/initial_continents_and_island_positions.res", record_initial_positions(*this)))
    engine::print("Original and island target positions saved");
}

}  // namespace drift

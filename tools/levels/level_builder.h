// Level files from level plans: the descriptor entry, then one body entry
// per displaced body with its start positions (rigid motions of the sphere
// away from its place, clear of every other body at the start) and one per
// fragment that starts fixed. The world it works on is the whole bodies in
// place and the fragments of every broken version laid over their
// continents. Needs engine/notation and engine/core (Random).
#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/notation/value.h"
#include "tools/levels/body_shapes.h"
#include "tools/levels/level_plan.h"
#include "tools/levels/placement.h"

namespace drift::tools {

// A broken version's fragments laid over their continent.
struct BrokenPieces {
  std::string continent;
  int version = 0;
  std::vector<BodyShape> fragments;  // in the broken scene's child order
  std::vector<std::string> meshes;   // the broken descriptor's keys, in its order
};

// Everything placed, with each body's footprint in place cached.
class LevelWorld {
 public:
  LevelWorld(std::vector<BodyShape> whole, std::vector<BrokenPieces> broken);
  // The footprints are kept by the bodies' addresses, so the world stays where it is made.
  LevelWorld(const LevelWorld&) = delete;
  LevelWorld& operator=(const LevelWorld&) = delete;

  const std::vector<BodyShape>& whole() const { return whole_; }
  const std::vector<BrokenPieces>& broken() const { return broken_; }
  const BrokenPieces* find_broken(const std::string& continent, int version) const;
  const BodyShape* find_whole(const std::string& name) const;
  // The footprint of a whole body or a fragment in place (by its node name within the version).
  const Footprint& footprint(const BodyShape& body) const;

 private:
  std::vector<BodyShape> whole_;
  std::vector<BrokenPieces> broken_;
  std::map<const BodyShape*, Footprint> footprints_;
};

// Room kept free around every body at the start, in degrees of arc.
inline constexpr double kClearanceDegrees = 1.5;

// The displacement that suits a difficulty.
DisplacementRange displacement_for(const std::string& difficulty);

// The level-24 hint shows while a pin of antartica_fragment_Sphere004 lies
// beyond the pin tolerance but nearer than this to its target.
inline constexpr double kLevel24HintReach = 1.4;
inline constexpr double kPinTolerance = 0.5;

// True when every pin of the fragment, moved by motion, lies within the
// hint's reach and clearly outside the pin tolerance.
bool pins_within_hint(const BodyShape& fragment, const engine::Basis& motion);

// The version a Tutorial or Level24 plan breaks (its own when it names one);
// 0 when no version of the continent will do.
int choose_version(const BrokenPlan& plan, const LevelWorld& world);

// The level file of a plan; nothing after one printed line naming the level
// and the body that found no clear start. Seeded by the level number.
std::optional<engine::Dictionary> build_level(const LevelPlan& plan, const LevelWorld& world);

}  // namespace drift::tools

// Which land belongs to which body: the names of the six continents and
// sixteen islands in the world's order, the isthmus cuts that part Africa
// from Asia and the two Americas, and a table of longitude/latitude boxes
// that claims each remaining piece of land for a body by its centroid.
// Needs nothing.
#pragma once

#include <array>
#include <span>
#include <string_view>

#include "tools/geo/cut.h"
#include "tools/geo/lon_lat.h"

namespace drift::tools {

inline constexpr std::array<std::string_view, 6> kContinentNames = {
    "africa", "south_america", "north_america", "australia", "antartica", "euroasia"};

inline constexpr std::array<std::string_view, 16> kIslandNames = {
    "cuba",        "greenland",   "nunavut",     "banks_victoria", "north_islands", "madagascar",
    "new_zealand", "indonesia_1", "indonesia_2", "indonesia_3",    "sulawesi",      "philipines",
    "new_guinea",  "japan",       "uk_ireland",  "iceland"};

// A named cut across an isthmus.
struct NamedCut {
  std::string_view name;
  CutLine line;
};

// Suez (Mediterranean to the Gulf of Suez) and Panama (Caribbean to the
// Pacific along the Colombian border).
std::span<const NamedCut> isthmus_cuts();

// The body whose region holds the centroid; empty for land left out of the game.
std::string_view region_body(LonLat centroid);

}  // namespace drift::tools

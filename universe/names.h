// The body names of the world, letter for letter: they are node names, and
// recur in file names and level files. A body is a continent when its name
// is in kContinents, an island when in kIslands; every other rigid body is a
// fragment or a broken scene, told apart by the infixes below.
#pragma once

#include <array>
#include <string_view>

namespace drift {

inline constexpr std::array<std::string_view, 6> kContinents = {"africa",    "south_america", "north_america",
                                                                "australia", "antartica",     "euroasia"};

inline constexpr std::array<std::string_view, 16> kIslands = {
    "cuba",        "greenland",   "nunavut",     "banks_victoria", "north_islands", "madagascar",
    "new_zealand", "indonesia_1", "indonesia_2", "indonesia_3",    "sulawesi",      "philipines",
    "new_guinea",  "japan",       "uk_ireland",  "iceland"};

inline constexpr std::string_view kFragmentInfix = "_fragment_";
inline constexpr std::string_view kBrokenInfix = "_broken";
inline constexpr std::string_view kMarkerSuffix = "_marker";

bool is_continent(std::string_view name);
bool is_island(std::string_view name);
bool is_continent_or_island(std::string_view name);
bool is_fragment_name(std::string_view name);
bool ends_with(std::string_view text, std::string_view suffix);
bool starts_with(std::string_view text, std::string_view prefix);
bool contains(std::string_view text, std::string_view part);
// The continent a fragment belongs to: the part of its name before "_fragment_" (the whole name without one).
std::string_view continent_of(std::string_view fragment_name);

}  // namespace drift

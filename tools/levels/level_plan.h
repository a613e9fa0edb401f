// What a level is meant to be, before any position is found: its number,
// difficulty and description, the continents it breaks and how their
// fragments start, and the whole bodies it moves. The thirty plans of the
// game are authored in level_table.cpp. Needs nothing.
#pragma once

#include <string>
#include <vector>

namespace drift::tools {

// How the fragments of a broken continent start.
enum class FragmentStart {
  Displaced,  // `moved` fragments are displaced, the rest start fixed on their targets
  Tutorial,   // Sphere001 alone is displaced; every other fragment is fixed
  Level24,    // Sphere002 and Sphere003 are left for the set-up to place, Sphere004 starts
              // within the hint's reach, the rest are displaced
};

struct BrokenPlan {
  std::string continent;
  int version = 0;  // 0: the builder picks the version the start needs (Tutorial, Level24)
  FragmentStart start = FragmentStart::Displaced;
  int moved = -1;  // Displaced: how many fragments move; −1 all of them
};

struct LevelPlan {
  int number = 0;
  std::string difficulty;  // "0" tutorial, "1" easy, "2" medium, "3" hard
  std::string description;
  std::vector<BrokenPlan> broken = {};
  std::vector<std::string> whole = {};  // continents and islands displaced whole
  int positions = 2;                    // per displaced body, 1 to 3
};

// The thirty levels in order, level 1 first.
const std::vector<LevelPlan>& level_plans();

// The broken versions the super puzzle draws from.
const std::vector<int>& super_puzzle_versions();

}  // namespace drift::tools

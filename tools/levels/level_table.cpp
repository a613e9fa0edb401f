// The thirty levels of the game. They climb from the tutorial through eight
// easy levels that move whole islands and continents, sixteen medium levels
// that break one or two continents (the first ones leaving the inner
// fragments in place), to five hard levels that scatter everything.
#include "tools/levels/level_plan.h"

namespace drift::tools {
namespace {

using Start = FragmentStart;

// The plans, in level order.
std::vector<LevelPlan> make_plans() {
  return {
      {1,
       "0",
       "Welcome to Continental Drift! A piece of South America has wandered off into the ocean: push it home "
       "and "
       "turn it until it clicks into place.",
       {{"south_america", 0, Start::Tutorial}},
       {},
       2},

      // Easy: whole islands and continents.
      {2,
       "1",
       "Iceland sits right on the Mid-Atlantic Ridge, where two plates pull apart by about two centimetres a "
       "year. Steer it and the British Isles back to the North Atlantic.",
       {},
       {"iceland", "uk_ireland"},
       2},
      {3,
       "1",
       "Japan and the Philippines each count their islands in thousands. Lucky for you, here each one comes "
       "in a "
       "single piece.",
       {},
       {"japan", "philipines"},
       2},
      {4,
       "1",
       "Madagascar parted from India about 88 million years ago, and most of its wildlife lives nowhere "
       "else. "
       "Bring it home, and New Zealand too, before the lemurs notice.",
       {},
       {"madagascar", "new_zealand"},
       2},
      {5,
       "1",
       "Borneo is the only island shared by three countries. Put it back among Sumatra, Java and Sulawesi, "
       "and "
       "Indonesia is whole again.",
       {},
       {"indonesia_1", "indonesia_2", "indonesia_3", "sulawesi"},
       2},
      {6,
       "1",
       "Greenland is the largest island on Earth, and about four fifths of it lies under ice. Tidy up the "
       "frozen "
       "north, one island at a time.",
       {},
       {"greenland", "nunavut", "banks_victoria", "north_islands"},
       2},
      {7,
       "1",
       "Australia is the flattest and driest inhabited continent, and New Guinea the second-largest island "
       "in "
       "the world. Reunite the neighbours down under.",
       {},
       {"australia", "new_guinea", "new_zealand"},
       2},
      {8,
       "1",
       "More than fifty countries share Africa, more than any other continent. Move the whole of it back "
       "into "
       "place, with Madagascar close behind.",
       {},
       {"africa", "madagascar"},
       2},
      {9,
       "1",
       "The Americas only met about three million years ago, when the Isthmus of Panama rose from the sea. "
       "Help "
       "them meet again, and mind Cuba on the way.",
       {},
       {"north_america", "south_america", "cuba"},
       2},

      // Medium: one continent breaks, then two.
      {10,
       "2",
       "Australia rides its plate north at about seven centimetres a year, one of the fastest on Earth. "
       "Catch "
       "the pieces that raced ahead.",
       {{"australia", 2, Start::Displaced, 3}},
       {},
       3},
      {11,
       "2",
       "The Sahara alone is about as large as the United States. Fit Africa's loose pieces back together.",
       {{"africa", 3, Start::Displaced, 3}},
       {},
       3},
      {12,
       "2",
       "The Andes run for some seven thousand kilometres, the longest mountain range above the sea. Rebuild "
       "the "
       "rest of South America around them.",
       {{"south_america", 2, Start::Displaced, 4}},
       {},
       3},
      {13,
       "2",
       "Canada has more lakes than the rest of the world put together. North America has come apart, so mind "
       "the puddles while you fix it.",
       {{"north_america", 3, Start::Displaced, 4}},
       {"cuba"},
       3},
      {14,
       "2",
       "Antarctica holds about seventy percent of the world's fresh water, frozen solid. Slide its wandering "
       "ice "
       "shelves back home.",
       {{"antartica", 2, Start::Displaced, 3}},
       {},
       3},
      {15,
       "2",
       "Eurasia is the largest landmass on Earth, home to about seven in ten of all people. Some of it has "
       "gone "
       "missing: time to fetch it back.",
       {{"euroasia", 2, Start::Displaced, 3}},
       {},
       3},
      {16,
       "2",
       "The Great Barrier Reef is so large that it can be seen from orbit. Put all of Australia together, "
       "with "
       "New Zealand for company.",
       {{"australia", 3}},
       {"new_zealand"},
       3},
      {17,
       "2",
       "The Nile is one of the two longest rivers in the world, and its basin spans eleven countries. Every "
       "piece of Africa has moved this time.",
       {{"africa", 5}},
       {"madagascar"},
       3},
      {18,
       "2",
       "Tierra del Fuego, the Land of Fire, was named for the campfires sailors saw along its shore. Gather "
       "all "
       "of South America, tip to tip.",
       {{"south_america", 3}},
       {},
       3},
      {19,
       "2",
       "Mount Denali in Alaska rises higher from its base than Everest does from its plateau. North America "
       "is "
       "in pieces, and Greenland wandered too.",
       {{"north_america", 5}},
       {"greenland"},
       3},
      {20,
       "2",
       "The Ural Mountains mark the line where Europe ends and Asia begins. Piece Eurasia together, with "
       "Japan "
       "and the British Isles on either side.",
       {{"euroasia", 3, Start::Displaced, 4}},
       {"japan", "uk_ireland"},
       3},
      {21,
       "2",
       "South America and Africa fit together like pieces of a puzzle, which is how the idea of drifting "
       "continents was born. Now both are in pieces.",
       {{"south_america", 8, Start::Displaced, 4}, {"africa", 8, Start::Displaced, 4}},
       {},
       3},
      {22,
       "2",
       "The Americas reach from the Arctic tundra almost to Antarctica's doorstep at Cape Horn. Both are "
       "scattered this time, so break out the maps.",
       {{"north_america", 8, Start::Displaced, 4}, {"south_america", 9, Start::Displaced, 4}},
       {},
       3},
      {23,
       "2",
       "Australia and Antarctica were joined until about 45 million years ago. Put the old partners back in "
       "their places.",
       {{"australia", 8, Start::Displaced, 4}, {"antartica", 3, Start::Displaced, 3}},
       {},
       3},
      {24,
       "2",
       "The South Pole sits on ice nearly three kilometres thick. Two pieces of Antarctica are already home, "
       "and a third is almost there.",
       {{"antartica", 0, Start::Level24}},
       {},
       2},
      {25,
       "2",
       "Europe and Asia share one plate, and Africa is slowly pushing into them, raising the Alps as it "
       "goes. "
       "Settle the argument and rebuild both.",
       {{"euroasia", 6, Start::Displaced, 4}, {"africa", 7, Start::Displaced, 3}},
       {},
       3},

      // Hard: everything scattered.
      {26,
       "3",
       "Australia is broken and every island has gone walkabout. Find them all a home.",
       {{"australia", 8}},
       {},
       0},
      {27,
       "3",
       "South America is in pieces and the whole world is scrambled. Start with the big ones and work your "
       "way down.",
       {{"south_america", 8}},
       {},
       0},
      {28,
       "3",
       "Africa and North America both broke apart, and the oceans are full of pieces. Good luck, "
       "navigator.",
       {{"africa", 3}, {"north_america", 3}},
       {},
       0},
      {29,
       "3",
       "Eurasia and Antarctica lie in shards from pole to pole. Only a true geographer gets them all.",
       {{"euroasia", 3}, {"antartica", 8}},
       {},
       0},
      {30,
       "3",
       "The grand finale: three continents broken and every island adrift. Rebuild the world and take a bow.",
       {{"south_america", 9}, {"australia", 8}, {"antartica", 3}},
       {},
       0},
  };
}

}  // namespace

const std::vector<LevelPlan>& level_plans() {
  static const std::vector<LevelPlan> plans = make_plans();
  return plans;
}

const std::vector<int>& super_puzzle_versions() {
  static const std::vector<int> versions = {1, 4, 5, 6, 7};
  return versions;
}

}  // namespace drift::tools

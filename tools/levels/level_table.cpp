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
  // Designated initialisers must follow the declaration order of LevelPlan and BrokenPlan, and a
  // field left out takes its default from level_plan.h. Level 16 omits .moved, so −1 stands and
  // all fragments of version 3 move, where level 10 moves 3. Levels 1 and 24 omit .version,
  // leaving the 0 that hands the choice to the builder. Hard levels must write .positions = 0 out,
  // since omitting it would give 2. Adjacent string literals join with nothing between them, so a
  // description split over lines needs the space before each inner closing quote.
  return {
      {
          .number = 1,
          .difficulty = "0",
          .description = "Welcome to Continental Drift! A piece of South America has wandered off into "
                         "the ocean: push it home and turn it until it clicks into place.",
          .broken = {{.continent = "south_america", .start = Start::Tutorial}},
          .positions = 2,
      },

      // Easy: whole islands and continents.
      {
          .number = 2,
          .difficulty = "1",
          .description = "Iceland sits right on the Mid-Atlantic Ridge, where two plates pull apart by "
                         "about two centimetres a year. Steer it and the British Isles back to the North "
                         "Atlantic.",
          .whole = {"iceland", "uk_ireland"},
          .positions = 2,
      },
      {
          .number = 3,
          .difficulty = "1",
          .description = "Japan and the Philippines each count their islands in thousands. Lucky for "
                         "you, here each one comes in a single piece.",
          .whole = {"japan", "philipines"},
          .positions = 2,
      },
      {
          .number = 4,
          .difficulty = "1",
          .description = "Madagascar parted from India about 88 million years ago, and most of its "
                         "wildlife lives nowhere else. Bring it home, and New Zealand too, before the "
                         "lemurs notice.",
          .whole = {"madagascar", "new_zealand"},
          .positions = 2,
      },
      {
          .number = 5,
          .difficulty = "1",
          .description = "Borneo is the only island shared by three countries. Put it back among "
                         "Sumatra, Java and Sulawesi, and Indonesia is whole again.",
          .whole = {"indonesia_1", "indonesia_2", "indonesia_3", "sulawesi"},
          .positions = 2,
      },
      {
          .number = 6,
          .difficulty = "1",
          .description = "Greenland is the largest island on Earth, and about four fifths of it lies "
                         "under ice. Tidy up the frozen north, one island at a time.",
          .whole = {"greenland", "nunavut", "banks_victoria", "north_islands"},
          .positions = 2,
      },
      {
          .number = 7,
          .difficulty = "1",
          .description = "Australia is the flattest and driest inhabited continent, and New Guinea the "
                         "second-largest island in the world. Reunite the neighbours down under.",
          .whole = {"australia", "new_guinea", "new_zealand"},
          .positions = 2,
      },
      {
          .number = 8,
          .difficulty = "1",
          .description = "More than fifty countries share Africa, more than any other continent. Move "
                         "the whole of it back into place, with Madagascar close behind.",
          .whole = {"africa", "madagascar"},
          .positions = 2,
      },
      {
          .number = 9,
          .difficulty = "1",
          .description = "The Americas only met about three million years ago, when the Isthmus of "
                         "Panama rose from the sea. Help them meet again, and mind Cuba on the way.",
          .whole = {"north_america", "south_america", "cuba"},
          .positions = 2,
      },

      // Medium: one continent breaks, then two.
      {
          .number = 10,
          .difficulty = "2",
          .description = "Australia rides its plate north at about seven centimetres a year, one of the "
                         "fastest on Earth. Catch the pieces that raced ahead.",
          .broken = {{.continent = "australia", .version = 2, .moved = 3}},
          .positions = 3,
      },
      {
          .number = 11,
          .difficulty = "2",
          .description = "The Sahara alone is about as large as the United States. Fit Africa's loose "
                         "pieces back together.",
          .broken = {{.continent = "africa", .version = 3, .moved = 3}},
          .positions = 3,
      },
      {
          .number = 12,
          .difficulty = "2",
          .description = "The Andes run for some seven thousand kilometres, the longest mountain range "
                         "above the sea. Rebuild the rest of South America around them.",
          .broken = {{.continent = "south_america", .version = 2, .moved = 4}},
          .positions = 3,
      },
      {
          .number = 13,
          .difficulty = "2",
          .description = "Canada has more lakes than the rest of the world put together. North America "
                         "has come apart, so mind the puddles while you fix it.",
          .broken = {{.continent = "north_america", .version = 3, .moved = 4}},
          .whole = {"cuba"},
          .positions = 3,
      },
      {
          .number = 14,
          .difficulty = "2",
          .description = "Antarctica holds about seventy percent of the world's fresh water, frozen "
                         "solid. Slide its wandering ice shelves back home.",
          .broken = {{.continent = "antartica", .version = 2, .moved = 3}},
          .positions = 3,
      },
      {
          .number = 15,
          .difficulty = "2",
          .description = "Eurasia is the largest landmass on Earth, home to about seven in ten of all "
                         "people. Some of it has gone missing: time to fetch it back.",
          .broken = {{.continent = "euroasia", .version = 2, .moved = 3}},
          .positions = 3,
      },
      {
          .number = 16,
          .difficulty = "2",
          .description = "The Great Barrier Reef is so large that it can be seen from orbit. Put all of "
                         "Australia together, with New Zealand for company.",
          .broken = {{.continent = "australia", .version = 3}},
          .whole = {"new_zealand"},
          .positions = 3,
      },
      {
          .number = 17,
          .difficulty = "2",
          .description = "The Nile is one of the two longest rivers in the world, and its basin spans "
                         "eleven countries. Every piece of Africa has moved this time.",
          .broken = {{.continent = "africa", .version = 5}},
          .whole = {"madagascar"},
          .positions = 3,
      },
      {
          .number = 18,
          .difficulty = "2",
          .description = "Tierra del Fuego, the Land of Fire, was named for the campfires sailors saw "
                         "along its shore. Gather all of South America, tip to tip.",
          .broken = {{.continent = "south_america", .version = 3}},
          .positions = 3,
      },
      {
          .number = 19,
          .difficulty = "2",
          .description = "Mount Denali in Alaska rises higher from its base than Everest does from its "
                         "plateau. North America is in pieces, and Greenland wandered too.",
          .broken = {{.continent = "north_america", .version = 5}},
          .whole = {"greenland"},
          .positions = 3,
      },
      {
          .number = 20,
          .difficulty = "2",
          .description = "The Ural Mountains mark the line where Europe ends and Asia begins. Piece "
                         "Eurasia together, with Japan and the British Isles on either side.",
          .broken = {{.continent = "euroasia", .version = 3, .moved = 4}},
          .whole = {"japan", "uk_ireland"},
          .positions = 3,
      },
      {
          .number = 21,
          .difficulty = "2",
          .description = "South America and Africa fit together like pieces of a puzzle, which is how "
                         "the idea of drifting continents was born. Now both are in pieces.",
          .broken = {{.continent = "south_america", .version = 8, .moved = 4},
                     {.continent = "africa", .version = 8, .moved = 4}},
          .positions = 3,
      },
      {
          .number = 22,
          .difficulty = "2",
          .description = "The Americas reach from the Arctic tundra almost to Antarctica's doorstep at "
                         "Cape Horn. Both are scattered this time, so break out the maps.",
          .broken = {{.continent = "north_america", .version = 8, .moved = 4},
                     {.continent = "south_america", .version = 9, .moved = 4}},
          .positions = 3,
      },
      {
          .number = 23,
          .difficulty = "2",
          .description = "Australia and Antarctica were joined until about 45 million years ago. Put the "
                         "old partners back in their places.",
          .broken = {{.continent = "australia", .version = 8, .moved = 4},
                     {.continent = "antartica", .version = 3, .moved = 3}},
          .positions = 3,
      },
      {
          .number = 24,
          .difficulty = "2",
          .description = "The South Pole sits on ice nearly three kilometres thick. Two pieces of "
                         "Antarctica are already home, and a third is almost there.",
          .broken = {{.continent = "antartica", .start = Start::Level24}},
          .positions = 2,
      },
      {
          .number = 25,
          .difficulty = "2",
          .description = "Europe and Asia share one plate, and Africa is slowly pushing into them, "
                         "raising the Alps as it goes. Settle the argument and rebuild both.",
          .broken = {{.continent = "euroasia", .version = 6, .moved = 4},
                     {.continent = "africa", .version = 7, .moved = 3}},
          .positions = 3,
      },

      // Hard: everything scattered.
      {
          .number = 26,
          .difficulty = "3",
          .description = "Australia is broken and every island has gone walkabout. Find them all a home.",
          .broken = {{.continent = "australia", .version = 8}},
          .positions = 0,
      },
      {
          .number = 27,
          .difficulty = "3",
          .description = "South America is in pieces and the whole world is scrambled. Start with the "
                         "big ones and work your way down.",
          .broken = {{.continent = "south_america", .version = 8}},
          .positions = 0,
      },
      {
          .number = 28,
          .difficulty = "3",
          .description = "Africa and North America both broke apart, and the oceans are full of pieces. "
                         "Good luck, navigator.",
          .broken = {{.continent = "africa", .version = 3}, {.continent = "north_america", .version = 3}},
          .positions = 0,
      },
      {
          .number = 29,
          .difficulty = "3",
          .description = "Eurasia and Antarctica lie in shards from pole to pole. Only a true geographer "
                         "gets them all.",
          .broken = {{.continent = "euroasia", .version = 3}, {.continent = "antartica", .version = 8}},
          .positions = 0,
      },
      {
          .number = 30,
          .difficulty = "3",
          .description = "The grand finale: three continents broken and every island adrift. Rebuild the "
                         "world and take a bow.",
          .broken = {{.continent = "south_america", .version = 9},
                     {.continent = "australia", .version = 8},
                     {.continent = "antartica", .version = 3}},
          .positions = 0,
      },
  };
}

}  // namespace

// The numbers are typed by hand and run 1 to 30 without a gap, so level n stands at index n − 1:
// level 24 is level_plans()[23]. An entry inserted in the middle shifts the later ones, and their
// .number fields have to be changed with it to keep that relation. No plan names one continent in
// both .broken and .whole, or twice in .broken; level 13 breaks north_america and moves cuba whole
// beside it. The names are plain strings that the compiler can't check, so a spelling such as
// antartica or philipines has to stay the same wherever it is used as a key.
const std::vector<LevelPlan>& level_plans() {
  // The table is built on the first call and kept, so later calls skip make_plans(). Being local
  // to the function, it is ready even when a static initialiser in another source file asks for
  // it, which a namespace-scope vector could not promise because the order between source files is
  // not fixed. The language also makes threads that arrive together wait for one construction to
  // finish. If building throws, for example when memory runs out, the static counts as not yet
  // built and the next call tries again.
  static const std::vector<LevelPlan> plans = make_plans();
  // Callers share this one vector through a const reference, which avoids copying thirty plans
  // with their strings. Nothing can be added to or removed from it, so references and pointers to
  // single plans stay good until static objects are destroyed at program exit. A caller that wants
  // to alter a plan has to copy it first; writing auto plans = level_plans() copies the whole
  // table, while const auto& does not.
  return plans;
}

// This list is separate from the .version fields of the plans, and a change to one leaves the
// other as it was. The two overlap in part: 5, 6 and 7 also occur in levels, as in level 17 with
// africa version 5 and level 25 with euroasia 6 and africa 7. Versions 1 and 4 are named by no
// plan, while 2, 3, 8 and 9 occur in plans but not here. The list carries no continent names, so
// it doesn't say which continent a version belongs to.
const std::vector<int>& super_puzzle_versions() {
  // The entries are version numbers, not positions, and they have a gap between 1 and 4: index 1
  // holds version 4, and index 4 holds version 7. Code that picks by index therefore has to read
  // the element and not use the index as the version. Adding, removing or reordering entries
  // changes which version a given index yields. As with the plans, the vector is built once, on
  // the first call.
  static const std::vector<int> versions = {1, 4, 5, 6, 7};
  // The reference points to the static vector, so it outlives the call and may be held while the
  // program runs. Every call yields the same object with the same five values in the same order.
  return versions;
}

}  // namespace drift::tools

// The scrambler on the shipped world: the puzzle matrix and the grid, where
// and how each piece is carried, the super puzzle twice in a row, a hard
// level, the focus, and a puzzle too large for the grid.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/notation/notation.h"
#include "engine/scene/camera_3d.h"
#include "engine/scene/mesh_instance_3d.h"
#include "tests/support/fixture_levels.h"
#include "tests/support/world_fixture.h"
#include "universe/names.h"

namespace drift {
namespace {

using engine::Basis;
using engine::Vec3;

// Starts puzzles on a loaded world and checks where the scramble put each piece, using geometry
// worked out again here instead of the scrambler's own. expected_sample gives the place of a grid
// or matrix point from its two angles, scrambled collects the pieces, and expect_scattered matches
// each piece to a grid point. The tests read the world's matrix, grid and list of closest samples
// after a load, so those must still belong to the last scramble. Index i stands for the same piece
// in the lists being compared.
const Vec3 kX(1, 0, 0);
const Vec3 kY(0, 1, 0);

// The sample point (x, y) by its definition: the marker's offset turned about x, then about y.
Vec3 expected_sample(int x, int y) {
  // The product applies from right to left, so the turn about x comes first. For (90, 90) the
  // offset (0, 10, 0) goes to (0, 0, 10) and then to (10, 0, 0). With x = 0 the point lies on the
  // y axis and the second turn does not move it.
  const Basis turn = Basis::from_axis_angle(kY, glm::radians(double(y))) *
                     Basis::from_axis_angle(kX, glm::radians(double(x)));
  return turn * Vec3(0, 10, 0);
}

class ScramblerTest : public testing::WorldFixture {
 protected:
  // Returns whole bodies and fragments alike, in child order, and leaves out bodies with
  // "_broken_" in their name. Callers depend on that order to pair pieces with other lists.
  static std::vector<engine::RigidBody3D*> scrambled(const Universe& world) {
    std::vector<engine::RigidBody3D*> pieces;
    for (engine::Node* child : world.children()) {
      if (auto* body = dynamic_cast<engine::RigidBody3D*>(child); body && !contains(body->name(), "_broken_"))
        pieces.push_back(body);
    }
    return pieces;
  }

  // Every piece at its own grid point, rigid, with flip control on (as the puzzle loads leave
  // it); the grid point each took.
  static std::vector<std::string> expect_scattered(const Universe& world, bool flip_control = true) {
    std::vector<std::string> taken;
    for (engine::RigidBody3D* piece : scrambled(world)) {
      EXPECT_EQ(piece->mode(), engine::RigidBody3D::Mode::Rigid) << piece->name();
      // The flag belongs to Continent, so other rigid bodies skip this check. Callers pass false
      // when they run the scramble without the rest of a puzzle load.
      if (auto* continent = dynamic_cast<Continent*>(piece); continent && flip_control) {
        EXPECT_FALSE(continent->flip_control_disabled) << piece->name();
      }
      std::string at;
      for (const MatrixElement& point : world.displacement_puzzle_matrix) {
        // The positions are compared directly, so a piece that is merely near a grid point finds
        // no name and fails below.
        if (glm::length(point.translation - piece->position()) < 1e-9)
          at = point.name;
      }
      EXPECT_FALSE(at.empty()) << piece->name() << " is at no grid point";
      taken.push_back(at);
    }
    // A set drops repeated names, so equal sizes mean that no two pieces took the same place.
    EXPECT_EQ(std::set<std::string>(taken.begin(), taken.end()).size(), taken.size())
        << "a shared grid point";
    EXPECT_LE(taken.size(), 49u);
    return taken;
  }
};

TEST_F(ScramblerTest, TheMatrixHas265SamplesAndTheGrid49PointsWithEveryOtherRowThinned) {
  Universe* world = loaded_world();
  ASSERT_NE(world, nullptr);
  world->initial_puzzle_matrix();
  // 265 is one point at the top plus 11 rows, x from 15 to 165 in steps of 15, with 24 points
  // each: 1 + 11 × 24.
  ASSERT_EQ(world->puzzle_matrix.size(), 265u);
  EXPECT_TRUE(world->puzzle_matrix.contains("marker_0_0"));
  // At x = 0 the turn about y changes nothing, so marker_0_15 would lie on top of marker_0_0. The
  // opposite pole, x = 180, has no sample at all.
  EXPECT_FALSE(world->puzzle_matrix.contains("marker_0_15"));
  EXPECT_FALSE(world->puzzle_matrix.contains("marker_180_0"));
  EXPECT_TRUE(world->puzzle_matrix.contains("marker_165_345"));
  const MatrixElement& sample = world->puzzle_matrix.at("marker_45_300");
  EXPECT_EQ(sample.rot_degrees_x, 45);
  EXPECT_EQ(sample.rot_degrees_y, 300);
  EXPECT_LT(glm::length(sample.translation - expected_sample(45, 300)), 1e-9);

  // Built twice: the visit counters start again, so the same rows are thinned; only the order changes.
  std::vector<std::vector<std::string>> orders;
  for (int build = 0; build < 2; ++build) {
    world->rearange_puzzle_fragments();
    ASSERT_EQ(world->displacement_puzzle_matrix.size(), 49u);
    // Grouping by the x angle lets the rows be compared without regard to the shuffled order,
    // which is kept apart in order.
    std::map<int, std::set<int>> rows;
    std::vector<std::string> order;
    for (const MatrixElement& point : world->displacement_puzzle_matrix) {
      rows[point.rot_degrees_x].insert(point.rot_degrees_y);
      order.push_back(point.name);
      EXPECT_EQ(point.name, "displacement_marker_" + std::to_string(point.rot_degrees_x) + "_" +
                                std::to_string(point.rot_degrees_y));
      EXPECT_LT(glm::length(point.translation - expected_sample(point.rot_degrees_x, point.rot_degrees_y)),
                1e-9);
    }
    const std::set<int> every_row = {0, 30, 60, 90, 120, 150, 180, 210, 240, 270, 300, 330};
    const std::set<int> kept_rows = {0, 60, 120, 180, 240, 300};
    // The row sizes are 1, 6, 12, 12, 12 and 6, which add up to 49. Visit counters carried over
    // from the first build would thin other rows in the second.
    EXPECT_EQ(rows, (std::map<int, std::set<int>>{{0, {0}},
                                                  {30, kept_rows},
                                                  {60, every_row},
                                                  {90, every_row},
                                                  {120, every_row},
                                                  {150, kept_rows}}));
    orders.push_back(order);
  }
  EXPECT_NE(orders[0], orders[1]);
}

TEST_F(ScramblerTest, EachPieceIsTurnedBackFromItsNearestSampleThenCarriedToItsOwnGridPointAndTwisted) {
  Universe* world = loaded_world();
  ASSERT_NE(world, nullptr);
  global()->set_progress("current", 3);
  world->loadMiniPuzzle();
  // Japan and the Philippines are rigid; the other bodies stand static and are scrambled all the same.
  std::map<std::string, engine::Transform> before;
  // Taken after the load and before generatePuzzle, which moves the pieces; the whole calculation
  // below starts from these poses.
  for (engine::RigidBody3D* piece : scrambled(*world))
    before[piece->name()] = piece->transform();
  // Six continents and sixteen islands, none of them broken on this level.
  ASSERT_EQ(before.size(), 22u);
  // Emptied so that the entries of the coming scramble start at index 0 and line up with the
  // pieces.
  world->puzzle_matrix_closest_distances.clear();
  world->generatePuzzle();

  EXPECT_EQ(lines_with("Puzzle matrix size: "), std::vector<std::string>{"Puzzle matrix size: 265"});
  ASSERT_EQ(world->puzzle_matrix_closest_distances.size(), 22u);
  const std::vector<std::string> taken = expect_scattered(*world, false);
  ASSERT_EQ(taken.size(), 22u);
  for (std::size_t i = 0; i < taken.size(); ++i) {
    // Entry i must describe the same piece as taken[i]. The name stored in the entry then leads to
    // the pose the piece had before.
    const ClosestElement& closest = world->puzzle_matrix_closest_distances[i];
    const engine::Transform& was = before.at(closest.name);
    // The nearest sample indeed.
    for (const auto& [name, element] : world->puzzle_matrix)
      ASSERT_LE(closest.distance, glm::length(was.origin - element.translation) + 1e-12) << closest.name;
    const MatrixElement& near = world->puzzle_matrix.at(closest.matrix);
    EXPECT_NEAR(closest.distance, glm::length(was.origin - near.translation), 1e-12);
    // Looks up the grid point by the name expect_scattered returned, because its two angles are
    // needed for the turn below.
    const MatrixElement* grid = nullptr;
    for (const MatrixElement& point : world->displacement_puzzle_matrix)
      grid = point.name == taken[i] ? &point : grid;
    ASSERT_NE(grid, nullptr);
    // Read from right to left: the first two turns undo the nearest sample, y before x, and the
    // last two apply the grid point, x before y. For sample (45, 300) and grid point (60, 120)
    // that is −300° about y, −45° about x, +60° about x and +120° about y.
    const Basis carried = Basis::from_axis_angle(kY, glm::radians(double(grid->rot_degrees_y))) *
                          Basis::from_axis_angle(kX, glm::radians(double(grid->rot_degrees_x))) *
                          Basis::from_axis_angle(kX, glm::radians(double(-near.rot_degrees_x))) *
                          Basis::from_axis_angle(kY, glm::radians(double(-near.rot_degrees_y))) * was.basis;
    // What is left is the extra turn: 30 to 320 whole degrees about the piece's radial axis.
    const glm::dmat3 r =
        world->get_node_as<engine::Node3D>(closest.name)->transform().basis.m * glm::inverse(carried.m);
    const Vec3 radial = glm::normalize(grid->translation);
    // A turn about an axis leaves the axis where it is, so this fails if the extra turn is about
    // anything but the radial direction.
    EXPECT_LT(glm::length(r * radial - radial), 1e-9) << closest.name;
    // The angle needs a vector at right angles to the axis. Grid point (90, 90) lies along x,
    // where a cross product with kX would be zero, so kY is used near that direction.
    const Vec3 side = glm::normalize(glm::cross(radial, std::abs(radial.x) < 0.9 ? kX : kY));
    const Vec3 turned = r * side;
    // Read back as a signed angle in (−180°, 180°], a turn of 30° to 320° either way is at least 30° off.
    const double degrees =
        glm::degrees(std::atan2(glm::dot(glm::cross(side, turned), radial), glm::dot(side, turned)));
    EXPECT_NEAR(degrees, std::round(degrees), 1e-6) << closest.name;
    // A turn of 320° reads back as −40°, and one of 30° as 30°, so the absolute value is compared.
    EXPECT_GE(std::abs(degrees), 30 - 1e-6) << closest.name;
  }
}

TEST_F(ScramblerTest, AHardLevelOfMoreThan49PiecesIsRefusedBeforeAnythingBreaks) {
  // 12 + 12 + 12 + 11 fragments, two whole continents and sixteen islands: 65 pieces.
  testing::FixtureLevels fixture({{34, R"({
  "descriptor": {
    "difficulty": "3",
    "description": "Too many",
    "broken": {"euroasia": 8, "north_america": 9, "south_america": "9", "africa": 8}
  }
}
)"}});
  // The fixture above is set up before the world and stays in scope to the end of the test, so the
  // replaced level file is the one loadMiniPuzzle reads.
  Universe* world = loaded_world();
  ASSERT_NE(world, nullptr);
  // Kept as a value, so it still holds the old pose if the body is moved.
  const engine::Transform africa = world->piece("africa")->global_transform();
  global()->set_progress("current", 34);
  world->loadMiniPuzzle();
  // The total also shows that the version given as the text "9" counts like a number. If South
  // America were taken as whole, the sum would be 65 − 12 + 1 = 54.
  EXPECT_EQ(
      lines_with("[game] error: "),
      std::vector<std::string>{"[game] error: data/levels/level_34.res: puzzle 34 would scramble 65 pieces, "
                               "more than the 49 places of the scramble grid; the level is not loaded"});
  EXPECT_TRUE(lines_with("Broken found").empty());
  // A refused level must leave the world as it was: no puzzle mode, no descriptor kept, Africa in
  // its place and no matrix built.
  EXPECT_FALSE(world->puzzle_mode);
  EXPECT_TRUE(world->level_descriptor.empty());
  EXPECT_EQ(world->piece("africa")->global_transform(), africa);
  EXPECT_TRUE(world->puzzle_matrix.empty());
}

TEST_F(ScramblerTest, ASuperPuzzleStartedTwiceDrawsNewVersionsAndANewGridOrder) {
  Universe* world = loaded_world();
  ASSERT_NE(world, nullptr);
  std::vector<std::vector<std::string>> versions;
  std::vector<std::vector<std::string>> grids;
  // The second start runs on the world the first one left, without a reload, so leftovers of the
  // first scramble would show up in the counts below.
  for (int start = 0; start < 2; ++start) {
    world->loadSuperPuzzle();
    EXPECT_TRUE(world->super_puzzle_active);
    std::vector<std::string> drawn;
    for (const char* continent :
         {"africa", "euroasia", "north_america", "south_america", "australia", "antartica"}) {
      ASSERT_TRUE(world->broken_continents.contains(continent)) << continent;
      const std::string name = world->broken_continents.at(continent)->name();
      // The version is the number after the last underscore, so the underscore inside a name such
      // as north_america does no harm. stoi throws if no number follows.
      const int version = std::stoi(name.substr(name.rfind('_') + 1));
      EXPECT_TRUE(version == 1 || (version >= 4 && version <= 7)) << name;
      drawn.push_back(name);
      EXPECT_EQ(world->piece(continent), nullptr) << continent << " stayed whole";
    }
    versions.push_back(drawn);
    const std::vector<std::string> taken = expect_scattered(*world);
    EXPECT_EQ(world->ui()->total_fragments, static_cast<std::int64_t>(taken.size()));
    // One entry for each piece on the second start too, so the list is begun again and not added
    // to.
    EXPECT_EQ(world->puzzle_matrix_closest_distances.size(), taken.size());
    for (std::string_view island : kIslands)
      EXPECT_NE(world->get_node_or_null(std::string(island) + "_marker"), nullptr) << island;
    // Nothing of the first scramble is left: the fragments are those of the versions drawn now.
    std::size_t fragments = 0;
    for (const char* continent :
         {"africa", "euroasia", "north_america", "south_america", "australia", "antartica"})
      fragments += world->broken_descriptors[continent].fragments.size();
    // scrambled looks at all children of the world, so fragments left from the first start would
    // make taken larger than this sum.
    EXPECT_EQ(taken.size(), fragments + kIslands.size());
    std::vector<std::string> grid;
    for (const MatrixElement& point : world->displacement_puzzle_matrix)
      grid.push_back(point.name);
    grids.push_back(grid);
    EXPECT_TRUE(ends_with(world->selectedContinent.value_or(""), "_marker"));
  }
  // The six names are compared as one list, so a single continent with another version is enough
  // to make the starts differ.
  EXPECT_NE(versions[0], versions[1]);
  EXPECT_NE(grids[0], grids[1]);
}

TEST_F(ScramblerTest, AHardLevelScramblesItsUnbrokenContinentsTooAndFocusesTheMarkerNearestTheCamera) {
  Universe* world = loaded_world();
  ASSERT_NE(world, nullptr);
  // A turned view: the camera's place in the world is far from its offset within the pivot.
  world->camera_target()->rotate(kY, 2.0);
  // This is the camera's position within its parent, not in the world. The focus is measured from
  // it, and it is read before the load.
  const Vec3 offset = world->camera_int()->position();
  global()->set_progress("current", 26);
  world->loadMiniPuzzle();
  EXPECT_FALSE(world->super_puzzle_active);
  EXPECT_EQ(lines_with("Initiating hard minipuzzle").size(), 1u);
  EXPECT_EQ(lines_with("Broken found in puzzle: "),
            std::vector<std::string>{"Broken found in puzzle: australia, 8"});
  const std::vector<std::string> taken = expect_scattered(*world);
  // Five whole continents, sixteen islands and the eight fragments of Australia make 29.
  EXPECT_EQ(taken.size(), 29u);
  EXPECT_EQ(world->ui()->total_fragments, 29);
  for (const char* whole : {"africa", "euroasia", "north_america", "south_america", "antartica"}) {
    ASSERT_NE(world->piece(whole), nullptr) << whole;
    // The unbroken continents are scattered like the rest but get no marker, so none of them can
    // be chosen as the focus.
    EXPECT_EQ(world->get_node_or_null(std::string(whole) + "_marker"), nullptr) << whole;
  }
  EXPECT_EQ(world->ui()->start_panel_difficulty, 3);
  EXPECT_EQ(world->ui()->progress_text(), "Puzzle 26\n0% complete");

  // Searches for the expected marker independently of the scrambler. On equal distances the later
  // child wins, because the comparison is <=, so the order of the children decides a tie.
  std::string nearest;
  double least = 1e300;
  for (engine::Node* child : world->children()) {
    auto* marker = dynamic_cast<engine::MeshInstance3D*>(child);
    if (marker && ends_with(marker->name(), "_marker") && glm::length(marker->position() - offset) <= least) {
      least = glm::length(marker->position() - offset);
      nearest = marker->name();
    }
  }
  // Makes sure a marker was found at all, so the comparison below is not between two empty
  // results.
  ASSERT_FALSE(nearest.empty());
  EXPECT_EQ(world->selectedContinent, nearest);
}

}  // namespace
}  // namespace drift

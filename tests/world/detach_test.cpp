// Pulling placed pieces loose on the shipped world: the held control's half
// second, the two seconds before a loose piece may snap back, a fragment the
// level put on its target, and the three refusals.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/timer.h"
#include "tests/support/puzzle_pieces.h"
#include "universe/marker.h"

namespace drift {
namespace {

using engine::Vec3;
using Mode = engine::RigidBody3D::Mode;

class DetachTest : public testing::PuzzleFixture {
 protected:
  // A held move key: the push control asks the detach clock every tick.
  int hold(Continent& piece, double seconds) {
    int loose = 0;
    for (int tick = 0; tick < static_cast<int>(seconds * engine::SceneTree::kPhysicsHz); ++tick) {
      loose += piece.check_for_detach() ? 1 : 0;
      tree_.run_ticks(1);
    }
    return loose;
  }
  // Ticks of the selected rigid piece lying on its target: the placement test runs each tick.
  void lie_on_target(Universe& w, Continent& piece, double seconds) {
    for (int tick = 0; tick < static_cast<int>(seconds * engine::SceneTree::kPhysicsHz); ++tick) {
      put_on_target(w, piece);
      if (piece.mode() == Mode::Rigid)
        piece.join_fragments();
      tree_.run_ticks(1);
    }
  }
};

TEST_F(DetachTest, AHeldKeyPullsAPlacedFragmentLooseAfterHalfASecondAndItStaysLooseForTwoSeconds) {
  Universe* world = broken_world("africa", 2);
  ASSERT_NE(world, nullptr);
  UI* ui = world->ui();
  Continent* piece = fragments(*world, "africa").front();
  const std::string mesh = mesh_of(*piece)->name();
  put_on_target(*world, *piece);
  piece->join_fragments();
  ASSERT_EQ(piece->mode(), Mode::Static);
  ASSERT_EQ(ui->completed_fragments, 1);

  // Before the player selects it again, controls on it do nothing, not even a sound.
  auto* sounds = tree_.root()->get_node_as<SoundPlayer>("SoundPlayer");
  EXPECT_EQ(hold(*piece, 0.6), 0);
  EXPECT_FALSE(sounds->is_playing("movement_1"));
  world->selectContinent(piece->name());
  ASSERT_TRUE(piece->detach_mode);
  // Selected, the held control sounds like moving it before it comes loose.
  EXPECT_EQ(hold(*piece, 0.4), 0);
  EXPECT_TRUE(sounds->is_playing("movement_1"));
  EXPECT_EQ(world->movement_sound_volume, 0.0);
  EXPECT_EQ(piece->mode(), Mode::Static);
  EXPECT_EQ(ui->completed_fragments, 1);
  EXPECT_TRUE(world->placed_continent_meshes["africa"][mesh]);

  EXPECT_EQ(hold(*piece, 0.2), 1);
  EXPECT_EQ(piece->mode(), Mode::Rigid);
  EXPECT_FALSE(piece->detach_mode);
  EXPECT_FALSE(piece->detach_action_start);
  EXPECT_TRUE(world->get_node_as<Marker>(piece->name() + "_marker")->visible());
  EXPECT_FALSE(world->placed_continent_meshes["africa"][mesh]);
  EXPECT_EQ(ui->completed_fragments, 0);
  EXPECT_EQ(world->selectedContinent, piece->name());
  EXPECT_NE(piece->get_node_as<engine::Timer>("target_position_timer"), nullptr);

  // Still on its target, it is left alone for two seconds, then snaps back.
  lie_on_target(*world, *piece, 1.85);
  EXPECT_EQ(piece->mode(), Mode::Rigid);
  EXPECT_TRUE(piece->on_target_position);
  EXPECT_EQ(count_lines("on_target_position marked as false"), 0);
  lie_on_target(*world, *piece, 0.2);
  EXPECT_EQ(count_lines("on_target_position marked as false"), 1);
  EXPECT_EQ(piece->get_node_or_null("target_position_timer"), nullptr);
  EXPECT_EQ(piece->mode(), Mode::Static);
  EXPECT_EQ(ui->completed_fragments, 1);
  EXPECT_EQ(count_lines("Target position for fragment achieved"), 2);
}

TEST_F(DetachTest, AFragmentTheLevelPutOnItsTargetBecomesOneMorePieceToPlaceAndSnapsBackAtOnce) {
  Universe* world = broken_world("africa", 2);
  ASSERT_NE(world, nullptr);
  UI* ui = world->ui();
  // As the level sets a fixed position up: on target, static, placed, not counted.
  Continent* fixed = fragments(*world, "africa").front();
  put_on_target(*world, *fixed);
  fixed->set_mode(Mode::Static);
  world->placed_continent_meshes["africa"][mesh_of(*fixed)->name()] = true;
  ui->total_fragments = 6;
  world->selectContinent(fixed->name());
  ASSERT_TRUE(fixed->detach_mode);
  // Held until it comes loose (the piece's own tick would test it again at the next tick).
  int ticks = 0;
  while (!fixed->check_for_detach() && ticks < 60) {
    tree_.run_ticks(1);
    ++ticks;
  }
  EXPECT_LT(ticks, 60);
  EXPECT_EQ(fixed->mode(), Mode::Rigid);
  EXPECT_EQ(ui->completed_fragments, 0);
  EXPECT_EQ(ui->total_fragments, 7);
  EXPECT_EQ(ui->completed_percentage, 0);

  // Never marked on target, it is tested from the next tick on.
  lie_on_target(*world, *fixed, 1.0 / 60);
  EXPECT_EQ(fixed->mode(), Mode::Static);
  EXPECT_EQ(ui->completed_fragments, 1);
  EXPECT_EQ(ui->completed_percentage, 14);
  EXPECT_EQ(count_lines("playing sound shockwave_1") + count_lines("playing sound shockwave_2") +
                count_lines("playing sound shockwave_3"),
            2);
  // From now on it counts as any piece: loose again, the count drops.
  world->selectContinent(fixed->name());
  EXPECT_EQ(hold(*fixed, 0.6), 1);
  EXPECT_EQ(ui->completed_fragments, 0);
  EXPECT_EQ(ui->total_fragments, 7);
}

TEST_F(DetachTest, AFinishedPuzzleAWholeContinentAndAPieceWithoutGhostMarkerStayWhereTheyAre) {
  Universe* world = broken_world("africa", 2);
  ASSERT_NE(world, nullptr);
  UI* ui = world->ui();
  std::vector<Continent*> pieces = fragments(*world, "africa");
  Continent* finished = pieces[0];
  Continent* unmarked = pieces[1];
  Continent* continent = world->piece("australia");
  ASSERT_NE(continent, nullptr);
  for (Continent* piece : {finished, unmarked}) {
    put_on_target(*world, *piece);
    piece->join_fragments();
    ASSERT_EQ(piece->mode(), Mode::Static);
  }
  continent->set_mode(Mode::Static);
  world->remove_child(world->get_node_or_null(unmarked->name() + "_marker")).reset();
  const std::string unmarked_mesh = mesh_of(*unmarked)->name();
  ui->completed_fragments = 2;

  struct Case {
    Continent* piece;
    bool puzzle_finished;
    const char* line;
  };
  const Case cases[] = {
      {.piece = finished, .puzzle_finished = true, .line = "Cannot unplace, puzzle is finished"},
      {.piece = continent, .puzzle_finished = false, .line = "Cannot unplace continent"},
      {.piece = unmarked,
       .puzzle_finished = false,
       .line = "Cannot unplace fixed object / marker does not exist"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    ui->puzzle_finished = c.puzzle_finished;
    c.piece->detach_mode = true;
    c.piece->detach_action_start.reset();
    EXPECT_EQ(hold(*c.piece, 0.6), 1);
    EXPECT_EQ(count_lines(c.line), 1);
    EXPECT_EQ(c.piece->mode(), Mode::Static);
    EXPECT_FALSE(c.piece->detach_mode);
    EXPECT_EQ(c.piece->get_node_or_null("target_position_timer"), nullptr);
    EXPECT_EQ(ui->completed_fragments, 2);
  }
  EXPECT_TRUE(world->placed_continent_meshes["africa"][mesh_of(*finished)->name()]);
  EXPECT_FALSE(world->placed_continent_meshes["africa"][unmarked_mesh]) << "its mesh counts as unplaced";
}

}  // namespace
}  // namespace drift

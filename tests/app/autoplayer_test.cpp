// The autoplayer's own decisions: which key pushes along an on-screen way,
// how far a piece still has to turn and go, when to push and turn, whether a
// piece lies on another's home, where a click lands on a piece, and the
// closing line's time figure. The whole runs are the playability cases.
#include "app/autoplayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <utility>
#include <vector>

#include "engine/math/basis.h"

namespace drift {
namespace {

using autoplay::MoveKey;
using autoplay::Turn;
using engine::Basis;
using engine::Transform;
using engine::Vec3;

constexpr double kPi = std::numbers::pi;

// The keys held over one whole cycle for a way on screen.
std::vector<MoveKey> cycle_of(double dx, double dy) {
  std::vector<MoveKey> keys;
  for (int frame = 0; frame < autoplay::kKeyCycle; ++frame)
    keys.push_back(autoplay::key_for_screen_direction(dx, dy, frame));
  return keys;
}

int count(const std::vector<MoveKey>& keys, MoveKey key) {
  return static_cast<int>(std::count(keys.begin(), keys.end(), key));
}

TEST(AutoplayKeys, TheWayOnScreenSharesTheCycleBetweenItsTwoKeys) {
  struct Case {
    double dx, dy;
    MoveKey sideways, upright;
    int sideways_frames;
  };
  // Screen y grows downward: a way up the screen is move up.
  for (const Case c :
       {Case{10, 0, MoveKey::Right, MoveKey::None, 8}, Case{-10, 0, MoveKey::Left, MoveKey::None, 8},
        Case{0, -4, MoveKey::None, MoveKey::Up, 0}, Case{0, 4, MoveKey::None, MoveKey::Down, 0},
        Case{5, 5, MoveKey::Right, MoveKey::Down, 4}, Case{-6, -2, MoveKey::Left, MoveKey::Up, 6},
        // A way just off an axis still gives the other key its frame once it
        // rounds to one: 1/16 of 8 frames is half a frame.
        Case{1, -15, MoveKey::Right, MoveKey::Up, 1}, Case{1, -17, MoveKey::Right, MoveKey::Up, 0}}) {
    SCOPED_TRACE(testing::Message() << c.dx << ", " << c.dy);
    const std::vector<MoveKey> keys = cycle_of(c.dx, c.dy);
    if (c.sideways != MoveKey::None) {
      EXPECT_EQ(count(keys, c.sideways), c.sideways_frames);
    }
    if (c.upright != MoveKey::None) {
      EXPECT_EQ(count(keys, c.upright), autoplay::kKeyCycle - c.sideways_frames);
    }
    // The sideways key comes first in each cycle, and every cycle is the same.
    EXPECT_EQ(keys.front(), c.sideways_frames > 0 ? c.sideways : c.upright);
    EXPECT_EQ(autoplay::key_for_screen_direction(c.dx, c.dy, autoplay::kKeyCycle * 5 + 2), keys[2]);
  }
}

TEST(AutoplayKeys, NoWayHoldsNoKey) {
  EXPECT_EQ(autoplay::key_for_screen_direction(0, 0, 0), MoveKey::None);
  EXPECT_EQ(autoplay::key_for_screen_direction(std::nan(""), 1, 0), MoveKey::None);
  EXPECT_EQ(autoplay::action_of(MoveKey::None), nullptr);
  EXPECT_EQ(autoplay::action_of(Turn::None), nullptr);
  // A frame count that has wrapped below zero still falls in the cycle.
  EXPECT_EQ(autoplay::key_for_screen_direction(5, 5, -1), MoveKey::Down);
}

TEST(AutoplayWay, TheArcRunsAlongTheGlobe) {
  const autoplay::Arc quarter = autoplay::arc_between(Vec3(10, 0, 0), Vec3(0, 0, 10.3));
  EXPECT_NEAR(quarter.length, 10 * kPi / 2, 1e-9);
  EXPECT_NEAR(glm::length(quarter.direction - Vec3(0, 0, 1)), 0.0, 1e-9);
  const autoplay::Arc here = autoplay::arc_between(Vec3(0, 10, 0), Vec3(0, 10, 0));
  EXPECT_EQ(here.length, 0.0);
  // Straight across the globe any way along it is as short; it must still be one.
  const autoplay::Arc across = autoplay::arc_between(Vec3(0, 10, 0), Vec3(0, -10, 0));
  EXPECT_NEAR(across.length, 10 * kPi, 1e-9);
  EXPECT_NEAR(glm::length(across.direction), 1.0, 1e-9);
  EXPECT_NEAR(glm::dot(across.direction, Vec3(0, 1, 0)), 0.0, 1e-9);
}

// A target pose, and a piece twisted from it about the radial axis by `twist`
// and then slid straight along the globe by `carry` radians, toward `toward`
// (the way a piece slides: about an axis square to its radial one).
struct Posed {
  Transform piece, target;
};
Posed posed(double twist, Vec3 toward, double carry) {
  const Vec3 home = glm::normalize(Vec3(3, 8, -4)) * 10.0;
  const Basis tilt = Basis::from_euler(Vec3(0.4, -1.1, 0.25));
  const Transform target(tilt, home);
  const Basis twisted = Basis::from_axis_angle(glm::normalize(home), twist) * tilt;
  const Basis away = Basis::from_axis_angle(glm::normalize(glm::cross(home, toward)), carry);
  return {Transform(away * twisted, away.m * home), target};
}

TEST(AutoplayWay, TheHeadingLeftIsTheTwistToUndoWhereverThePieceLies) {
  struct Case {
    double twist;
    double carry;
  };
  for (const Case c : {Case{0.0, 0.0}, Case{0.3, 0.0}, Case{-1.2, 0.0}, Case{3.0, 0.0}, Case{0.3, 0.5},
                       Case{-0.7, -1.0}, Case{2.5, 1.3}}) {
    SCOPED_TRACE(testing::Message() << "twist " << c.twist << ", carried " << c.carry);
    const Posed p = posed(c.twist, Vec3(1, 0, 0.5), c.carry);
    // Anticlockwise (positive) undoes a clockwise twist.
    EXPECT_NEAR(autoplay::heading_error(p.piece, p.target), -c.twist, 1e-9);
  }
  // Past a half turn the shorter way round is the answer.
  const Posed far = posed(kPi + 0.2, Vec3(0, 1, 1), 0.4);
  EXPECT_NEAR(autoplay::heading_error(far.piece, far.target), kPi - 0.2, 1e-9);
}

TEST(AutoplayWay, TheConvertedMoveUndoesASlideAndATurn) {
  // The whole-body test reads basis·position + position. A piece slid along the globe tilts to
  // lie there (carried by the turn about position × slide) and may turn about its radial axis.
  const auto converted = [](const Basis& b, Vec3 t) { return b.m * t + t; };
  const auto moved = [](const Basis& b, Vec3 t, Vec3 slide, double turn) {
    const Vec3 to = glm::normalize(t + slide) * glm::length(t);
    const double carry = std::acos(std::clamp(glm::dot(glm::normalize(t), glm::normalize(to)), -1.0, 1.0));
    Basis out = b;
    if (carry > 0.0)
      out = Basis::from_axis_angle(glm::normalize(glm::cross(t, to)), carry) * out;
    out = Basis::from_axis_angle(glm::normalize(to), turn) * out;
    return std::pair{out, to};
  };
  // Slides and turns can stand in for each other in that reading, so what counts is that the
  // move cancels the error the test reads.
  const Vec3 position(0, 10, 0);
  for (const Vec3 euler : {Vec3(0.2, 0.9, -0.3), Vec3(0, 0, 0), Vec3(2.8, 0.1, 0.4)}) {
    SCOPED_TRACE(testing::Message() << euler.x << " " << euler.y << " " << euler.z);
    const Basis basis = Basis::from_euler(euler);
    const Vec3 slide(0.03, 0.0, -0.02);
    const double turn = 0.004;
    const auto [home_basis, home_position] = moved(basis, position, slide, turn);
    const Vec3 error = converted(basis, position) - converted(home_basis, home_position);
    const autoplay::ConvertedMove move = autoplay::converted_move(basis, position, error);
    EXPECT_NEAR(move.step.y, 0.0, 1e-12);  // only a move along the surface is open to it
    EXPECT_LT(glm::length(move.step), 3.0 * glm::length(slide));
    // Taking the move lands far nearer home than the error was.
    const auto [after_basis, after_position] = moved(basis, position, move.step, move.turn);
    EXPECT_LT(glm::length(converted(after_basis, after_position) - converted(home_basis, home_position)),
              0.05 * glm::length(error));
  }
}

TEST(AutoplayControls, TurnsUntilHomeAndLetsTheSpinCarryIt) {
  struct Case {
    double error, spin;
    Turn turn;
  };
  for (const Case c :
       {Case{0.02, 0.0, Turn::None}, Case{-0.02, 0.0, Turn::None}, Case{0.5, 0.0, Turn::Anticlockwise},
        Case{-0.5, 0.0, Turn::Clockwise}, Case{0.5, 1.3, Turn::None}, Case{-0.5, -1.3, Turn::None},
        // Spinning the wrong way is no help: keep turning.
        Case{0.5, -1.0, Turn::Anticlockwise}, Case{0.1, 0.2, Turn::Anticlockwise},
        Case{0.1, 0.3, Turn::None}}) {
    SCOPED_TRACE(testing::Message() << c.error << " at " << c.spin);
    EXPECT_EQ(autoplay::turn_for(c.error, c.spin), c.turn);
  }
}

TEST(AutoplayControls, PushesSlowerNearerHomeAndNotAtIt) {
  struct Case {
    double distance, speed;
    bool push;
  };
  for (const Case c :
       // Far off it pushes whenever the game's own cap of 0.04 a tick lets it.
       {Case{5.0, 0.0, true}, Case{5.0, 0.039, true}, Case{5.0, 0.05, false}, Case{0.5, 0.0, true},
        Case{0.5, 0.02, false}, Case{0.06, 0.0, false}, Case{0.0, 0.0, false}}) {
    SCOPED_TRACE(testing::Message() << c.distance << " at " << c.speed);
    EXPECT_EQ(autoplay::push_for(c.distance, c.speed), c.push);
  }
}

TEST(AutoplayOrder, APieceLiesOnAHomeOnlyWhenItCoversItNotWhenItTouches) {
  const autoplay::Footprint home{{Vec3(10, 0, 0), 1.0}, {Vec3(10, 2, 0), 1.0}};
  struct Case {
    Vec3 at;
    bool lies_on;
  };
  // Share 0.6 of the radii summed (2): closer than 1.2 between any two balls.
  for (const Case c :
       {Case{Vec3(10, 0, 0), true}, Case{Vec3(10, 3.1, 0), true}, Case{Vec3(10, 3.3, 0), false},
        Case{Vec3(10, -2, 0), false}, Case{Vec3(10, 1, 0.5), true}}) {
    SCOPED_TRACE(testing::Message() << c.at.x << ", " << c.at.y << ", " << c.at.z);
    const autoplay::Footprint piece{{c.at, 1.0}};
    EXPECT_EQ(autoplay::overlaps(home, piece, 0.6), c.lies_on);
    EXPECT_EQ(autoplay::overlaps(piece, home, 0.6), c.lies_on);
  }
  EXPECT_FALSE(autoplay::overlaps(home, {}, 0.6));
}

TEST(AutoplayOrder, ClicksWhereNothingLiesOverThePieceFacingTheViewBest) {
  // Three balls along the globe, the view straight down on the first from +x.
  const autoplay::Footprint piece{{Vec3(10, 0, 0), 1.0}, {Vec3(9.9, 1.4, 0), 1.0}, {Vec3(9.6, 2.8, 0), 1.0}};
  const Vec3 eye(1, 0, 0);
  const autoplay::Footprint over_first{{Vec3(10, 0.2, 0), 0.5}};
  const autoplay::Footprint over_all{{Vec3(10, 1.4, 0), 3.0}};
  struct Case {
    const char* what;
    std::vector<autoplay::Footprint> others;
    std::optional<Vec3> spot;
  };
  for (const Case& c : {
           Case{"nothing over it", {}, Vec3(10, 0, 0)},
           Case{"one piece over its best ball", {over_first}, Vec3(9.9, 1.4, 0)},
           Case{"a piece beside it", {{{Vec3(10, -1.5, 0), 1.0}}}, Vec3(10, 0, 0)},
           Case{"covered all over", {over_first, over_all}, std::nullopt},
       }) {
    SCOPED_TRACE(c.what);
    const std::optional<Vec3> spot = autoplay::uncovered_spot(piece, c.others, eye);
    ASSERT_EQ(spot.has_value(), c.spot.has_value());
    if (spot) {
      EXPECT_NEAR(glm::length(*spot - *c.spot), 0.0, 1e-12);
    }
  }
}

TEST(AutoplayLine, GameTimeInTenthsOfSeconds) {
  struct Case {
    std::uint64_t ticks;
    const char* text;
  };
  for (const Case c : {Case{0, "0.0"}, Case{2, "0.0"}, Case{3, "0.1"}, Case{30, "0.5"}, Case{1741, "29.0"},
                       Case{36000, "600.0"}}) {
    EXPECT_EQ(autoplay::seconds_text(c.ticks), c.text) << c.ticks;
  }
}

}  // namespace
}  // namespace drift

// The autoplayer's routes on the globe: straight along the great circle when
// nothing is in the way, round a placed piece when one is.
#include "app/sphere_route.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace drift {
namespace {

using autoplay::Obstacle;
using autoplay::SphereRoute;
using engine::Vec3;

constexpr double kRadius = 10.0;

// How far a point lies off the great circle through the x and y axes (the plane z = 0).
double off_circle(Vec3 p) {
  return std::abs(p.z);
}

TEST(SphereRoute, GoesStraightWhenNothingIsInTheWayAndRoundAWallWhenOneIs) {
  SphereRoute route(3000);
  const Vec3 from(kRadius, 0, 0);
  const Vec3 goal(0, kRadius, 0);
  const double arc = kRadius * std::acos(0.0);  // a quarter of the way round

  route.plan(goal, {}, 0.5, 1.0);
  const auto free = route.waypoint(from, 2.0);
  ASSERT_TRUE(free.has_value());
  EXPECT_NEAR(glm::length(free->point), kRadius, 1e-9);
  EXPECT_LT(off_circle(free->point), 1.0);        // on the way, give or take the net's spacing
  EXPECT_GT(free->point.y, 1.0);                  // and toward the goal
  EXPECT_NEAR(free->remaining, arc, 0.12 * arc);  // the net's ways are nearly as short as the arc

  // A placed piece straddles the great circle half way, wider than the way round it is long.
  std::vector<Obstacle> wall;
  const Vec3 middle = glm::normalize(Vec3(1, 1, 0)) * kRadius;
  for (double z = -2.0; z <= 2.0; z += 0.5)
    wall.push_back({glm::normalize(middle + Vec3(0, 0, z)) * kRadius, 0.6, 8.0});
  route.plan(goal, wall, 0.5, 1.0);
  const auto round = route.waypoint(from + Vec3(0, 0.01, 0), 6.0);
  ASSERT_TRUE(round.has_value());
  EXPECT_GT(off_circle(round->point), 2.0);  // it swings out round the end of the wall
  EXPECT_GT(round->remaining, arc);          // longer than straight through, yet dearer there
  EXPECT_LT(round->remaining, 1.6 * arc);
  for (const Obstacle& o : wall)
    EXPECT_GT(glm::length(round->point - o.centre), o.radius + 0.5);

  // Near the goal nothing costs extra: a piece lying on its home does not turn the route away.
  route.plan(goal, {{goal, 1.0, 8.0}}, 0.5, 2.0);
  const auto home = route.waypoint(goal + Vec3(0.8, 0, 0), 0.5);
  ASSERT_TRUE(home.has_value());
  EXPECT_LT(home->remaining, 1.2);
}

TEST(SphereRoute, HasNoWaypointBeforeAPlan) {
  SphereRoute route(500);
  EXPECT_FALSE(route.planned());
  EXPECT_FALSE(route.waypoint(Vec3(kRadius, 0, 0), 2.0).has_value());
}

}  // namespace
}  // namespace drift

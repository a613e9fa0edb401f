// Start positions: rigid motions of the sphere, the distance asked for, a
// turn about the new radial axis, and clear of what is taken even after the
// game's random twist at load.
#include <gtest/gtest.h>

#include <numbers>
#include <numeric>

#include "level_fixtures.h"
#include "tools/levels/placement.h"

namespace drift::tools {
namespace {

constexpr double kDegree = std::numbers::pi / 180.0;

// A patch body as the builder sees it.
BodyShape shape_of(const std::string& name, const test::Box& box) {
  auto body = test::make_patch_body(name, box);
  return {name, body->global_transform(), world_triangles(*body), {}};
}

// The rotation carrying unit a to unit b along their great circle.
engine::Basis carry(engine::Vec3 a, engine::Vec3 b) {
  const engine::Vec3 axis = glm::cross(a, b);
  if (glm::length(axis) < 1e-12) {
    return engine::Basis();
  }
  return engine::Basis::from_axis_angle(axis, std::acos(std::clamp(glm::dot(a, b), -1.0, 1.0)));
}

TEST(Placement, PositionsAreTurnedCarriedAndClearThroughTheLoadTwist) {
  const BodyShape cuba = shape_of("cuba", test::box_of("cuba"));
  // A wall of land just east of it, so many headings are closed. The search
  // sees it with a margin; every twist must clear the wall itself.
  const Footprint wall = footprint_of(shape_of("wall", {0, 40, -72, -50}).triangles);
  Occupancy taken;
  taken.add(wall, 1.0);
  Occupancy raw_wall;
  raw_wall.add(wall, 0.0);

  PositionRequest request;
  request.range = {2.0, 3.0, 10.0, 40.0};
  request.count = 3;
  request.min_separation = 1.0;
  engine::Random random(7);
  const auto found = find_positions(cuba, taken, request, random);
  ASSERT_TRUE(found.has_value());
  ASSERT_EQ(found->size(), 3u);

  const engine::Vec3 home = body_direction(cuba);
  const double radius = glm::length(cuba.target.origin);
  for (std::size_t i = 0; i < found->size(); ++i) {
    const StartPosition& p = (*found)[i];
    EXPECT_NEAR(glm::length(p.transform.origin), radius, 1e-9);
    const double distance = glm::length(p.transform.origin - cuba.target.origin);
    EXPECT_GE(distance, 2.0 - 1e-9);
    EXPECT_LE(distance, 3.0 + 1e-9);
    // Carried along the great circle, then turned about the new radial axis by 10° to 40°.
    const engine::Vec3 there = glm::normalize(p.transform.origin);
    const engine::Basis twist = p.motion * carry(home, there).transposed();
    EXPECT_NEAR(glm::length(twist * there - there), 0.0, 1e-9);
    const double angle =
        std::acos(std::clamp(0.5 * (twist.m[0][0] + twist.m[1][1] + twist.m[2][2] - 1.0), -1.0, 1.0));
    EXPECT_GE(angle, 10.0 * kDegree - 1e-9);
    EXPECT_LE(angle, 40.0 * kDegree + 1e-9);
    EXPECT_TRUE(p.transform.basis.is_equal_approx(engine::Basis(p.motion * cuba.target.basis)));
    for (double degrees = -45.0; degrees <= 45.0; degrees += 5.0) {
      const engine::Basis loaded = engine::Basis::from_axis_angle(there, degrees * kDegree) * p.motion;
      EXPECT_EQ(raw_wall.overlap(footprint_of(cuba.triangles, loaded)), 0)
          << "position " << i << ", " << degrees;
    }
    for (std::size_t k = 0; k < i; ++k) {
      EXPECT_GE(glm::length((*found)[k].transform.origin - p.transform.origin), 1.0);
    }
  }
}

TEST(Placement, NothingWhenNoRoomIsLeft) {
  const BodyShape cuba = shape_of("cuba", test::box_of("cuba"));
  Footprint all_cells(SphereGrid::kCells);
  std::iota(all_cells.begin(), all_cells.end(), 0u);
  Occupancy everything;
  everything.add(all_cells, 0.0);
  PositionRequest request;
  request.attempts = 30;
  engine::Random random(1);
  EXPECT_FALSE(find_positions(cuba, everything, request, random).has_value());
}

TEST(Placement, AcceptTestRulesOutMotions) {
  const BodyShape cuba = shape_of("cuba", test::box_of("cuba"));
  PositionRequest request;
  request.count = 2;
  request.random_twist = false;
  int asked = 0;
  request.accept = [&](const engine::Basis& motion) {
    ++asked;
    // Only starts north of the place.
    return (motion * cuba.target.origin).y > cuba.target.origin.y;
  };
  engine::Random random(3);
  const auto found = find_positions(cuba, Occupancy(), request, random);
  ASSERT_TRUE(found.has_value());
  EXPECT_GT(asked, 0);
  for (const StartPosition& p : *found) {
    EXPECT_GT(p.transform.origin.y, cuba.target.origin.y);
  }
}

}  // namespace
}  // namespace drift::tools

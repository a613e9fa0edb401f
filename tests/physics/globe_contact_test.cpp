// The globe's own contact (a sphere against convex hulls) against Bullet's
// general path on the same bodies: pieces rest at the same height without
// creeping, slide the same way when pushed, report the same shape pairs, and
// a hull touches with the part of it below the surface only.
#include <cmath>
#include <memory>
#include <set>
#include <utility>

#include "tests/physics/physics_fixture.h"

namespace engine::physics_test {
namespace {

constexpr double kGlobeRadius = 10.0;

// Points of a slab following the sphere from radius 10 to 10.25 over the
// patch [u0, u1] × [v0, v1] (radians east and north of +z), less `origin`, as
// the content's hulls are built.
std::vector<Vec3> curved_slab(double u0, double u1, double v0, double v1, Vec3 origin) {
  std::vector<Vec3> out;
  for (double radius : {kGlobeRadius, kGlobeRadius + 0.25}) {
    for (int iu = 0; iu < 4; ++iu) {
      for (int iv = 0; iv < 4; ++iv) {
        const double u = u0 + (u1 - u0) * iu / 3.0;
        const double v = v0 + (v1 - v0) * iv / 3.0;
        out.push_back(glm::normalize(Vec3(std::tan(u), std::tan(v), 1.0)) * radius - origin);
      }
    }
  }
  return out;
}

// Three curved hulls side by side (0.5 × 0.15 radians in all) about +z, 0.03
// above the surface, for a body at `origin` + 0.03 z.
void add_curved_hulls(Node* body, Vec3 origin) {
  for (int i = 0; i < 3; ++i) {
    auto* s = body->make_child<CollisionShape3D>("hull" + std::to_string(i));
    s->set_points(curved_slab(-0.25 + i / 6.0, -0.25 + (i + 1) / 6.0, -0.075, 0.075, origin));
  }
}

// A globe of radius 10 at the origin and one body on it, on either path.
struct Globe {
  explicit Globe(bool fast) {
    world.attach(tree);
    world.set_fast_sphere_contacts(fast);
    auto* earth = tree.root()->make_child<StaticBody3D>("earth");
    add_sphere(earth, kGlobeRadius);
  }

  // A piece of curved hulls lying just above the surface at +z.
  RigidBody3D* curved_piece() {
    const Vec3 at(0, 0, kGlobeRadius + 0.03);
    RigidBody3D* piece = body(at);
    add_curved_hulls(piece, at - Vec3(0, 0, 0.03));
    return piece;
  }

  // A flat box 2 × 2 × 0.25 just above the surface at +z: its middle meets
  // the sphere, its corners stand 0.1 above it.
  RigidBody3D* flat_box() {
    RigidBody3D* box = body(Vec3(0, 0, kGlobeRadius + 0.15));
    add_box(box, Vec3(1, 1, 0.125));
    return box;
  }

  // Pulls the piece toward the centre each tick as the game does, and pushes
  // it east along the surface with `push` (an acceleration).
  void pull(int ticks, double push = 0) {
    for (int t = 0; t < ticks; ++t) {
      const Vec3 p = piece->global_position();
      const Vec3 east = glm::normalize(glm::cross(Vec3(0, 1, 0), p));
      piece->apply_central_impulse((east * push - p) * piece->mass() * SceneTree::kPhysicsDelta);
      tree.run_ticks(1);
    }
  }

  SceneTree tree;
  BulletWorld world;
  RigidBody3D* piece = nullptr;

 private:
  RigidBody3D* body(Vec3 at) {
    piece = tree.root()->make_child<RigidBody3D>("piece");
    piece->set_mass(2.0);
    piece->set_position(at);
    return piece;
  }
};

TEST(GlobeContact, PiecesRestWhereTheGeneralPathRestsThemAndStayPut) {
  for (RigidBody3D* (Globe::*make)() : {&Globe::curved_piece, &Globe::flat_box}) {
    std::vector<Vec3> rests;
    for (bool fast : {true, false}) {
      Globe g(fast);
      (g.*make)();
      g.pull(120);
      const Vec3 settled = g.piece->global_position();
      // Ten seconds more, still pulled: it stays where it settled.
      g.pull(600);
      EXPECT_LT(glm::length(g.piece->global_position() - settled), 1e-3) << fast;
      EXPECT_LT(glm::length(g.piece->linear_velocity()), 1e-3) << fast;
      rests.push_back(settled);
    }
    EXPECT_NEAR(glm::length(rests[0]), glm::length(rests[1]), 5e-4);
  }
  // The flat box rests on its middle, not on its corners.
  Globe g(true);
  g.flat_box();
  g.pull(120);
  EXPECT_NEAR(glm::length(g.piece->global_position()), kGlobeRadius + 0.125 + BulletWorld::kHullMargin, 1e-3);
}

TEST(GlobeContact, APushedPieceSlidesAsOnTheGeneralPath) {
  std::vector<Vec3> ends;
  for (bool fast : {true, false}) {
    Globe g(fast);
    g.curved_piece();
    g.pull(60);
    // Pushed east along the surface for half a second (twice as hard as the
    // friction holds it), then left to stop.
    g.pull(30, 20.0);
    const double travelled = std::atan2(g.piece->global_position().x, g.piece->global_position().z);
    EXPECT_GT(travelled, 0.1) << fast;
    g.pull(120);
    EXPECT_LT(glm::length(g.piece->linear_velocity()), 1e-3) << fast;
    ends.push_back(g.piece->global_position());
  }
  // Within a tenth of the way travelled, at the same height.
  EXPECT_LT(glm::length(ends[0] - ends[1]), 0.1 * glm::length(ends[1] - Vec3(0, 0, kGlobeRadius)));
  EXPECT_NEAR(glm::length(ends[0]), glm::length(ends[1]), 5e-4);
}

class GlobeContactBothPaths : public PhysicsTest, public ::testing::WithParamInterface<bool> {
 protected:
  GlobeContactBothPaths() { world.set_fast_sphere_contacts(GetParam()); }
};

TEST_P(GlobeContactBothPaths, ContactSignalsNameTheHullsAndTheSphere) {
  // The globe's sphere is its shape 1 (shape 0 has no geometry); the piece's
  // hulls are its shapes 1 to 3.
  StaticBody3D* globe = fixed("earth", Vec3(0.0));
  globe->make_child<CollisionShape3D>("nothing");
  add_sphere(globe, kGlobeRadius);
  const Vec3 at(0, 0, kGlobeRadius + 0.03);
  RigidBody3D* piece = rigid("piece", at, 2.0);
  piece->make_child<CollisionShape3D>("nothing");
  add_curved_hulls(piece, at - Vec3(0, 0, 0.03));
  piece->set_contact_monitor(true);
  piece->set_max_contacts_reported(10);
  std::set<std::pair<int, int>> entered;
  int exited = 0;
  piece->body_shape_entered.connect([&](std::uint64_t id, Node* other, int other_shape, int local_shape) {
    EXPECT_EQ(other, globe);
    EXPECT_EQ(id, globe->body_id());
    entered.insert({other_shape, local_shape});
  });
  piece->body_shape_exited.connect([&](std::uint64_t, Node*, int, int) { ++exited; });

  pull_for(piece, Vec3(0.0), 60);
  EXPECT_EQ(entered, (std::set<std::pair<int, int>>{{1, 1}, {1, 2}, {1, 3}}));
  EXPECT_EQ(exited, 0);
  const std::vector<ContactPoint> contacts = world.contact_points(*piece);
  EXPECT_FALSE(contacts.empty());
  for (const ContactPoint& c : contacts) {
    EXPECT_EQ(c.other, globe);
    EXPECT_EQ(c.other_shape, 1);
  }
  // Lifted off, every pair comes apart once.
  piece->set_position(Vec3(0, 0, kGlobeRadius + 1));
  tree.run_ticks(1);
  EXPECT_EQ(exited, 3);
}

TEST_P(GlobeContactBothPaths, AHullPartlyBelowTheSurfaceTouchesWithTheVertexUnderIt) {
  // A globe away from the origin, and a box tipped so that one corner dips
  // 0.02 below its surface while the others stand well clear of it.
  const Vec3 centre(5, -3, 2);
  StaticBody3D* globe = fixed("earth", centre);
  add_sphere(globe, kGlobeRadius);
  const Vec3 half(0.3, 0.2, 0.1);
  const Basis tilt = Basis::from_axis_angle(glm::normalize(Vec3(1, -1, 0)), 0.6);
  const Vec3 corner = tilt * -half;
  const Vec3 at = centre + Vec3(0, 0, kGlobeRadius - 0.02) - corner;
  RigidBody3D* box = rigid("box", Vec3(0.0), 50.0);
  add_box(box, half);
  box->set_global_transform(Transform(tilt, at));
  int below = 0;
  for (const Vec3& p : box_points(half)) {
    const double height = glm::length(at + tilt * p - centre) - kGlobeRadius;
    below += height < 0;
    if (height >= 0) {
      EXPECT_GT(height, 0.05);
    }
  }
  ASSERT_EQ(below, 1);

  tree.run_ticks(1);
  const std::vector<ContactPoint> contacts = world.contact_points(*box);
  ASSERT_FALSE(contacts.empty());
  for (const ContactPoint& c : contacts) {
    EXPECT_EQ(c.other, globe);
    // At the corner under the surface (less the margin), pushed out along the radius.
    EXPECT_LT(glm::length(c.position - (at + corner)), 0.02);
    EXPECT_NEAR(c.distance, -0.02 - BulletWorld::kHullMargin, 0.005);
    EXPECT_GT(glm::dot(c.normal, glm::normalize(c.position - centre)), 0.999);
  }
}

TEST(GlobeContact, APieceOfManyHullsRestsOnAFewPointsAtTheGeneralPathsHeight) {
  // Twelve curved hulls, four by three, over 0.6 × 0.3 radians about +z.
  std::vector<double> heights;
  for (bool fast : {true, false}) {
    Globe g(fast);
    const Vec3 at(0, 0, kGlobeRadius + 0.03);
    RigidBody3D* piece = g.curved_piece();
    for (int i = 0; i < 4; ++i) {
      for (int j = 0; j < 3; ++j) {
        auto* s = piece->make_child<CollisionShape3D>("more" + std::to_string(i * 3 + j));
        s->set_points(curved_slab(-0.3 + i * 0.15, -0.15 + i * 0.15, 0.08 + j * 0.05, 0.13 + j * 0.05,
                                  at - Vec3(0, 0, 0.03)));
      }
    }
    g.pull(300);
    const std::vector<ContactPoint> contacts = g.world.contact_points(*piece);
    // Four points at most in each quarter of the piece, not one or more per hull.
    if (fast) {
      EXPECT_GE(contacts.size(), 3u);
      EXPECT_LE(contacts.size(), 16u);
    }
    heights.push_back(glm::length(piece->global_position()));
  }
  EXPECT_NEAR(heights[0], heights[1], 5e-4);
}

TEST(GlobeContact, HullsOfTheSamePointsAtDifferentPlacesEachTouchWhereTheyLie) {
  // Two boxes of the same points, at either end of one body: the second
  // shares the first one's hull, moved to its own place.
  Globe g(true);
  RigidBody3D* piece = g.tree.root()->make_child<RigidBody3D>("piece");
  g.piece = piece;
  piece->set_mass(2.0);
  piece->set_position(Vec3(0, 0, kGlobeRadius + 0.12));
  add_box(piece, Vec3(0.2, 0.2, 0.1), Vec3(-0.8, 0, 0), "west");
  add_box(piece, Vec3(0.2, 0.2, 0.1), Vec3(0.8, 0, 0), "east");
  g.pull(60);
  bool west = false, east = false;
  for (const ContactPoint& c : g.world.contact_points(*piece)) {
    west = west || c.position.x < -0.5;
    east = east || c.position.x > 0.5;
    EXPECT_LT(std::abs(c.position.x), 1.0);
  }
  EXPECT_TRUE(west);
  EXPECT_TRUE(east);
  // Level: it rests on both ends.
  EXPECT_NEAR(piece->global_position().x, 0, 1e-3);
}

// A piece of one hull led over the globe (placed each tick, its speed
// taken away) on the globe's own contact and on Bullet's general path: the
// least separation it holds, where, and whether it touches at all, tick by
// tick. The way wanders over the surface and tilts the piece a little,
// with a jump now and then, so that the face, edge or vertex the contact
// remembers from tick to tick goes on holding the point or gives way to another.
struct LedHull {
  const char* what;
  // The hull's points in the piece's frame (its origin on the surface, +z up).
  std::vector<Vec3> (*points)();
};

// A box's corners turned by `turn` and lifted by `lift` along +z.
std::vector<Vec3> tipped_box(Vec3 half, const Basis& turn, double lift) {
  std::vector<Vec3> out;
  for (const Vec3& p : box_points(half))
    out.push_back(turn * p + Vec3(0, 0, lift));
  return out;
}

const LedHull kLedHulls[] = {
    // Its base sags below the surface between its corners: a point inside a face.
    {"a curved slab on the middle of its base",
     [] { return curved_slab(-0.06, 0.06, -0.05, 0.05, Vec3(0, 0, kGlobeRadius + 0.004)); }},
    // Turned 45 degrees about x: an edge down.
    {"a box on an edge",
     [] { return tipped_box(Vec3(0.2, 0.1, 0.1), Basis::from_euler(Vec3(M_PI / 4, 0, 0)), 0.1414 - 0.005); }},
    // Turned to stand on a corner.
    {"a box on a corner",
     [] {
       return tipped_box(Vec3(0.1, 0.1, 0.1),
                         Basis::from_euler(Vec3(std::atan(1.0 / std::sqrt(2.0)), M_PI / 4, 0)),
                         0.1732 - 0.005);
     }},
    // Wide and flat, 0.05 clear of the surface: its bounds reach the sphere, its base keeps it clear.
    {"a flat box just clear", [] { return tipped_box(Vec3(0.8, 0.8, 0.02), Basis(), 0.07); }},
};

struct Held {
  bool touching = false;
  double least = 0;  // the least separation of its points
  Vec3 at{0.0};      // the point holding it
};

std::vector<Held> lead_over_globe(const LedHull& led, bool fast) {
  Globe g(fast);
  RigidBody3D* piece = g.tree.root()->make_child<RigidBody3D>("piece");
  piece->set_mass(1.0);
  piece->make_child<CollisionShape3D>("hull")->set_points(led.points());
  std::vector<Held> out;
  for (int t = 0; t < 300; ++t) {
    // Along the surface a hundredth of a unit a tick, tilted by up to 2
    // degrees, bobbing by 3 thousandths, and a jump of 0.05 every 60 ticks.
    const double s = t * 0.01;
    const double east = 0.1 * std::sin(s) + (t % 60 > 50 ? 0.005 : 0.0);
    const double north = 0.08 * std::cos(0.7 * s);
    const Basis carry = Basis::from_euler(Vec3(-north, east, 0));
    const Basis tilt = Basis::from_euler(Vec3(0.035 * std::sin(3 * s), 0.035 * std::cos(2 * s), 0.2 * s));
    const Vec3 up = carry * Vec3(0, 0, 1);
    piece->set_global_transform(Transform(carry * tilt, up * (kGlobeRadius + 0.003 * std::sin(5 * s))));
    piece->set_linear_velocity(Vec3(0.0));
    piece->set_angular_velocity(Vec3(0.0));
    g.tree.run_ticks(1);
    Held held;
    for (const ContactPoint& c : g.world.contact_points(*piece)) {
      if (!held.touching || c.distance < held.least)
        held = {true, c.distance, c.position};
    }
    out.push_back(held);
  }
  return out;
}

TEST(GlobeContact, AHullLedOverTheGlobeTouchesAsOnTheGeneralPath) {
  for (const LedHull& led : kLedHulls) {
    SCOPED_TRACE(led.what);
    const std::vector<Held> fast = lead_over_globe(led, true);
    const std::vector<Held> general = lead_over_globe(led, false);
    int touching = 0;
    for (std::size_t t = 0; t < fast.size(); ++t) {
      ASSERT_EQ(fast[t].touching, general[t].touching) << "tick " << t;
      if (!fast[t].touching)
        continue;
      ++touching;
      EXPECT_NEAR(fast[t].least, general[t].least, 1e-3) << "tick " << t;
      EXPECT_LT(glm::length(fast[t].at - general[t].at), 0.01) << "tick " << t;
    }
    // The clear one never touches; the others touch all along.
    EXPECT_EQ(touching, led.points == kLedHulls[3].points ? 0 : static_cast<int>(fast.size()));
  }
}

INSTANTIATE_TEST_SUITE_P(Paths, GlobeContactBothPaths, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "Fast" : "General");
                         });

}  // namespace
}  // namespace engine::physics_test

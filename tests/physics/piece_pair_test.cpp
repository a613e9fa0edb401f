// Two pieces of hulls meet through the piece pair contact (the fast
// contacts) as on Bullet's own compound path: a piece led along the same way
// on both paths, into the notch of an L, along it and out, and face on into a
// turned wall, holds the same contact points tick by tick and hears the same
// shape pairs begin and end, and a piece whose bounds it crosses without
// touching hears nothing on either. Against Bullet's path throughout (its
// own search for each pair of hulls too) the hulls lie as near, though where
// two faces lie flat against each other the points may lie elsewhere on them.
#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "tests/physics/physics_fixture.h"

namespace engine::physics_test {
namespace {

// One contact signal the led piece heard.
struct Event {
  int tick;
  bool entered;
  std::string other;
  int other_shape;
  int local_shape;
  bool operator==(const Event&) const = default;
};

// One contact point the led piece held, with the other body's name (the bodies go with their world).
struct Point {
  std::string other;
  int local_shape;
  int other_shape;
  Vec3 position;
  double distance;
};

struct Trace {
  std::vector<Event> events;
  std::vector<std::vector<Point>> points;  // the led piece's, every tick, in one order
};

RigidBody3D* placed_piece(SceneTree& tree, const std::string& name, Vec3 at, Vec3 rotation = Vec3(0.0)) {
  auto* piece = tree.root()->make_child<RigidBody3D>(name);
  piece->set_position(at);
  piece->set_rotation(rotation);
  piece->set_mode(RigidBody3D::Mode::Static);
  return piece;
}

struct Case {
  const char* what;
  // Places the still pieces and gives the led piece its shapes.
  void (*build)(SceneTree&, RigidBody3D*);
  // Where the led piece is at tick t.
  Transform (*at)(int t);
};

constexpr int kTicks = 120;

// A wall of six boxes turned 10 degrees, and a led piece of two boxes.
void wall_of_six_bricks(SceneTree& tree, RigidBody3D* led) {
  RigidBody3D* wall = placed_piece(tree, "wall", Vec3(0.0), Vec3(glm::radians(10.0), 0, 0));
  for (int i = 0; i < 6; ++i)
    add_box(wall, Vec3(0.5, 0.25, 0.25), Vec3(-2.5 + i, 0, 0), "brick" + std::to_string(i));
  add_box(led, Vec3(0.3, 0.2, 0.2), Vec3(0, 0, 0), "front");
  add_box(led, Vec3(0.2, 0.1, 0.2), Vec3(0, 0, 0.4), "back");
}

const Case kCases[] = {
    // A placed L of three boxes, and a piece of two boxes, turned, led
    // into its notch until it presses in, along the arm and out again, past a
    // placed box whose bounds its own overlap (their shapes stay 0.3 apart).
    {"into the notch of an L and along it",
     [](SceneTree& tree, RigidBody3D* led) {
       RigidBody3D* ell = placed_piece(tree, "ell", Vec3(0.0));
       add_box(ell, Vec3(0.5, 0.25, 0.5), Vec3(0, 0, 0), "corner");
       add_box(ell, Vec3(0.5, 0.25, 0.5), Vec3(1, 0, 0), "arm");
       add_box(ell, Vec3(0.5, 0.25, 0.5), Vec3(0, 0, 1), "leg");
       RigidBody3D* aside = placed_piece(tree, "aside", Vec3(2.4, 0, 2.4), Vec3(0, glm::radians(45.0), 0));
       add_box(aside, Vec3(0.6, 0.25, 0.1));
       add_box(led, Vec3(0.3, 0.2, 0.3), Vec3(0, 0, 0), "near");
       add_box(led, Vec3(0.2, 0.2, 0.2), Vec3(0.4, 0, 0.4), "far");
     },
     [](int t) {
       // From (1.5, 1.5) along the diagonal to 0.02 inside the arm's face at
       // tick 60, then along the arm and up out of the notch.
       const double s = std::min(t, 60) / 60.0;
       const Vec3 in = Vec3(1.5, 0, 1.5) + (Vec3(0.83, 0, 0.83) - Vec3(1.5, 0, 1.5)) * s;
       const double on = std::max(t - 60, 0) / 60.0;
       return Transform(Basis::from_euler(Vec3(0, glm::radians(20.0 + 10.0 * on), 0)),
                        in + Vec3(0.4 * on, 0.6 * on * on, 0));
     }},
    // The wall, and the piece turned about its height, led face on into it,
    // along it and back out.
    {"face on into a turned wall and along it", wall_of_six_bricks,
     [](int t) {
       // In until 0.02 deep at tick 20, along the wall from x = -2.2 to 2.2 until tick 100, and back out.
       const double z = t <= 20 ? 1.0 - (1.0 - 0.43) * t / 20.0 : t <= 100 ? 0.43 : 0.43 + (t - 100) * 0.02;
       const double x = -2.2 + 4.4 * std::clamp((t - 20) / 80.0, 0.0, 1.0);
       return Transform(Basis::from_euler(Vec3(glm::radians(10.0), glm::radians(3.0), 0)), Vec3(x, 0, z));
     }},
    // The same wall, and the piece led into it only as far as the margins
    // about their hulls (the hulls themselves stay apart), along it and out,
    // first square to it and then turned: the contact of hulls that do not
    // meet, as pieces resting side by side on the globe hold it.
    {"within the margins along a turned wall", wall_of_six_bricks,
     [](int t) {
       // In until the hulls are 0.008 apart at tick 20, along the wall until tick 100 (turning
       // 4 degrees about the wall's normal from tick 60), and back out.
       const double z = t <= 20    ? 1.0 - (1.0 - 0.458) * t / 20.0
                        : t <= 100 ? 0.458
                                   : 0.458 + (t - 100) * 0.02;
       const double x = -2.2 + 4.4 * std::clamp((t - 20) / 80.0, 0.0, 1.0);
       const double turn = glm::radians(4.0) * std::clamp((t - 60) / 40.0, 0.0, 1.0);
       return Transform(
           Basis::from_euler(Vec3(glm::radians(10.0), 0, 0)) * Basis::from_euler(Vec3(0, 0, turn)),
           Basis::from_euler(Vec3(glm::radians(10.0), 0, 0)) * Vec3(x, 0, z));
     }},
};

// The contacts a world takes: ours throughout, Bullet's compound path with
// our hull pair contact, or Bullet's path throughout.
enum class Path { Fast, BulletCompounds, Bullet };

// A world without a globe: the case's pieces, and the led piece set on its way each tick.
Trace lead(const Case& c, Path path) {
  SceneTree tree;
  BulletWorld world;
  world.attach(tree);
  world.set_fast_sphere_contacts(path == Path::Fast);
  world.set_fast_hull_pairs(path != Path::Bullet);
  auto* led = tree.root()->make_child<RigidBody3D>("led");
  led->set_mass(1.0);
  led->set_global_transform(c.at(0));
  c.build(tree, led);
  led->set_contact_monitor(true);
  led->set_max_contacts_reported(20);

  Trace trace;
  int tick = 0;
  const auto heard = [&](bool entered, Node* other, int other_shape, int local_shape) {
    trace.events.push_back({tick, entered, other ? other->name() : "", other_shape, local_shape});
  };
  led->body_shape_entered.connect(
      [&](std::uint64_t, Node* other, int os, int ls) { heard(true, other, os, ls); });
  led->body_shape_exited.connect(
      [&](std::uint64_t, Node* other, int os, int ls) { heard(false, other, os, ls); });
  for (; tick < kTicks; ++tick) {
    // Where the way says, whatever the contacts did to it last tick.
    led->set_global_transform(c.at(tick));
    led->set_linear_velocity(Vec3(0.0));
    led->set_angular_velocity(Vec3(0.0));
    tree.run_ticks(1);
    std::vector<Point> points;
    for (const ContactPoint& p : world.contact_points(*led))
      points.push_back({p.other->name(), p.local_shape, p.other_shape, p.position, p.distance});
    // Whichever manifold holds them.
    std::sort(points.begin(), points.end(), [](const Point& a, const Point& b) {
      return std::tuple(a.other, a.local_shape, a.other_shape, a.position.x, a.position.y, a.position.z) <
             std::tuple(b.other, b.local_shape, b.other_shape, b.position.x, b.position.y, b.position.z);
    });
    trace.points.push_back(std::move(points));
  }
  return trace;
}

TEST(PiecePairContact, APieceLedIntoAnotherHoldsThePointsOfBulletsOwnPath) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const Trace fast = lead(c, Path::Fast);
    const Trace general = lead(c, Path::BulletCompounds);

    // It met one piece, pressed into it and left it; the piece aside said nothing.
    ASSERT_FALSE(general.events.empty());
    const std::string met = general.events.front().other;
    bool exited = false;
    for (const Event& e : general.events) {
      EXPECT_EQ(e.other, met);
      exited = exited || !e.entered;
    }
    EXPECT_NE(met, "aside");
    EXPECT_TRUE(exited);
    std::size_t most = 0;
    for (const auto& points : general.points)
      most = std::max(most, points.size());
    EXPECT_GE(most, 3u);

    EXPECT_EQ(fast.events, general.events);
    for (int t = 0; t < kTicks; ++t) {
      const std::vector<Point>& f = fast.points[static_cast<std::size_t>(t)];
      const std::vector<Point>& g = general.points[static_cast<std::size_t>(t)];
      ASSERT_EQ(f.size(), g.size()) << "tick " << t;
      for (std::size_t i = 0; i < f.size(); ++i) {
        EXPECT_EQ(f[i].other, g[i].other) << "tick " << t;
        EXPECT_EQ(std::tuple(f[i].local_shape, f[i].other_shape),
                  std::tuple(g[i].local_shape, g[i].other_shape))
            << "tick " << t;
        EXPECT_LT(glm::length(f[i].position - g[i].position), 1e-5) << "tick " << t;
        EXPECT_NEAR(f[i].distance, g[i].distance, 1e-6) << "tick " << t;
      }
    }
  }
}

// Per shape pair (led piece's, other's), the least distance of its points.
std::vector<std::tuple<std::string, int, int, double>> nearest_by_pair(const std::vector<Point>& points) {
  std::vector<std::tuple<std::string, int, int, double>> out;
  for (const Point& p : points) {
    if (!out.empty() && std::get<0>(out.back()) == p.other && std::get<1>(out.back()) == p.local_shape &&
        std::get<2>(out.back()) == p.other_shape) {
      std::get<3>(out.back()) = std::min(std::get<3>(out.back()), p.distance);
    } else {
      out.emplace_back(p.other, p.local_shape, p.other_shape, p.distance);
    }
  }
  return out;
}

TEST(PiecePairContact, APieceLedIntoAnotherComesAsNearAsOnBulletsPathThroughout) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const Trace fast = lead(c, Path::Fast);
    const Trace bullet = lead(c, Path::Bullet);
    EXPECT_EQ(fast.events, bullet.events);
    for (int t = 0; t < kTicks; ++t) {
      const auto f = nearest_by_pair(fast.points[static_cast<std::size_t>(t)]);
      const auto b = nearest_by_pair(bullet.points[static_cast<std::size_t>(t)]);
      ASSERT_EQ(f.size(), b.size()) << "tick " << t;
      for (std::size_t i = 0; i < f.size(); ++i) {
        EXPECT_EQ(std::tuple(std::get<0>(f[i]), std::get<1>(f[i]), std::get<2>(f[i])),
                  std::tuple(std::get<0>(b[i]), std::get<1>(b[i]), std::get<2>(b[i])))
            << "tick " << t;
        EXPECT_NEAR(std::get<3>(f[i]), std::get<3>(b[i]), 1e-4) << "tick " << t;
      }
    }
  }
}

}  // namespace
}  // namespace engine::physics_test

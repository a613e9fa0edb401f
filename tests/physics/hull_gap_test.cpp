// The warm gap search between two hulls finds the distance every pair of
// their vertices, edges and faces agrees on: over sequences of poses that
// bring one hull in from afar, down to a hair's breadth, slide and turn it
// along the other and jump it to a new side (so that its memory of the last
// answer is far off), for odd hulls and for boxes lying flat against each
// other. Hulls that meet are left to the penetration search.
#include <algorithm>
#include <cmath>
#include <random>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/physics/hull_gap_probe.h"

namespace engine {
namespace {

double point_segment(const Vec3& p, const Vec3& a, const Vec3& b) {
  const Vec3 ab = b - a;
  const double length2 = glm::dot(ab, ab);
  const double t = length2 > 0 ? std::clamp(glm::dot(p - a, ab) / length2, 0.0, 1.0) : 0.0;
  return glm::length(p - (a + t * ab));
}

// Distance from p to the triangle: to its plane when p projects inside it, else to its nearest side.
double point_triangle(const Vec3& p, const Vec3& a, const Vec3& b, const Vec3& c) {
  const Vec3 n = glm::cross(b - a, c - a);
  const double area2 = glm::dot(n, n);
  if (area2 > 1e-18) {
    const Vec3 q = p - n * (glm::dot(p - a, n) / area2);
    const double u = glm::dot(glm::cross(c - b, q - b), n);
    const double v = glm::dot(glm::cross(a - c, q - c), n);
    const double w = glm::dot(glm::cross(b - a, q - a), n);
    if (u >= 0 && v >= 0 && w >= 0)
      return glm::length(p - q);
  }
  return std::min({point_segment(p, a, b), point_segment(p, b, c), point_segment(p, c, a)});
}

// Distance between two segments, by their nearest pair found with one of them clamped in turn.
double segment_segment(const Vec3& p0, const Vec3& p1, const Vec3& q0, const Vec3& q1) {
  const Vec3 d1 = p1 - p0;
  const Vec3 d2 = q1 - q0;
  const Vec3 r = p0 - q0;
  const double a = glm::dot(d1, d1);
  const double e = glm::dot(d2, d2);
  const double b = glm::dot(d1, d2);
  const double c = glm::dot(d1, r);
  const double f = glm::dot(d2, r);
  const double denom = a * e - b * b;
  double best = std::min({point_segment(p0, q0, q1), point_segment(p1, q0, q1), point_segment(q0, p0, p1),
                          point_segment(q1, p0, p1)});
  if (denom > 1e-15 * a * e) {
    const double s = (b * f - c * e) / denom;
    const double t = (a * f - b * c) / denom;
    if (s > 0 && s < 1 && t > 0 && t < 1)
      best = std::min(best, glm::length((p0 + s * d1) - (q0 + t * d2)));
  }
  return best;
}

// True when the segment crosses the triangle.
bool crosses(const Vec3& p0, const Vec3& p1, const Vec3& a, const Vec3& b, const Vec3& c) {
  const Vec3 n = glm::cross(b - a, c - a);
  const double s0 = glm::dot(p0 - a, n);
  const double s1 = glm::dot(p1 - a, n);
  if (s0 * s1 > 0 || s0 == s1)
    return false;
  const Vec3 q = p0 + (p1 - p0) * (s0 / (s0 - s1));
  const double u = glm::dot(glm::cross(c - b, q - b), n);
  const double v = glm::dot(glm::cross(a - c, q - c), n);
  const double w = glm::dot(glm::cross(b - a, q - a), n);
  return u >= 0 && v >= 0 && w >= 0;
}

std::vector<Vec3> placed(const std::vector<Vec3>& points, const Transform& pose) {
  std::vector<Vec3> out;
  for (const Vec3& p : points)
    out.push_back(pose.xform(p));
  return out;
}

// The distance between the hulls of two point sets: the least over every
// point against every triangle of the other's points and every pair of
// segments, or 0 when a segment of one crosses a triangle of the other (the
// hulls meet; neither lies wholly inside the other here).
double reference_distance(const std::vector<Vec3>& a, const std::vector<Vec3>& b) {
  const auto any_crossing = [](const std::vector<Vec3>& p, const std::vector<Vec3>& t) {
    for (std::size_t i = 0; i < p.size(); ++i)
      for (std::size_t j = i + 1; j < p.size(); ++j)
        for (std::size_t k = 0; k < t.size(); ++k)
          for (std::size_t l = k + 1; l < t.size(); ++l)
            for (std::size_t m = l + 1; m < t.size(); ++m)
              if (crosses(p[i], p[j], t[k], t[l], t[m]))
                return true;
    return false;
  };
  if (any_crossing(a, b) || any_crossing(b, a))
    return 0.0;
  double best = 1e300;
  const auto points_against_triangles = [&best](const std::vector<Vec3>& p, const std::vector<Vec3>& t) {
    for (std::size_t i = 0; i < t.size(); ++i)
      for (std::size_t j = i + 1; j < t.size(); ++j)
        for (std::size_t k = j + 1; k < t.size(); ++k)
          for (const Vec3& q : p)
            best = std::min(best, point_triangle(q, t[i], t[j], t[k]));
  };
  points_against_triangles(a, b);
  points_against_triangles(b, a);
  for (std::size_t i = 0; i < a.size(); ++i)
    for (std::size_t j = i + 1; j < a.size(); ++j)
      for (std::size_t k = 0; k < b.size(); ++k)
        for (std::size_t l = k + 1; l < b.size(); ++l)
          best = std::min(best, segment_segment(a[i], a[j], b[k], b[l]));
  return best;
}

std::vector<Vec3> odd_hull(std::mt19937& random) {
  // A slab like a piece's: wide, shallow, leaning.
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  std::vector<Vec3> out;
  while (out.size() < 9) {
    const Vec3 p(unit(random), unit(random), unit(random));
    if (glm::dot(p, p) <= 1.0)
      out.push_back(Vec3(0.9 * p.x + 0.2 * p.y, 0.25 * p.y, 0.6 * p.z));
  }
  return out;
}

std::vector<Vec3> box(Vec3 half) {
  std::vector<Vec3> out;
  for (int i = 0; i < 8; ++i)
    out.push_back(Vec3(i & 1 ? half.x : -half.x, i & 2 ? half.y : -half.y, i & 4 ? half.z : -half.z));
  return out;
}

Basis random_turn(std::mt19937& random) {
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  Vec3 axis(unit(random), unit(random), unit(random));
  if (glm::length(axis) < 1e-3)
    axis = Vec3(0, 1, 0);
  return Basis::from_axis_angle(glm::normalize(axis), M_PI * unit(random));
}

// Where along `way` from b's middle hull a (turned by `turn`) lies `gap` from hull b.
Transform at_gap(const std::vector<Vec3>& a, const Basis& turn, const std::vector<Vec3>& b,
                 const Transform& pose_b, Vec3 way, double gap) {
  double low = 0.0;
  double high = 3.0;
  for (int i = 0; i < 34; ++i) {
    const double mid = 0.5 * (low + high);
    const Transform pose(turn, pose_b.origin + way * mid);
    (reference_distance(placed(a, pose), placed(b, pose_b)) < gap ? low : high) = mid;
  }
  return Transform(turn, pose_b.origin + way * high);
}

constexpr double kReach = 0.2;
constexpr double kMeeting = 1e-3;  // the search leaves nearer hulls to the penetration search

struct Case {
  const char* what;
  bool boxes;
  // The second hull turned as the first (their faces lie flat against each other).
  bool square;
};

TEST(HullGap, TheWarmSearchFindsTheDistanceOfEveryFeaturePair) {
  const Case kCases[] = {
      {"odd hulls", false, false}, {"boxes face to face", true, true}, {"boxes turned", true, false}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    for (unsigned seed = 1; seed <= 2; ++seed) {
      SCOPED_TRACE(seed);
      std::mt19937 random(seed);
      std::uniform_real_distribution<double> unit(-1.0, 1.0);
      const std::vector<Vec3> a = c.boxes ? box(Vec3(0.5, 0.2, 0.3)) : odd_hull(random);
      const std::vector<Vec3> b = c.boxes ? box(Vec3(0.4, 0.3, 0.25)) : odd_hull(random);
      const Transform pose_b(random_turn(random), Vec3(unit(random), 10.0 + unit(random), unit(random)));

      // Brought in along one way to ever smaller gaps, sliding and turning a
      // little at each; then to the same gaps from new sides, at new turns.
      std::vector<std::pair<Transform, Transform>> poses;
      for (int side = 0; side < 2; ++side) {
        const Basis turn = c.square ? pose_b.basis : random_turn(random);
        const Vec3 way = glm::normalize(Vec3(unit(random), unit(random), unit(random)));
        const Vec3 along = glm::normalize(glm::cross(way, Vec3(0.3, 1.0, 0.2)));
        for (const double gap : {0.5, 0.05, 0.012, 0.006, 0.003, 0.0015}) {
          Transform pose = at_gap(a, turn, b, pose_b, way, gap);
          for (int step = 0; step < 4; ++step) {
            poses.push_back({pose, pose_b});
            pose.origin += along * 0.01;
            if (!c.square)
              pose.basis = Basis::from_axis_angle(way, glm::radians(0.5)) * pose.basis;
          }
        }
      }
      // Meeting hulls, and apart again.
      poses.push_back({Transform(pose_b.basis, pose_b.origin), pose_b});
      poses.push_back({at_gap(a, random_turn(random), b, pose_b, Vec3(0, 1, 0), 0.01), pose_b});

      const GapProbes probes = probe_hull_gaps(a, b, poses, kReach);
      const std::vector<GapProbe>& found = probes.found;
      ASSERT_EQ(found.size(), poses.size());
      int apart = 0;
      for (std::size_t i = 0; i < poses.size(); ++i) {
        SCOPED_TRACE(i);
        const double expected =
            reference_distance(placed(probes.hull_a, poses[i].first), placed(probes.hull_b, poses[i].second));
        const GapProbe& g = found[i];
        if (expected < kMeeting * 0.5) {
          EXPECT_EQ(g.kind, GapProbe::Kind::meeting);
          continue;
        }
        if (expected > kReach * 1.01) {
          EXPECT_NE(g.kind, GapProbe::Kind::meeting);
          if (g.kind == GapProbe::Kind::apart) {
            EXPECT_NEAR(g.distance, expected, 2e-5);
          }
          continue;
        }
        if (expected > kMeeting * 1.5) {
          ASSERT_EQ(g.kind, GapProbe::Kind::apart) << "expected " << expected;
          ++apart;
        }
        if (g.kind != GapProbe::Kind::apart)
          continue;
        EXPECT_NEAR(g.distance, expected, 2e-5);
        EXPECT_NEAR(glm::length(g.on_a - g.on_b), expected, 2e-5);
        EXPECT_NEAR(glm::length(g.normal), 1.0, 1e-5);
        EXPECT_LT(glm::length(g.on_a - g.on_b - g.normal * g.distance), 2e-5);
      }
      EXPECT_GE(apart, 20);
    }
  }
}

}  // namespace
}  // namespace engine

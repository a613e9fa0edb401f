#include "engine/physics/hull_gap.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <initializer_list>
#include <memory>

#include <glm/glm.hpp>

#include "engine/physics/bullet_convert.h"
#include "engine/physics/hull_gap_probe.h"

namespace engine {

namespace {

// The search ends when the squared distance is known to this part of it.
constexpr double kRelError = 1e-6;
// Cores nearer than this are left to the penetration search.
constexpr double kMeeting = 1e-3;
constexpr int kMaxRounds = 48;

// The vertex of `hull` farthest along `dir`, climbing the edges from `from`:
// on a convex hull a vertex no neighbour beats is the farthest.
int climb(const HullFaces& hull, int from, const Vec3& dir) {
  int at = from;
  double best = glm::dot(from_bt(hull.vertices[static_cast<std::size_t>(at)]), dir);
  for (;;) {
    int next = at;
    const int end = hull.neighbour_first[static_cast<std::size_t>(at) + 1];
    for (int k = hull.neighbour_first[static_cast<std::size_t>(at)]; k < end; ++k) {
      const int n = hull.neighbours[static_cast<std::size_t>(k)];
      const double d = glm::dot(from_bt(hull.vertices[static_cast<std::size_t>(n)]), dir);
      if (d > best) {
        best = d;
        next = n;
      }
    }
    if (next == at)
      return at;
    at = next;
  }
}

// A corner of the simplex: a point of the difference of the two cores, made
// of vertex `a` of one (at `pa`) less vertex `b` of the other (at `pb`).
struct Corner {
  Vec3 w;
  Vec3 pa;
  Vec3 pb;
  int a;
  int b;
};

struct Simplex {
  std::array<Corner, 4> corner;
  std::array<double, 4> weight{};
  int n = 0;
};

// Keeps the corners `ids` (in order) with their weights (or none yet).
void keep(Simplex& s, std::initializer_list<int> ids, std::initializer_list<double> weights) {
  std::array<Corner, 4> kept;
  int n = 0;
  for (const int id : ids)
    kept[static_cast<std::size_t>(n++)] = s.corner[static_cast<std::size_t>(id)];
  for (int i = 0; i < n; ++i)
    s.corner[static_cast<std::size_t>(i)] = kept[static_cast<std::size_t>(i)];
  s.n = n;
  int k = 0;
  for (const double w : weights)
    s.weight[static_cast<std::size_t>(k++)] = w;
}

Vec3 point(const Simplex& s) {
  Vec3 v(0.0);
  for (int i = 0; i < s.n; ++i)
    v += s.weight[static_cast<std::size_t>(i)] * s.corner[static_cast<std::size_t>(i)].w;
  return v;
}

void closest_on_segment(Simplex& s) {
  const Vec3& a = s.corner[0].w;
  const Vec3 ab = s.corner[1].w - a;
  const double length2 = glm::dot(ab, ab);
  const double t = length2 > 0 ? -glm::dot(a, ab) / length2 : 0.0;
  if (t <= 0)
    keep(s, {0}, {1.0});
  else if (t >= 1)
    keep(s, {1}, {1.0});
  else
    keep(s, {0, 1}, {1.0 - t, t});
}

// The region of the triangle nearest the origin (by its corners' Voronoi regions).
void closest_on_triangle(Simplex& s) {
  const Vec3& a = s.corner[0].w;
  const Vec3& b = s.corner[1].w;
  const Vec3& c = s.corner[2].w;
  const Vec3 ab = b - a;
  const Vec3 ac = c - a;
  const double d1 = -glm::dot(ab, a);
  const double d2 = -glm::dot(ac, a);
  if (d1 <= 0 && d2 <= 0)
    return keep(s, {0}, {1.0});
  const double d3 = -glm::dot(ab, b);
  const double d4 = -glm::dot(ac, b);
  if (d3 >= 0 && d4 <= d3)
    return keep(s, {1}, {1.0});
  const double vc = d1 * d4 - d3 * d2;
  if (vc <= 0 && d1 >= 0 && d3 <= 0) {
    const double t = d1 / (d1 - d3);
    return keep(s, {0, 1}, {1.0 - t, t});
  }
  const double d5 = -glm::dot(ab, c);
  const double d6 = -glm::dot(ac, c);
  if (d6 >= 0 && d5 <= d6)
    return keep(s, {2}, {1.0});
  const double vb = d5 * d2 - d1 * d6;
  if (vb <= 0 && d2 >= 0 && d6 <= 0) {
    const double t = d2 / (d2 - d6);
    return keep(s, {0, 2}, {1.0 - t, t});
  }
  const double va = d3 * d6 - d5 * d4;
  if (va <= 0 && d4 - d3 >= 0 && d5 - d6 >= 0) {
    const double t = (d4 - d3) / ((d4 - d3) + (d5 - d6));
    return keep(s, {1, 2}, {1.0 - t, t});
  }
  const double sum = va + vb + vc;
  if (!(sum > 0)) {
    // A triangle with no area: its longest side holds the answer.
    const double lab = glm::dot(ab, ab);
    const double lac = glm::dot(ac, ac);
    const double lbc = glm::dot(c - b, c - b);
    if (lab >= lac && lab >= lbc)
      keep(s, {0, 1}, {0.5, 0.5});
    else if (lac >= lbc)
      keep(s, {0, 2}, {0.5, 0.5});
    else
      keep(s, {1, 2}, {0.5, 0.5});
    return closest_on_segment(s);
  }
  keep(s, {0, 1, 2}, {va / sum, vb / sum, vc / sum});
}

// The nearest of the tetrahedron's faces the origin lies outside of; false
// when it lies inside all four.
bool closest_on_tetrahedron(Simplex& s) {
  static constexpr int kFaces[4][4] = {{0, 1, 2, 3}, {0, 2, 3, 1}, {0, 3, 1, 2}, {1, 3, 2, 0}};
  Simplex best;
  double best_d2 = -1;
  for (const auto& f : kFaces) {
    const Vec3& a = s.corner[static_cast<std::size_t>(f[0])].w;
    const Vec3 n = glm::cross(s.corner[static_cast<std::size_t>(f[1])].w - a,
                              s.corner[static_cast<std::size_t>(f[2])].w - a);
    const double origin_side = -glm::dot(a, n);
    const double other_side = glm::dot(s.corner[static_cast<std::size_t>(f[3])].w - a, n);
    // A flat tetrahedron has no inside: every face is a candidate.
    const bool flat = other_side * other_side <= 1e-24 * glm::dot(n, n);
    if (!flat && origin_side * other_side >= 0)
      continue;
    Simplex face = s;
    keep(face, {f[0], f[1], f[2]}, {});
    closest_on_triangle(face);
    const Vec3 v = point(face);
    const double d2 = glm::dot(v, v);
    if (best_d2 < 0 || d2 < best_d2) {
      best = face;
      best_d2 = d2;
    }
  }
  if (best_d2 < 0)
    return false;
  s = best;
  return true;
}

// Reduces the simplex to the corners its point nearest the origin needs;
// false when the origin lies inside it.
bool reduce(Simplex& s) {
  switch (s.n) {
    case 1:
      s.weight[0] = 1.0;
      return true;
    case 2:
      closest_on_segment(s);
      return true;
    case 3:
      closest_on_triangle(s);
      return true;
    default:
      return closest_on_tetrahedron(s);
  }
}

}  // namespace

bool gap_ready(const HullFaces& hull) {
  return !hull.vertices.empty() && hull.neighbour_first.size() == hull.vertices.size() + 1 &&
         !hull.neighbours.empty();
}

HullGap hull_gap(const HullFaces& a, const btTransform& pose_a, const HullFaces& b, const btTransform& pose_b,
                 double reach, GapMemory& memory) {
  HullGap out;
  // Everything in b's frame, where a lies at r * p + t.
  const glm::dmat3 basis_b = from_bt(pose_b.getBasis());
  const glm::dmat3 to_b = glm::transpose(basis_b);
  const glm::dmat3 r = to_b * from_bt(pose_a.getBasis());
  const glm::dmat3 from_b_to_a = glm::transpose(r);
  const Vec3 origin_b = from_bt(pose_b.getOrigin());
  const Vec3 t = to_b * (from_bt(pose_a.getOrigin()) - origin_b);
  const auto corner = [&](int ia, int ib) {
    Corner c;
    c.a = ia;
    c.b = ib;
    c.pa = r * from_bt(a.vertices[static_cast<std::size_t>(ia)]) + t;
    c.pb = from_bt(b.vertices[static_cast<std::size_t>(ib)]);
    c.w = c.pa - c.pb;
    return c;
  };

  Simplex s;
  const int na = static_cast<int>(a.vertices.size());
  const int nb = static_cast<int>(b.vertices.size());
  for (int i = 0; i < memory.count; ++i) {
    const int ia = memory.a[static_cast<std::size_t>(i)];
    const int ib = memory.b[static_cast<std::size_t>(i)];
    if (ia >= na || ib >= nb)
      continue;
    s.corner[static_cast<std::size_t>(s.n++)] = corner(ia, ib);
  }
  if (s.n == 0)
    s.corner[static_cast<std::size_t>(s.n++)] = corner(0, 0);
  if (!reduce(s))
    return out;
  Vec3 v = point(s);
  double vv = glm::dot(v, v);
  int climb_a = s.corner[0].a;
  int climb_b = s.corner[0].b;

  int round = 0;
  for (; round < kMaxRounds; ++round) {
    if (vv < kMeeting * kMeeting)
      return out;
    climb_a = climb(a, climb_a, from_b_to_a * -v);
    climb_b = climb(b, climb_b, v);
    // A support pair the simplex holds already: nothing lies nearer.
    const auto held = std::find_if(s.corner.begin(), s.corner.begin() + s.n,
                                   [&](const Corner& c) { return c.a == climb_a && c.b == climb_b; });
    if (held != s.corner.begin() + s.n)
      break;
    const Corner w = corner(climb_a, climb_b);
    const double vw = glm::dot(v, w.w);
    if (vw > 0 && vw * vw > vv * reach * reach) {
      out.kind = HullGap::Kind::beyond;
      break;
    }
    if (vv - vw <= vv * kRelError)
      break;
    const Simplex before = s;
    s.corner[static_cast<std::size_t>(s.n++)] = w;
    if (!reduce(s))
      return out;
    const Vec3 next = point(s);
    const double next_vv = glm::dot(next, next);
    if (next_vv >= vv) {
      // No nearer: the last simplex held the answer.
      s = before;
      break;
    }
    v = next;
    vv = next_vv;
  }
  if (round == kMaxRounds)
    return out;

  memory.count = s.n;
  for (int i = 0; i < s.n; ++i) {
    memory.a[static_cast<std::size_t>(i)] = s.corner[static_cast<std::size_t>(i)].a;
    memory.b[static_cast<std::size_t>(i)] = s.corner[static_cast<std::size_t>(i)].b;
  }
  if (out.kind == HullGap::Kind::beyond)
    return out;
  Vec3 pa(0.0), pb(0.0);
  for (int i = 0; i < s.n; ++i) {
    pa += s.weight[static_cast<std::size_t>(i)] * s.corner[static_cast<std::size_t>(i)].pa;
    pb += s.weight[static_cast<std::size_t>(i)] * s.corner[static_cast<std::size_t>(i)].pb;
  }
  out.kind = HullGap::Kind::apart;
  out.distance = std::sqrt(vv);
  out.normal = to_bt(basis_b * (v / out.distance));
  out.on_a = to_bt(basis_b * pa + origin_b);
  out.on_b = to_bt(basis_b * pb + origin_b);
  return out;
}

namespace {

btTransform bt_pose(const Transform& t) {
  return btTransform(to_bt(t.basis.m), to_bt(t.origin));
}

}  // namespace

GapProbes probe_hull_gaps(const std::vector<Vec3>& a, const std::vector<Vec3>& b,
                          const std::vector<std::pair<Transform, Transform>>& poses, double reach) {
  const std::shared_ptr<btCollisionShape> shape_a = hull_shape(a);
  const std::shared_ptr<btCollisionShape> shape_b = hull_shape(b);
  const HullFaces& faces_a = *hull_faces(*shape_a);
  const HullFaces& faces_b = *hull_faces(*shape_b);
  GapMemory memory;
  GapProbes out;
  for (const btVector3& v : faces_a.vertices)
    out.hull_a.push_back(from_bt(v));
  for (const btVector3& v : faces_b.vertices)
    out.hull_b.push_back(from_bt(v));
  for (const auto& [pose_a, pose_b] : poses) {
    const HullGap gap = hull_gap(faces_a, bt_pose(pose_a), faces_b, bt_pose(pose_b), reach, memory);
    GapProbe probe;
    probe.kind = static_cast<GapProbe::Kind>(gap.kind);
    probe.distance = gap.distance;
    probe.normal = from_bt(gap.normal);
    probe.on_a = from_bt(gap.on_a);
    probe.on_b = from_bt(gap.on_b);
    out.found.push_back(probe);
  }
  return out;
}

}  // namespace engine

// Slab patches. The slab's top surface is seen from the globe's centre through
// a gnomonic projection onto the plane touching the globe under the slab:
// lines through the centre become points, so every plane through the centre
// is a straight line there, and a patch that is a square of that plane is cut
// out of the slab by four such planes. Each patch holds the pieces of the top
// triangles inside its square (clipped exactly); its hull takes their corners
// on the top surface and the points straight below them on the bottom
// surface, so neighbouring hulls meet on shared flat walls, follow the curve
// and rest on the globe. A patch is split in four while its arc is too long
// for a flat bottom, or while a hull would spill too far over the sea along a
// ragged coast. Separate bits of land inside one patch get hulls of their own.
// Needs glm and the engine's log.
#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <numeric>
#include <tuple>

#include <glm/geometric.hpp>

#include "engine/core/log.h"
#include "tools/generator/convex_decomposition.h"
#include "tools/generator/mesh_geometry.h"

namespace drift::tools {

namespace {

using engine::Vec3;
using Vec2 = glm::dvec2;
using Polygon2 = std::vector<Vec2>;

// The most a slab may reach from the plane's touching point: cos of about 84°.
constexpr double kMinCosine = 0.1;
// Pieces smaller than this share of the patch's square are clipping dust.
constexpr double kDustShare = 1e-10;

// A triangle of the top or bottom surface with its projection.
struct Face {
  std::array<std::uint32_t, 3> corners{};  // welded position indices
  std::array<Vec2, 3> projected{};
  Vec3 point{0.0};  // a point of its plane
  Vec3 normal{0.0};
  Vec2 lo{0.0};
  Vec2 hi{0.0};
};

double cross2(const Vec2& a, const Vec2& b) {
  return a.x * b.y - a.y * b.x;
}

double polygon_area(const Polygon2& polygon) {
  double twice = 0.0;
  for (std::size_t i = 0; i < polygon.size(); ++i) {
    twice += cross2(polygon[i], polygon[(i + 1) % polygon.size()]);
  }
  return 0.5 * std::abs(twice);
}

// Keeps the part of the polygon where axis coordinate (0 = x, 1 = y) times sign is at most limit times sign.
Polygon2 clip_half(const Polygon2& polygon, int axis, double limit, double sign) {
  Polygon2 out;
  for (std::size_t i = 0; i < polygon.size(); ++i) {
    const Vec2& a = polygon[i];
    const Vec2& b = polygon[(i + 1) % polygon.size()];
    const double da = sign * (a[axis] - limit);
    const double db = sign * (b[axis] - limit);
    if (da <= 0.0) {
      out.push_back(a);
    }
    if ((da < 0.0 && db > 0.0) || (da > 0.0 && db < 0.0)) {
      out.push_back(a + (b - a) * (da / (da - db)));
    }
  }
  return out;
}

Polygon2 clip_to_box(Polygon2 polygon, const Vec2& lo, const Vec2& hi) {
  for (int axis = 0; axis < 2 && !polygon.empty(); ++axis) {
    polygon = clip_half(polygon, axis, hi[axis], 1.0);
    if (!polygon.empty()) {
      polygon = clip_half(polygon, axis, lo[axis], -1.0);
    }
  }
  return polygon;
}

// Length of the part of segment ab inside the box.
double clipped_length(const Vec2& a, const Vec2& b, const Vec2& lo, const Vec2& hi) {
  double t0 = 0.0;
  double t1 = 1.0;
  const Vec2 d = b - a;
  for (int axis = 0; axis < 2; ++axis) {
    if (std::abs(d[axis]) < 1e-300) {
      if (a[axis] < lo[axis] || a[axis] > hi[axis]) {
        return 0.0;
      }
      continue;
    }
    double ta = (lo[axis] - a[axis]) / d[axis];
    double tb = (hi[axis] - a[axis]) / d[axis];
    if (ta > tb) {
      std::swap(ta, tb);
    }
    t0 = std::max(t0, ta);
    t1 = std::min(t1, tb);
  }
  return t1 > t0 ? (t1 - t0) * glm::length(d) : 0.0;
}

// Andrew's monotone chain; the hull anticlockwise without collinear points.
Polygon2 hull_2d(Polygon2 points) {
  std::sort(points.begin(), points.end(),
            [](const Vec2& a, const Vec2& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
  if (points.size() < 3) {
    return points;
  }
  Polygon2 hull(2 * points.size());
  std::size_t k = 0;
  for (std::size_t i = 0; i < points.size(); ++i) {
    while (k >= 2 && cross2(hull[k - 1] - hull[k - 2], points[i] - hull[k - 2]) <= 0.0) {
      --k;
    }
    hull[k++] = points[i];
  }
  for (std::size_t i = points.size() - 1, t = k + 1; i-- > 0;) {
    while (k >= t && cross2(hull[k - 1] - hull[k - 2], points[i] - hull[k - 2]) <= 0.0) {
      --k;
    }
    hull[k++] = points[i];
  }
  hull.resize(k - 1);
  return hull;
}

struct UnionFind {
  std::vector<std::size_t> parent;
  explicit UnionFind(std::size_t n) : parent(n) { std::iota(parent.begin(), parent.end(), 0); }
  std::size_t find(std::size_t i) {
    while (parent[i] != i) {
      parent[i] = parent[parent[i]];
      i = parent[i];
    }
    return i;
  }
  void join(std::size_t a, std::size_t b) {
    a = find(a);
    b = find(b);
    if (a != b) {
      parent[std::max(a, b)] = std::min(a, b);
    }
  }
};

// A top triangle's part inside one patch.
struct Piece {
  std::size_t face = 0;
  Polygon2 polygon;
};

class SlabPatcher {
 public:
  SlabPatcher(const MeshGeometry& geometry, const GlobeFrame& globe, const SlabPatchOptions& options)
      : geometry_(geometry), globe_(globe), options_(options), welded_(weld_positions(geometry.positions)) {}

  // False when the slab does not lie on one side of the globe.
  bool run(std::vector<HullPoints>& hulls) {
    if (!classify()) {
      return false;
    }
    Vec2 lo(1e300);
    Vec2 hi(-1e300);
    for (const Face& f : tops_) {
      lo = glm::min(lo, f.lo);
      hi = glm::max(hi, f.hi);
    }
    // A square root patch, so splits keep every patch square, of such a side that the patches
    // at the touching point come out just within the longest arc (the projection stretches
    // farther out, where they split once more).
    const double needed = std::max(hi.x - lo.x, hi.y - lo.y) * (1.0 + 1e-9) + 1e-12;
    const double leaf = options_.max_patch_arc / (globe_.radius * std::sqrt(2.0)) * (1.0 - 1e-6);
    double side = leaf;
    while (side < needed) {
      side *= 2.0;
    }
    const Vec2 middle = 0.5 * (lo + hi);
    // A small island may split below the smallest patch, down to a quarter of its own size.
    min_arc_ = std::min(options_.min_patch_arc, 0.25 * arc(lo, hi));
    std::vector<std::size_t> all_tops(tops_.size());
    std::iota(all_tops.begin(), all_tops.end(), 0);
    std::vector<std::size_t> all_bottoms(bottoms_.size());
    std::iota(all_bottoms.begin(), all_bottoms.end(), 0);
    patch(middle - 0.5 * side, middle + 0.5 * side, all_tops, all_bottoms, hulls);
    return true;
  }

 private:
  // Sorts the triangles into top and bottom surfaces (walls are covered by the hulls' sides)
  // and sets up the projection.
  bool classify() {
    double top_radius = 0.0;
    for (const Vec3& p : geometry_.positions) {
      top_radius = std::max(top_radius, glm::length(p - globe_.centre));
    }
    const double middle = 0.5 * (globe_.radius + top_radius);
    std::vector<std::size_t> top_faces;
    std::vector<std::size_t> bottom_faces;
    Vec3 axis(0.0);
    for (std::size_t t = 0; t < geometry_.triangles.size(); ++t) {
      int above = 0;
      for (std::uint32_t corner : geometry_.triangles[t]) {
        above += glm::length(geometry_.positions[corner] - globe_.centre) > middle ? 1 : 0;
      }
      if (above == 3) {
        top_faces.push_back(t);
        const auto& c = geometry_.triangles[t];
        const Vec3 a = geometry_.positions[c[0]];
        const Vec3 area = glm::cross(geometry_.positions[c[1]] - a, geometry_.positions[c[2]] - a);
        axis += glm::length(area) * glm::normalize(a - globe_.centre);
      } else if (above == 0) {
        bottom_faces.push_back(t);
      }
    }
    if (top_faces.empty() || glm::length(axis) == 0.0) {
      return false;
    }
    up_ = glm::normalize(axis);
    const Vec3 helper = std::abs(up_.y) < 0.9 ? Vec3(0, 1, 0) : Vec3(1, 0, 0);
    east_ = glm::normalize(glm::cross(helper, up_));
    north_ = glm::cross(up_, east_);
    for (const Vec3& p : geometry_.positions) {
      const Vec3 w = p - globe_.centre;
      if (glm::dot(w, up_) < kMinCosine * glm::length(w)) {
        return false;
      }
    }
    for (std::size_t t : top_faces) {
      tops_.push_back(make_face(t));
    }
    for (std::size_t t : bottom_faces) {
      bottoms_.push_back(make_face(t));
    }
    return true;
  }

  Vec2 project(const Vec3& p) const {
    const Vec3 w = p - globe_.centre;
    const double d = glm::dot(w, up_);
    return {glm::dot(w, east_) / d, glm::dot(w, north_) / d};
  }

  // The direction from the centre through a plane point.
  Vec3 ray(const Vec2& q) const { return up_ + q.x * east_ + q.y * north_; }

  Face make_face(std::size_t t) const {
    Face f;
    const auto& c = geometry_.triangles[t];
    f.lo = Vec2(1e300);
    f.hi = Vec2(-1e300);
    for (std::size_t k = 0; k < 3; ++k) {
      f.corners[k] = welded_[c[k]];
      f.projected[k] = project(geometry_.positions[c[k]]);
      f.lo = glm::min(f.lo, f.projected[k]);
      f.hi = glm::max(f.hi, f.projected[k]);
    }
    f.point = geometry_.positions[c[0]];
    f.normal = glm::cross(geometry_.positions[c[1]] - f.point, geometry_.positions[c[2]] - f.point);
    return f;
  }

  // Where the ray through q meets the face's plane; the globe's surface for a face edge-on to it.
  Vec3 on_face(const Face& f, const Vec2& q) const {
    const Vec3 r = ray(q);
    const double along = glm::dot(r, f.normal);
    if (std::abs(along) < 1e-14 * glm::length(f.normal)) {
      return on_globe(q);
    }
    return globe_.centre + r * (glm::dot(f.point - globe_.centre, f.normal) / along);
  }

  Vec3 on_globe(const Vec2& q) const { return globe_.centre + globe_.radius * glm::normalize(ray(q)); }

  // The bottom surface straight below q: the bottom face whose projection holds q, else the globe.
  Vec3 below(const Vec2& q, const std::vector<std::size_t>& bottoms) const {
    for (std::size_t b : bottoms) {
      const Face& f = bottoms_[b];
      const Vec2 a = f.projected[0];
      const double whole = cross2(f.projected[1] - a, f.projected[2] - a);
      if (whole == 0.0) {
        continue;
      }
      // q's weights of corners 1 and 2; a little slack keeps points on shared edges.
      const double s = cross2(q - a, f.projected[2] - a) / whole;
      const double t = cross2(f.projected[1] - a, q - a) / whole;
      constexpr double kSlack = 1e-9;
      const double u = 1.0 - s - t;
      if (s >= -kSlack && t >= -kSlack && u >= -kSlack) {
        return on_face(f, q);
      }
    }
    return on_globe(q);
  }

  // Arc across the square's corners, at the globe's surface.
  double arc(const Vec2& lo, const Vec2& hi) const {
    const auto angle = [&](const Vec2& a, const Vec2& b) {
      return std::acos(std::clamp(glm::dot(glm::normalize(ray(a)), glm::normalize(ray(b))), -1.0, 1.0));
    };
    return globe_.radius * std::max(angle(lo, hi), angle({lo.x, hi.y}, {hi.x, lo.y}));
  }

  // Keeps the faces whose boxes touch the square.
  static std::vector<std::size_t> touching(const std::vector<Face>& faces,
                                           const std::vector<std::size_t>& from, const Vec2& lo,
                                           const Vec2& hi) {
    std::vector<std::size_t> out;
    for (std::size_t i : from) {
      const Face& f = faces[i];
      if (f.hi.x >= lo.x && f.lo.x <= hi.x && f.hi.y >= lo.y && f.lo.y <= hi.y) {
        out.push_back(i);
      }
    }
    return out;
  }

  // Splits the square into four and patches each.
  void split(const Vec2& lo, const Vec2& hi, const std::vector<std::size_t>& tops,
             const std::vector<std::size_t>& bottoms, std::vector<HullPoints>& hulls) {
    const Vec2 mid = 0.5 * (lo + hi);
    const std::array<std::pair<Vec2, Vec2>, 4> quarters = {
        std::pair{lo, mid}, std::pair{Vec2(mid.x, lo.y), Vec2(hi.x, mid.y)},
        std::pair{Vec2(lo.x, mid.y), Vec2(mid.x, hi.y)}, std::pair{mid, hi}};
    for (const auto& [qlo, qhi] : quarters) {
      patch(qlo, qhi, touching(tops_, tops, qlo, qhi), touching(bottoms_, bottoms, qlo, qhi), hulls);
    }
  }

  void patch(const Vec2& lo, const Vec2& hi, const std::vector<std::size_t>& tops,
             const std::vector<std::size_t>& bottoms, std::vector<HullPoints>& hulls) {
    if (tops.empty()) {
      return;
    }
    const double size = arc(lo, hi);
    if (size > options_.max_patch_arc) {
      split(lo, hi, tops, bottoms, hulls);
      return;
    }
    const double square = (hi.x - lo.x) * (hi.y - lo.y);
    std::vector<Piece> pieces;
    for (std::size_t t : tops) {
      const Face& f = tops_[t];
      Polygon2 clipped = clip_to_box({f.projected.begin(), f.projected.end()}, lo, hi);
      if (clipped.size() >= 3 && polygon_area(clipped) > kDustShare * square) {
        pieces.push_back({t, std::move(clipped)});
      }
    }
    if (pieces.empty()) {
      return;
    }
    // Pieces join into one bit of land where their triangles share an edge inside the square.
    UnionFind land(pieces.size());
    std::map<std::pair<std::uint32_t, std::uint32_t>, std::size_t> edge_owner;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      const Face& f = tops_[pieces[i].face];
      for (std::size_t k = 0; k < 3; ++k) {
        const std::uint32_t a = f.corners[k];
        const std::uint32_t b = f.corners[(k + 1) % 3];
        const auto key = std::minmax(a, b);
        const auto [it, fresh] = edge_owner.emplace(key, i);
        if (!fresh && clipped_length(f.projected[k], f.projected[(k + 1) % 3], lo, hi) > 1e-12) {
          land.join(i, it->second);
        }
      }
    }
    std::map<std::size_t, std::vector<std::size_t>> bits;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      bits[land.find(i)].push_back(i);
    }
    if (size > min_arc_) {
      for (const auto& [root, members] : bits) {
        double area = 0.0;
        Polygon2 corners;
        for (std::size_t i : members) {
          area += polygon_area(pieces[i].polygon);
          corners.insert(corners.end(), pieces[i].polygon.begin(), pieces[i].polygon.end());
        }
        if (polygon_area(hull_2d(corners)) - area > options_.max_spill_share * square) {
          split(lo, hi, tops, bottoms, hulls);
          return;
        }
      }
    }
    for (const auto& [root, members] : bits) {
      hulls.push_back(bit_hull(pieces, members, bottoms));
    }
  }

  // The hull of one bit of land: its top corners and the bottom straight below each.
  HullPoints bit_hull(const std::vector<Piece>& pieces, const std::vector<std::size_t>& members,
                      const std::vector<std::size_t>& bottoms) const {
    HullPoints points;
    std::map<std::pair<long long, long long>, bool> seen;
    for (std::size_t i : members) {
      const Face& f = tops_[pieces[i].face];
      for (const Vec2& q : pieces[i].polygon) {
        // One corner shared by neighbouring pieces is enough.
        const auto key = std::make_pair(std::llround(q.x * 1e12), std::llround(q.y * 1e12));
        if (!seen.emplace(key, true).second) {
          continue;
        }
        points.push_back(on_face(f, q));
        points.push_back(below(q, bottoms));
      }
    }
    return points;
  }

  const MeshGeometry& geometry_;
  GlobeFrame globe_;
  SlabPatchOptions options_;
  std::vector<std::uint32_t> welded_;
  double min_arc_ = 0.0;
  Vec3 up_{0.0};
  Vec3 east_{0.0};
  Vec3 north_{0.0};
  std::vector<Face> tops_;
  std::vector<Face> bottoms_;
};

}  // namespace

std::optional<std::vector<HullPoints>> decompose_slab_patches(const engine::ArrayMesh& mesh,
                                                              const GlobeFrame& globe,
                                                              const SlabPatchOptions& options) {
  const MeshGeometry geometry = mesh_geometry(mesh);
  std::vector<HullPoints> hulls;
  SlabPatcher patcher(geometry, globe, options);
  if (!patcher.run(hulls)) {
    engine::log_warning("tools", "decompose_convex: mesh ", mesh.name(),
                        " does not lie on one side of the globe");
    return std::nullopt;
  }
  return hulls;
}

}  // namespace drift::tools

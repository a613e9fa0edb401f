// Hull and mesh solids and the sampled figures. Needs CGAL and the engine's random.
#include "tools/generator/decomposition_figures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Surface_mesh.h>
#include <CGAL/convex_hull_3.h>
#include <glm/geometric.hpp>

#include "engine/core/random.h"
#include "tools/generator/mesh_geometry.h"

namespace drift::tools {

namespace {

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using Point3 = Kernel::Point_3;
using HullMesh = CGAL::Surface_mesh<Point3>;
using engine::Vec3;

// True when the points span a volume, not just a plane, a line or a point.
bool spans_volume(const HullPoints& points) {
  if (points.size() < 4) {
    return false;
  }
  // The search grows from point to line to plane: the farthest point from points[0] fixes the
  // line, the longest cross product fixes the plane, and one more point off that plane proves a
  // volume.
  const Vec3& a = points[0];
  double extent = 0.0;
  std::size_t far = 0;
  for (std::size_t i = 1; i < points.size(); ++i) {
    if (glm::length(points[i] - a) > extent) {
      extent = glm::length(points[i] - a);
      far = i;
    }
  }
  if (extent == 0.0) {
    return false;
  }
  const Vec3 line = points[far] - a;
  Vec3 normal(0.0);
  for (const Vec3& p : points) {
    const Vec3 n = glm::cross(line, p - a);
    if (glm::length(n) > glm::length(normal)) {
      normal = n;
    }
  }
  // The cross product's length is extent times the distance from the line, so at extent 10 the
  // bound is 1e-10 and points within 1e-11 of the line count as on it. Collinear points must stop
  // here, as normalize would divide by zero.
  if (glm::length(normal) <= 1e-12 * extent * extent) {
    return false;
  }
  normal = glm::normalize(normal);
  for (const Vec3& p : points) {
    if (std::abs(glm::dot(p - a, normal)) > 1e-9 * extent) {
      return true;
    }
  }
  return false;
}

// Where the ray from origin along dir crosses the triangle (t > 0), Möller–Trumbore.
bool ray_crosses(const Vec3& origin, const Vec3& dir, const std::array<Vec3, 3>& t) {
  const Vec3 e1 = t[1] - t[0];
  const Vec3 e2 = t[2] - t[0];
  const Vec3 h = glm::cross(dir, e2);
  const double det = glm::dot(e1, h);
  if (std::abs(det) < 1e-18) {
    return false;
  }
  const Vec3 s = origin - t[0];
  const double u = glm::dot(s, h) / det;
  if (u < 0.0 || u > 1.0) {
    return false;
  }
  const Vec3 q = glm::cross(s, e1);
  const double v = glm::dot(dir, q) / det;
  if (v < 0.0 || u + v > 1.0) {
    return false;
  }
  // Crossings behind the origin must not count, since MeshSolid::contains depends on the parity of
  // a ray that runs one way.
  return glm::dot(e2, q) / det > 0.0;
}

// A direction no mesh edge or face of ours runs along.
const Vec3 kRay = glm::normalize(Vec3(0.3141, 0.8660, 0.3897));

}  // namespace

ConvexSolid::ConvexSolid(const HullPoints& points) {
  // Returning here leaves planes_ empty and volume_ at 0, the state that empty() reports and
  // measure_decomposition skips.
  if (!spans_volume(points)) {
    return;
  }
  std::vector<Point3> input;
  for (const Vec3& p : points) {
    input.emplace_back(p.x, p.y, p.z);
  }
  HullMesh hull;
  CGAL::convex_hull_3(input.begin(), input.end(), hull);
  corners_ = static_cast<int>(hull.number_of_vertices());
  lo_ = Vec3(1e300);
  hi_ = Vec3(-1e300);
  for (const auto v : hull.vertices()) {
    const Point3& p = hull.point(v);
    const Vec3 q(p.x(), p.y(), p.z());
    lo_ = glm::min(lo_, q);
    hi_ = glm::max(hi_, q);
  }
  const Vec3 inside = 0.5 * (lo_ + hi_);
  for (const auto f : hull.faces()) {
    std::array<Vec3, 3> corner{};
    std::size_t k = 0;
    for (const auto v : CGAL::vertices_around_face(hull.halfedge(f), hull)) {
      if (k < 3) {
        const Point3& p = hull.point(v);
        corner[k] = Vec3(p.x(), p.y(), p.z());
      }
      ++k;
    }
    // The hull's faces are triangles wound anticlockwise seen from outside, so this cross product
    // points outward, as contains needs. A zero-area face has no direction to normalize and is
    // skipped.
    const Vec3 n = glm::cross(corner[1] - corner[0], corner[2] - corner[0]);
    if (glm::length(n) == 0.0) {
      continue;
    }
    // Tetrahedra from a point inside, so the sum is the volume whatever the winding.
    volume_ += std::abs(glm::dot(corner[0] - inside, n)) / 6.0;
    planes_.push_back({glm::normalize(n), glm::dot(glm::normalize(n), corner[0])});
  }
}

bool ConvexSolid::contains(const Vec3& p, double slack) const {
  // With no planes the loop below would reject nothing, and an empty solid would contain every
  // point.
  if (planes_.empty()) {
    return false;
  }
  for (const Plane& plane : planes_) {
    if (glm::dot(plane.normal, p) - plane.offset > slack) {
      return false;
    }
  }
  return true;
}

// Triangles binned by where they cross a plane across the ray, so a test looks at few.
struct MeshSolid::Index {
  // Once built, a and b are unit axes perpendicular to kRay, so flat coordinates do not change
  // along the ray: a point and each triangle its ray hits meet in one bin.
  Vec3 a{0.0};
  Vec3 b{0.0};
  glm::dvec2 lo{0.0};
  glm::dvec2 cell{1.0};
  int columns = 1;
  int rows = 1;
  std::vector<std::vector<std::size_t>> bins;

  glm::dvec2 flat(const Vec3& p) const { return {glm::dot(p, a), glm::dot(p, b)}; }
  int column(double x) const { return std::clamp(static_cast<int>((x - lo.x) / cell.x), 0, columns - 1); }
  int row(double y) const { return std::clamp(static_cast<int>((y - lo.y) / cell.y), 0, rows - 1); }
};

MeshSolid::MeshSolid(const engine::ArrayMesh& mesh) : index_(new Index) {
  const MeshGeometry geometry = mesh_geometry(mesh);
  lo_ = Vec3(1e300);
  hi_ = Vec3(-1e300);
  for (const auto& t : geometry.triangles) {
    const std::array<Vec3, 3> tri = {geometry.positions[t[0]], geometry.positions[t[1]],
                                     geometry.positions[t[2]]};
    triangles_.push_back(tri);
    // Signed tetrahedra from the origin: on a closed, consistently wound surface the parts outside
    // the mesh cancel. An inward winding only flips the sign, which is dropped after the loop.
    volume_ += glm::dot(tri[0], glm::cross(tri[1], tri[2])) / 6.0;
    for (const Vec3& p : tri) {
      lo_ = glm::min(lo_, p);
      hi_ = glm::max(hi_, p);
    }
  }
  volume_ = std::abs(volume_);
  Index& index = *index_;
  index.a = glm::normalize(glm::cross(kRay, Vec3(0, 0, 1)));
  index.b = glm::cross(kRay, index.a);
  glm::dvec2 lo(1e300);
  glm::dvec2 hi(-1e300);
  for (const auto& tri : triangles_) {
    for (const Vec3& p : tri) {
      lo = glm::min(lo, index.flat(p));
      hi = glm::max(hi, index.flat(p));
    }
  }
  // About as many bins as triangles: 10000 triangles give 100 by 100 bins. An empty mesh still
  // gets one bin, so lookups stay in range.
  const int side = std::max(1, static_cast<int>(std::sqrt(static_cast<double>(triangles_.size()))));
  index.lo = lo;
  index.columns = side;
  index.rows = side;
  index.cell = glm::max((hi - lo) / static_cast<double>(side), glm::dvec2(1e-12));
  index.bins.resize(static_cast<std::size_t>(side * side));
  for (std::size_t i = 0; i < triangles_.size(); ++i) {
    glm::dvec2 tlo(1e300);
    glm::dvec2 thi(-1e300);
    for (const Vec3& p : triangles_[i]) {
      tlo = glm::min(tlo, index.flat(p));
      thi = glm::max(thi, index.flat(p));
    }
    // A triangle goes into each bin its flat bounding box touches; contains reads a single bin, so
    // the triangle is still tested once per point.
    for (int r = index.row(tlo.y); r <= index.row(thi.y); ++r) {
      for (int c = index.column(tlo.x); c <= index.column(thi.x); ++c) {
        index.bins[static_cast<std::size_t>(r * side + c)].push_back(i);
      }
    }
  }
}

// Defined here because Index is complete only in this file; index_ is owned, and copying is
// deleted so that it is freed once.
MeshSolid::~MeshSolid() {
  delete index_;
}

bool MeshSolid::contains(const Vec3& p) const {
  const glm::dvec2 f = index_->flat(p);
  if (f.x < index_->lo.x || f.y < index_->lo.y) {
    return false;
  }
  const auto& bin =
      index_->bins[static_cast<std::size_t>(index_->row(f.y) * index_->columns + index_->column(f.x))];
  int crossings = 0;
  for (std::size_t i : bin) {
    crossings += ray_crosses(p, kRay, triangles_[i]) ? 1 : 0;
  }
  return crossings % 2 == 1;
}

DecompositionFigures measure_decomposition(const engine::ArrayMesh& mesh,
                                           const std::vector<HullPoints>& hulls, int samples,
                                           std::uint64_t seed) {
  DecompositionFigures figures;
  figures.hull_count = static_cast<int>(hulls.size());
  const MeshSolid solid(mesh);
  figures.mesh_volume = solid.volume();
  std::vector<ConvexSolid> solids;
  for (const HullPoints& h : hulls) {
    solids.emplace_back(h);
    figures.hull_volume += solids.back().volume();
  }
  // Shares are fractions of the mesh volume, so without one they stay 0. This also keeps the
  // inverted box of an empty mesh away from the sampler.
  if (figures.mesh_volume <= 0.0) {
    return figures;
  }
  // Both passes below draw from this one generator, so a change to the first pass's draws shifts
  // the spill figure too.
  engine::Random random(seed);
  const auto sample_in_box = [&](const Vec3& lo, const Vec3& hi) {
    return Vec3(random.randf_range(lo.x, hi.x), random.randf_range(lo.y, hi.y),
                random.randf_range(lo.z, hi.z));
  };
  // The before argument limits the search: solids.size() asks about all hulls, i only about those
  // ahead of hull i. The box test is a cheap first rejection.
  const auto in_hull = [&](const Vec3& p, std::size_t before) {
    for (std::size_t i = 0; i < before; ++i) {
      const ConvexSolid& s = solids[i];
      if (glm::all(glm::greaterThanEqual(p, s.lo())) && glm::all(glm::lessThanEqual(p, s.hi())) &&
          s.contains(p)) {
        return true;
      }
    }
    return false;
  };

  // Covered: points drawn inside the mesh, the share of them inside some hull.
  int inside = 0;
  int covered = 0;
  // Rejecting misses could run very long for a mesh that fills little of its box. At 20000 samples
  // it stops after 4000000 tries, and the share rests on the points found.
  const long long tries_limit = 200LL * samples;
  for (long long tries = 0; inside < samples && tries < tries_limit; ++tries) {
    const Vec3 p = sample_in_box(solid.lo(), solid.hi());
    if (!solid.contains(p)) {
      continue;
    }
    ++inside;
    covered += in_hull(p, solids.size()) ? 1 : 0;
  }
  figures.covered_share = inside > 0 ? static_cast<double>(covered) / inside : 0.0;

  // Spill: points drawn inside each hull, in proportion to its volume, that lie outside the
  // mesh and outside every earlier hull (so overlaps count once).
  double spill = 0.0;
  for (std::size_t i = 0; i < solids.size(); ++i) {
    const ConvexSolid& s = solids[i];
    if (s.empty()) {
      continue;
    }
    // With 20000 samples and a total hull volume of 40, a hull of 2 gets 1000 points; one of 0.05
    // would get 25 and is raised to 50.
    const int wanted = std::max(50, static_cast<int>(samples * s.volume() / figures.hull_volume));
    int drawn = 0;
    int outside = 0;
    for (long long tries = 0; drawn < wanted && tries < 200LL * wanted; ++tries) {
      const Vec3 p = sample_in_box(s.lo(), s.hi());
      if (!s.contains(p)) {
        continue;
      }
      ++drawn;
      outside += !solid.contains(p) && !in_hull(p, i) ? 1 : 0;
    }
    if (drawn > 0) {
      // If 30 of 1000 points drawn in a hull of volume 2 count as outside, it adds 0.06.
      spill += s.volume() * outside / drawn;
    }
  }
  figures.spill_share = spill / figures.mesh_volume;
  return figures;
}

std::string figures_line(const std::string& name, const std::string& method, const DecompositionFigures& f) {
  char line[200];
  // snprintf cuts the text at 199 characters, so a long name cannot overrun the buffer; a share of
  // 0.9876 prints as 98.76.
  std::snprintf(line, sizeof line, "%-18s %-12s hulls %4d  covered %6.2f %%  spill %6.2f %%", name.c_str(),
                method.c_str(), f.hull_count, 100.0 * f.covered_share, 100.0 * f.spill_share);
  return line;
}

}  // namespace drift::tools

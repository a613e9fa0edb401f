// Triangulation and lifting of a body's slab. Needs glm, CGAL and the engine's log.
#include "tools/geo/slab_mesh.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <list>
#include <map>
#include <utility>

#include <CGAL/Constrained_Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Triangulation_face_base_with_info_2.h>
#include <CGAL/Triangulation_vertex_base_with_info_2.h>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "engine/core/log.h"
#include "tools/geo/coast_rock.h"
#include "tools/geo/sphere.h"
#include "tools/geo/tangent_plane.h"

namespace drift::tools {

namespace {

// How many constraints a walk from the outside crosses to reach a face: odd is land.
struct FaceInfo {
  int nesting = -1;
  bool land() const { return nesting % 2 == 1; }
};

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using VertexBase = CGAL::Triangulation_vertex_base_with_info_2<int, Kernel>;
using FaceBase =
    CGAL::Constrained_triangulation_face_base_2<Kernel,
                                                CGAL::Triangulation_face_base_with_info_2<FaceInfo, Kernel>>;
using Tds = CGAL::Triangulation_data_structure_2<VertexBase, FaceBase>;
using Cdt = CGAL::Constrained_Delaunay_triangulation_2<Kernel, Tds, CGAL::Exact_predicates_tag>;
using Point = Kernel::Point_2;
using FaceHandle = Cdt::Face_handle;

// Interior points closer than this share of the spacing to a coast would only make slivers.
constexpr double kCoastClearance = 0.45;

// Two walls meeting at less than this turn (40°) shade as one bending cliff.
constexpr double kSmoothBendCosine = 0.766;

// Floods the faces reachable from start without crossing a constraint, queuing the constrained borders.
void flood(Cdt& cdt, FaceHandle start, int nesting, std::list<Cdt::Edge>& border) {
  std::list<FaceHandle> queue{start};
  while (!queue.empty()) {
    const FaceHandle face = queue.front();
    queue.pop_front();
    if (face->info().nesting != -1) {
      continue;
    }
    face->info().nesting = nesting;
    for (int i = 0; i < 3; ++i) {
      const FaceHandle next = face->neighbor(i);
      if (next->info().nesting != -1) {
        continue;
      }
      if (cdt.is_constrained(Cdt::Edge(face, i))) {
        border.emplace_back(face, i);
      } else {
        queue.push_back(next);
      }
    }
  }
}

// Sets every face's nesting, from the infinite face inwards.
void mark_land(Cdt& cdt) {
  for (auto face = cdt.all_faces_begin(); face != cdt.all_faces_end(); ++face) {
    face->info().nesting = -1;
  }
  std::list<Cdt::Edge> border;
  flood(cdt, cdt.infinite_face(), 0, border);
  while (!border.empty()) {
    const Cdt::Edge edge = border.front();
    border.pop_front();
    const FaceHandle next = edge.first->neighbor(edge.second);
    if (next->info().nesting == -1) {
      flood(cdt, next, edge.first->info().nesting + 1, border);
    }
  }
}

// True for a finite face of land.
bool is_land(const Cdt& cdt, FaceHandle face) {
  return !cdt.is_infinite(face) && face->info().land();
}

// The ring with every edge longer than max_angle split evenly along its great circle.
SphereRing densify(const SphereRing& ring, double max_angle) {
  SphereRing out;
  for (std::size_t i = 0; i < ring.size(); ++i) {
    const glm::dvec3& a = ring[i];
    const glm::dvec3& b = ring[(i + 1) % ring.size()];
    const int pieces = std::max(1, static_cast<int>(std::ceil(angle_between(a, b) / max_angle)));
    for (int k = 0; k < pieces; ++k) {
      out.push_back(k == 0 ? a : slerp_unit(a, b, static_cast<double>(k) / pieces));
    }
  }
  return out;
}

// An even grid over the whole sphere: bands of latitude, each with as many points as fit at the spacing.
std::vector<glm::dvec3> sphere_grid(double spacing_degrees) {
  std::vector<glm::dvec3> grid;
  const int bands = std::max(1, static_cast<int>(std::lround(180.0 / spacing_degrees)));
  for (int i = 0; i < bands; ++i) {
    const double lat = -90.0 + (i + 0.5) * 180.0 / bands;
    const long count = std::max(1L, std::lround(360.0 * std::cos(glm::radians(lat)) / spacing_degrees));
    for (long k = 0; k < count; ++k) {
      grid.push_back(
          to_unit({-180.0 + (static_cast<double>(k) + 0.5) * 360.0 / static_cast<double>(count), lat}));
    }
  }
  return grid;
}

// Builds the triangle list from the marked triangulation.
class SlabWriter {
 public:
  SlabWriter(const TangentPlane& plane, const SlabOptions& options, SlabMesh& mesh)
      : plane_(plane), options_(options), mesh_(mesh) {
    centre_lon_ = to_lon_lat(plane.centre()).lon;
  }

  // Numbers the triangulation's vertices and keeps their directions.
  void index_vertices(Cdt& cdt) {
    for (auto v = cdt.finite_vertices_begin(); v != cdt.finite_vertices_end(); ++v) {
      v->info() = static_cast<int>(directions_.size());
      const glm::dvec3 d = plane_.unproject({v->point().x(), v->point().y()});
      directions_.push_back(d);
      places_.push_back(to_lon_lat(d));
    }
  }

  // Top and bottom triangles of one land face, corners anticlockwise seen from outside.
  void add_surfaces(FaceHandle face, int face_number) {
    const std::array<int, 3> corners = {face->vertex(0)->info(), face->vertex(1)->info(),
                                        face->vertex(2)->info()};
    const std::array<double, 3> u = continuous_u(corners);
    std::array<std::uint32_t, 3> top{};
    std::array<std::uint32_t, 3> bottom{};
    for (int k = 0; k < 3; ++k) {
      const int c = corners[static_cast<std::size_t>(k)];
      const double uk = u[static_cast<std::size_t>(k)];
      // A pole corner takes its u from the other two, so it gets a vertex of its own in each triangle.
      const long key = is_pole(c) ? 1000000L + face_number : std::lround((uk - canonical_u(c)));
      top[static_cast<std::size_t>(k)] = surface_vertex(top_vertices_, c, key, uk, true);
      bottom[static_cast<std::size_t>(k)] = surface_vertex(bottom_vertices_, c, key, uk, false);
    }
    top_indices_.insert(top_indices_.end(), top.begin(), top.end());
    bottom_indices_.insert(bottom_indices_.end(), {bottom[0], bottom[2], bottom[1]});
  }

  // The wall under the coastline edge a → b, land on its left; made by finish().
  void add_wall(int a, int b) {
    const glm::dvec3& da = directions_[static_cast<std::size_t>(a)];
    const glm::dvec3& db = directions_[static_cast<std::size_t>(b)];
    walls_.push_back({a, b, glm::normalize(glm::cross(db - da, glm::normalize(da + db)))});
  }

  // Joins the top, bottom and wall triangles into the mesh's one index list, the walls last.
  void finish() {
    mesh_.first_wall_vertex = mesh_.positions.size();
    mesh_.first_wall_index = top_indices_.size() + bottom_indices_.size();
    write_walls();
    mesh_.indices = std::move(top_indices_);
    mesh_.indices.insert(mesh_.indices.end(), bottom_indices_.begin(), bottom_indices_.end());
    mesh_.indices.insert(mesh_.indices.end(), wall_indices_.begin(), wall_indices_.end());
  }

 private:
  // A coastline edge, from → to with the land on its left, and the way out to sea across it.
  struct Wall {
    int from = 0;
    int to = 0;
    glm::dvec3 outward{0.0};
  };

  // True for a vertex at either pole, where longitude means nothing.
  bool is_pole(int c) const { return std::abs(places_[static_cast<std::size_t>(c)].lat) > 89.9999; }

  // u of a vertex with its longitude taken within 180° of the body's centre, so the body's
  // own texture runs on across the 180° meridian (u past 1 or below 0 wraps in the image).
  double canonical_u(int c) const {
    return (centre_lon_ + wrap_degrees(places_[static_cast<std::size_t>(c)].lon - centre_lon_) + 180.0) /
           360.0;
  }

  // u of the three corners of a triangle with no jump between them.
  std::array<double, 3> continuous_u(const std::array<int, 3>& corners) const {
    std::array<double, 3> u{};
    int reference = -1;
    for (std::size_t k = 0; k < 3; ++k) {
      if (!is_pole(corners[k])) {
        reference = static_cast<int>(k);
        break;
      }
    }
    if (reference < 0) {
      return {0.5, 0.5, 0.5};
    }
    const int ref_corner = corners[static_cast<std::size_t>(reference)];
    const double ref_u = canonical_u(ref_corner);
    const double ref_lon = places_[static_cast<std::size_t>(ref_corner)].lon;
    double sum = 0.0;
    int counted = 0;
    for (std::size_t k = 0; k < 3; ++k) {
      if (is_pole(corners[k])) {
        continue;
      }
      u[k] = ref_u + wrap_degrees(places_[static_cast<std::size_t>(corners[k])].lon - ref_lon) / 360.0;
      sum += u[k];
      ++counted;
    }
    for (std::size_t k = 0; k < 3; ++k) {
      if (is_pole(corners[k])) {
        u[k] = sum / counted;
      }
    }
    return u;
  }

  // Adds a vertex to the mesh arrays.
  std::uint32_t push_vertex(const glm::dvec3& position, const glm::dvec3& normal, double u, double v) {
    const auto index = static_cast<std::uint32_t>(mesh_.positions.size());
    mesh_.positions.emplace_back(position - mesh_.origin);
    mesh_.normals.emplace_back(normal);
    mesh_.uvs.emplace_back(static_cast<float>(u), static_cast<float>(v));
    return index;
  }

  // The top or bottom vertex of triangulation vertex c with the given u, made once per key.
  std::uint32_t surface_vertex(std::map<std::pair<int, long>, std::uint32_t>& made, int c, long key, double u,
                               bool top) {
    const auto found = made.find({c, key});
    if (found != made.end()) {
      return found->second;
    }
    const glm::dvec3& d = directions_[static_cast<std::size_t>(c)];
    const double radius = top ? options_.top_radius : options_.bottom_radius;
    const double v = earth_uv(0.0, places_[static_cast<std::size_t>(c)].lat).y;
    const std::uint32_t index = push_vertex(radius * d, top ? d : -d, u, v);
    made.emplace(std::make_pair(c, key), index);
    return index;
  }

  // The walls' quads. Where the coast bends gently the two walls at a corner share a
  // normal, so the cliff shades smoothly round the bend; a sharp cape keeps its edge.
  void write_walls() {
    std::map<int, std::vector<std::size_t>> starting;
    std::map<int, std::vector<std::size_t>> ending;
    for (std::size_t w = 0; w < walls_.size(); ++w) {
      starting[walls_[w].from].push_back(w);
      ending[walls_[w].to].push_back(w);
    }
    // The one wall that continues the coast through c on the other side, if the coast
    // passes c once.
    const auto other_wall = [&](int c, const std::map<int, std::vector<std::size_t>>& side) -> const Wall* {
      const auto in = ending.find(c);
      const auto out = starting.find(c);
      if (in == ending.end() || out == starting.end() || in->second.size() != 1 || out->second.size() != 1) {
        return nullptr;
      }
      return &walls_[side.at(c).front()];
    };
    for (const Wall& wall : walls_) {
      const double ua = canonical_u(wall.from);
      const double ub = ua + wrap_degrees(places_[static_cast<std::size_t>(wall.to)].lon -
                                          places_[static_cast<std::size_t>(wall.from)].lon) /
                                 360.0;
      const glm::dvec3 na = corner_normal(wall, other_wall(wall.from, ending), wall.from);
      const glm::dvec3 nb = corner_normal(wall, other_wall(wall.to, starting), wall.to);
      const std::uint32_t a_top = wall_vertex(wall.from, options_.top_radius, na, ua, true);
      const std::uint32_t a_bottom = wall_vertex(wall.from, options_.bottom_radius, na, ua, false);
      const std::uint32_t b_top = wall_vertex(wall.to, options_.top_radius, nb, ub, true);
      const std::uint32_t b_bottom = wall_vertex(wall.to, options_.bottom_radius, nb, ub, false);
      wall_indices_.insert(wall_indices_.end(), {a_top, a_bottom, b_bottom, a_top, b_bottom, b_top});
    }
  }

  // The wall's normal at its corner c: shared with the next wall round a gentle bend,
  // always across the radius there.
  glm::dvec3 corner_normal(const Wall& wall, const Wall* next, int c) const {
    if (next == nullptr || glm::dot(wall.outward, next->outward) < kSmoothBendCosine) {
      return wall.outward;
    }
    const glm::dvec3& d = directions_[static_cast<std::size_t>(c)];
    const glm::dvec3 sum = wall.outward + next->outward;
    return glm::normalize(sum - glm::dot(sum, d) * d);
  }

  // A wall corner: its own vertex, facing out to sea, in the rock's colour.
  std::uint32_t wall_vertex(int c, double radius, const glm::dvec3& normal, double u, bool top) {
    const glm::dvec3& d = directions_[static_cast<std::size_t>(c)];
    mesh_.wall_colors.push_back(coast_rock_color(d, top));
    return push_vertex(radius * d, normal, u, earth_uv(0.0, places_[static_cast<std::size_t>(c)].lat).y);
  }

  const TangentPlane& plane_;
  const SlabOptions& options_;
  SlabMesh& mesh_;
  double centre_lon_ = 0.0;
  std::vector<glm::dvec3> directions_;
  std::vector<LonLat> places_;
  std::map<std::pair<int, long>, std::uint32_t> top_vertices_;
  std::map<std::pair<int, long>, std::uint32_t> bottom_vertices_;
  std::vector<std::uint32_t> top_indices_;
  std::vector<std::uint32_t> bottom_indices_;
  std::vector<std::uint32_t> wall_indices_;
  std::vector<Wall> walls_;
};

// Inserts every ring as a closed chain of constraints.
void insert_coasts(Cdt& cdt, const TangentPlane& plane, const std::vector<SphereRing>& coasts) {
  FaceHandle hint;
  for (const SphereRing& ring : coasts) {
    std::vector<Cdt::Vertex_handle> chain;
    for (const glm::dvec3& p : ring) {
      const glm::dvec2 q = plane.project(p);
      const Cdt::Vertex_handle v = cdt.insert(Point(q.x, q.y), hint);
      hint = v->face();
      chain.push_back(v);
    }
    for (std::size_t i = 0; i < chain.size(); ++i) {
      const Cdt::Vertex_handle a = chain[i];
      const Cdt::Vertex_handle b = chain[(i + 1) % chain.size()];
      if (a != b) {
        cdt.insert_constraint(a, b);
      }
    }
    // Constraints remake faces, so the old hint may be gone.
    hint = chain.empty() ? FaceHandle() : chain.back()->face();
  }
}

// True when p keeps its distance from every coast edge.
bool clear_of_coasts(const glm::dvec3& p, const std::vector<SphereRing>& coasts, double clearance) {
  for (const SphereRing& ring : coasts) {
    for (std::size_t i = 0; i < ring.size(); ++i) {
      if (distance_to_arc(p, ring[i], ring[(i + 1) % ring.size()]) < clearance) {
        return false;
      }
    }
  }
  return true;
}

// Grid points (and a pole the land covers) that lie on land clear of the coasts.
std::vector<glm::dvec3> interior_points(const Cdt& cdt, const TangentPlane& plane, const Body& body,
                                        const std::vector<SphereRing>& coasts, double spacing) {
  double reach = 0.0;
  for (const SphereRing& ring : coasts) {
    for (const glm::dvec3& p : ring) {
      reach = std::max(reach, angle_between(plane.centre(), p));
    }
  }
  std::vector<glm::dvec3> candidates = sphere_grid(glm::degrees(spacing));
  // A pole inside the land becomes a vertex, so no triangle wraps around it.
  for (const glm::dvec3 pole : {glm::dvec3(0.0, 1.0, 0.0), glm::dvec3(0.0, -1.0, 0.0)}) {
    for (const SpherePolygon& polygon : body.polygons) {
      if (polygon_contains(polygon, pole)) {
        candidates.push_back(pole);
      }
    }
  }
  std::vector<glm::dvec3> kept;
  FaceHandle hint;
  for (const glm::dvec3& p : candidates) {
    if (!plane.covers(p) || angle_between(plane.centre(), p) > reach) {
      continue;
    }
    const glm::dvec2 q = plane.project(p);
    hint = cdt.locate(Point(q.x, q.y), hint);
    if (is_land(cdt, hint) && clear_of_coasts(p, coasts, kCoastClearance * spacing)) {
      kept.push_back(p);
    }
  }
  return kept;
}

}  // namespace

glm::dvec2 earth_uv(double lon_degrees, double lat_degrees) {
  return {(lon_degrees + 180.0) / 360.0, (90.0 - lat_degrees) / 180.0};
}

std::optional<SlabMesh> build_slab_mesh(const Body& body, const SlabOptions& options) {
  if (body.polygons.empty()) {
    engine::log_error("tools", "body ", body.name, ": no land to triangulate");
    return std::nullopt;
  }
  const glm::dvec3 centroid = body_centroid(body);
  const TangentPlane plane(centroid);
  const double spacing = glm::radians(options.spacing_degrees);
  std::vector<SphereRing> coasts;
  for (const SpherePolygon& polygon : body.polygons) {
    coasts.push_back(densify(polygon.outer, spacing));
    for (const SphereRing& hole : polygon.holes) {
      coasts.push_back(densify(hole, spacing));
    }
  }
  for (const SphereRing& ring : coasts) {
    for (const glm::dvec3& p : ring) {
      if (!plane.covers(p)) {
        engine::log_error("tools", "body ", body.name,
                          ": land reaches too far from its centroid to triangulate");
        return std::nullopt;
      }
    }
  }

  Cdt cdt;
  insert_coasts(cdt, plane, coasts);
  mark_land(cdt);
  FaceHandle hint;
  for (const glm::dvec3& p : interior_points(cdt, plane, body, coasts, spacing)) {
    const glm::dvec2 q = plane.project(p);
    hint = cdt.insert(Point(q.x, q.y), hint)->face();
  }
  mark_land(cdt);

  SlabMesh mesh;
  mesh.name = body.name;
  mesh.origin = options.bottom_radius * centroid;
  SlabWriter writer(plane, options, mesh);
  writer.index_vertices(cdt);
  int face_number = 0;
  for (auto face = cdt.finite_faces_begin(); face != cdt.finite_faces_end(); ++face) {
    if (face->info().land()) {
      writer.add_surfaces(face, face_number++);
    }
  }
  for (auto face = cdt.finite_faces_begin(); face != cdt.finite_faces_end(); ++face) {
    if (!face->info().land()) {
      continue;
    }
    for (int i = 0; i < 3; ++i) {
      if (!is_land(cdt, face->neighbor(i))) {
        writer.add_wall(face->vertex(Cdt::ccw(i))->info(), face->vertex(Cdt::cw(i))->info());
      }
    }
  }
  writer.finish();
  if (mesh.indices.empty()) {
    engine::log_error("tools", "body ", body.name, ": triangulation left no land");
    return std::nullopt;
  }
  return mesh;
}

}  // namespace drift::tools

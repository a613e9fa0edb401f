// Cutting, claiming and simplifying the land. Needs glm and the engine's log.
#include "tools/geo/bodies.h"

#include <algorithm>
#include <map>
#include <string_view>

#include <glm/geometric.hpp>

#include "engine/core/log.h"
#include "tools/geo/body_regions.h"
#include "tools/geo/cut.h"
#include "tools/geo/planar_check.h"
#include "tools/geo/simplify.h"
#include "tools/geo/sphere.h"
#include "tools/geo/tangent_plane.h"

namespace drift::tools {

namespace {

// The rings of a set of polygons in order, outer ring before its holes.
std::vector<const SphereRing*> rings_of(const std::vector<SpherePolygon>& polygons) {
  // The pointers refer into the given polygons, so they hold only while those vectors are not
  // resized. simplify_body relies on this order when it writes the rings back.
  std::vector<const SphereRing*> rings;
  for (const SpherePolygon& polygon : polygons) {
    rings.push_back(&polygon.outer);
    for (const SphereRing& hole : polygon.holes) {
      rings.push_back(&hole);
    }
  }
  return rings;
}

// Marks every point kept; true when that changed anything.
bool keep_whole(std::vector<bool>& keep) {
  // Read before the assign below overwrites the flags. A ring that is already whole gives false,
  // which tells the caller that nothing was left to restore.
  const bool changed = std::find(keep.begin(), keep.end(), false) != keep.end();
  keep.assign(keep.size(), true);
  return changed;
}

// Index of the ring's dropped point nearest to q, if any point is dropped.
std::optional<std::size_t> nearest_dropped(const PlanarRing& ring, const std::vector<bool>& keep,
                                           const glm::dvec2& q) {
  std::optional<std::size_t> nearest;
  for (std::size_t i = 0; i < ring.size(); ++i) {
    if (!keep[i] && (!nearest || glm::distance(ring[i], q) < glm::distance(ring[*nearest], q))) {
      nearest = i;
    }
  }
  return nearest;
}

// Simplifies every ring, then puts back source points on the edges that
// cross another (the one farthest from each such edge) until the body is a
// valid set of polygons again.
bool simplify_body(Body& body, double tolerance, const std::vector<glm::dvec3>& pins) {
  // Crossings are looked for on this flat projection, but the points written back at the end are
  // the untouched source points on the sphere.
  const TangentPlane plane(body_centroid(body));
  const std::vector<const SphereRing*> rings = rings_of(body.polygons);
  std::vector<PlanarRing> original;
  std::vector<std::vector<bool>> keep;
  for (const SphereRing* ring : rings) {
    for (const glm::dvec3& p : *ring) {
      if (!plane.covers(p)) {
        engine::log_error("tools", "body ", body.name, ": land reaches too far from its centroid");
        return false;
      }
    }
    original.push_back(plane.project_ring(*ring));
    // rings, original and keep share one ring index, and keep[r][i] stands for source point i of
    // ring r.
    keep.emplace_back(ring->size(), false);
    for (const std::size_t i : simplify_ring_indices(*ring, tolerance, pins)) {
      keep.back()[i] = true;
    }
  }
  std::vector<std::vector<std::size_t>> kept(rings.size());
  // Flags only ever turn from false to true, so the passes run out, provided farthest_between
  // returns points that are not kept yet.
  for (;;) {
    std::vector<PlanarRing> drawn(rings.size());
    for (std::size_t r = 0; r < rings.size(); ++r) {
      kept[r].clear();
      for (std::size_t i = 0; i < keep[r].size(); ++i) {
        if (keep[r][i]) {
          kept[r].push_back(i);
          drawn[r].push_back(original[r][i]);
        }
      }
    }
    const PlanarProblems problems = find_planar_problems(drawn, original);
    if (!problems.any()) {
      break;
    }
    bool refined = false;
    for (const auto& [r, k] : problems.crossing_edges) {
      // k counts kept points, so kept[r] turns it back into a source index. The modulo closes the
      // ring: with 5 kept points, edge 4 runs from kept[r][4] to kept[r][0].
      const std::optional<std::size_t> split =
          farthest_between(*rings[r], kept[r][k], kept[r][(k + 1) % kept[r].size()]);
      if (split) {
        keep[r][*split] = true;
        refined = true;
      }
    }
    for (const std::size_t r : problems.degenerate) {
      // The call stands left of the || so that it runs even when refined is already true; swapped,
      // later rings would be skipped.
      refined = keep_whole(keep[r]) || refined;
    }
    // The smaller ring is kept whole; when it was swallowed by the larger,
    // the larger takes back its source point nearest to the smaller.
    for (const auto& [r, s] : problems.misplaced) {
      // Sizes are those of the source rings. With r of 300 points and s of 12, only s is restored;
      // with r of 12 and s of 300, r is restored and s also regains one point. Equal sizes take
      // the second path.
      if (rings[r]->size() > rings[s]->size()) {
        refined = keep_whole(keep[s]) || refined;
        continue;
      }
      refined = keep_whole(keep[r]) || refined;
      const std::optional<std::size_t> nearest = nearest_dropped(original[s], keep[s], original[r].front());
      if (nearest) {
        keep[s][*nearest] = true;
        refined = true;
      }
    }
    // Problems remain but no point could be added, so the body is accepted with its last kept
    // points and the function still returns true.
    if (!refined) {
      engine::log_warning("tools", "body ", body.name, ": its coastline crosses itself in the source");
      break;
    }
  }
  // Built apart first, because rings points into the very polygons that are overwritten below.
  std::vector<SphereRing> simplified(rings.size());
  for (std::size_t r = 0; r < rings.size(); ++r) {
    for (const std::size_t i : kept[r]) {
      simplified[r].push_back((*rings[r])[i]);
    }
  }
  // Follows the order of rings_of: a first polygon with two holes takes rings 0, 1 and 2, and the
  // next outer ring is 3.
  std::size_t r = 0;
  for (SpherePolygon& polygon : body.polygons) {
    polygon.outer = std::move(simplified[r++]);
    for (SphereRing& hole : polygon.holes) {
      hole = std::move(simplified[r++]);
    }
  }
  return true;
}

}  // namespace

double body_area_km2(const Body& body) {
  double area = 0.0;
  for (const SpherePolygon& polygon : body.polygons) {
    area += polygon_area(polygon);
  }
  // Areas are summed on the unit sphere, so a hemisphere, 2π, comes to about 255 million km².
  return area * kEarthRadiusKm * kEarthRadiusKm;
}

glm::dvec3 body_centroid(const Body& body) {
  glm::dvec3 moment{0.0};
  for (const SpherePolygon& polygon : body.polygons) {
    moment += polygon_moment(polygon);
  }
  // The body needs land: with no polygons the moment is zero and has no direction. assign_bodies
  // turns such bodies away beforehand.
  return glm::normalize(moment);
}

int body_vertex_count(const Body& body) {
  std::size_t count = 0;
  for (const SphereRing* ring : rings_of(body.polygons)) {
    count += ring->size();
  }
  return static_cast<int>(count);
}

std::optional<std::vector<Body>> assign_bodies(const std::vector<LonLatPolygon>& land,
                                               const GeographyOptions& options,
                                               std::vector<glm::dvec3>* cut_ends) {
  std::vector<SpherePolygon> pieces;
  for (const LonLatPolygon& polygon : land) {
    SpherePolygon piece = to_sphere_polygon(polygon);
    if (!piece.outer.empty()) {
      pieces.push_back(std::move(piece));
    }
  }
  // Cutting comes before claiming, since a piece goes whole to a single body by its centroid.
  for (const NamedCut& cut : isthmus_cuts()) {
    const std::optional<std::array<glm::dvec3, 2>> ends = apply_cut(pieces, cut.line, cut.name);
    if (!ends) {
      return std::nullopt;
    }
    if (cut_ends != nullptr) {
      cut_ends->insert(cut_ends->end(), ends->begin(), ends->end());
    }
  }
  // Brought to unit-sphere area to match polygon_area: 2500 km² becomes about 0.0000616. A piece
  // of exactly this size stays.
  const double min_area = options.min_piece_km2 / (kEarthRadiusKm * kEarthRadiusKm);
  std::map<std::string_view, std::vector<SpherePolygon>> claimed;
  for (SpherePolygon& piece : pieces) {
    if (polygon_area(piece) < min_area) {
      continue;
    }
    const std::string_view body = region_body(to_lon_lat(polygon_moment(piece)));
    if (!body.empty()) {
      claimed[body].push_back(std::move(piece));
    }
  }
  std::vector<Body> bodies;
  const auto add = [&](std::string_view name, bool continent) {
    // Names must match the region table letter for letter, or the lookup makes an empty entry. The
    // move empties the entry, so each name can be added only once.
    Body body{std::string(name), continent, std::move(claimed[name])};
    if (body.polygons.empty()) {
      engine::log_warning("tools", "body ", name, ": no land claimed");
    }
    bodies.push_back(std::move(body));
  };
  for (const std::string_view name : kContinentNames) {
    add(name, true);
  }
  for (const std::string_view name : kIslandNames) {
    add(name, false);
  }
  // Checked after all bodies are added, so that every one without land is logged before giving up.
  for (const Body& body : bodies) {
    if (body.polygons.empty()) {
      return std::nullopt;
    }
  }
  return bodies;
}

std::optional<std::vector<Body>> build_bodies(const std::vector<LonLatPolygon>& land,
                                              const GeographyOptions& options) {
  std::vector<glm::dvec3> pins;
  std::optional<std::vector<Body>> bodies = assign_bodies(land, options, &pins);
  if (!bodies) {
    return std::nullopt;
  }
  for (Body& body : *bodies) {
    // Dividing by the radius gives a length on the unit sphere: 25 km is about 0.0039, 8 km about
    // 0.0013.
    const double tolerance_km = body.continent ? options.continent_tolerance_km : options.island_tolerance_km;
    if (!simplify_body(body, tolerance_km / kEarthRadiusKm, pins)) {
      return std::nullopt;
    }
  }
  return bodies;
}

}  // namespace drift::tools

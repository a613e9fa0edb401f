// Placing the sites, grouping the cut pieces into fragments and naming them.
// Needs glm, the engine's randomness and log, and the Voronoi cut.
#include "tools/broken/partition.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <numbers>
#include <string>
#include <utility>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "tools/broken/voronoi_cut.h"
#include "tools/geo/planar_check.h"
#include "tools/geo/sphere.h"
#include "tools/geo/tangent_plane.h"

namespace drift::tools {

namespace {

constexpr double kKm2PerSteradian = kEarthRadiusKm * kEarthRadiusKm;

// Points of an even grid on the sphere that lie on the land, about `wanted` of them.
std::vector<glm::dvec3> land_samples(const SpherePolygon& land, const TangentPlane& plane, int wanted) {
  const double spacing = std::sqrt(polygon_area(land) / std::max(1, wanted));
  const glm::dvec3& centre = plane.centre();
  double reach_cosine = 1.0;
  for (const glm::dvec3& p : land.outer) {
    reach_cosine = std::min(reach_cosine, glm::dot(centre, p));
  }
  const double reach = std::acos(std::clamp(reach_cosine, -1.0, 1.0));
  // Gnomonic projection keeps what lies inside a ring.
  const PlanarRing outer = plane.project_ring(land.outer);
  std::vector<PlanarRing> lakes;
  for (const SphereRing& hole : land.holes) {
    lakes.push_back(plane.project_ring(hole));
  }
  const auto on_land = [&](const glm::dvec3& p) {
    const glm::dvec2 q = plane.project(p);
    return planar_ring_contains(outer, q) &&
           std::none_of(lakes.begin(), lakes.end(),
                        [&](const PlanarRing& lake) { return planar_ring_contains(lake, q); });
  };
  const double centre_lat = glm::radians(to_lon_lat(centre).lat);
  const int bands = std::max(1, static_cast<int>(std::lround(std::numbers::pi / spacing)));
  std::vector<glm::dvec3> samples;
  for (int i = 0; i < bands; ++i) {
    const double lat = -std::numbers::pi / 2 + (i + 0.5) * std::numbers::pi / bands;
    if (std::abs(lat - centre_lat) > reach + spacing) {
      continue;
    }
    const long count = std::max(1L, std::lround(2 * std::numbers::pi * std::cos(lat) / spacing));
    for (long k = 0; k < count; ++k) {
      const double lon = -180.0 + (static_cast<double>(k) + 0.5) * 360.0 / static_cast<double>(count);
      const glm::dvec3 p = to_unit({lon, glm::degrees(lat)});
      if (glm::dot(centre, p) >= reach_cosine && on_land(p)) {
        samples.push_back(p);
      }
    }
  }
  return samples;
}

// The index of the site nearest to p (the first on a tie).
std::size_t nearest_site(const std::vector<glm::dvec3>& sites, const glm::dvec3& p) {
  std::size_t best = 0;
  for (std::size_t i = 1; i < sites.size(); ++i) {
    if (glm::dot(sites[i], p) > glm::dot(sites[best], p)) {
      best = i;
    }
  }
  return best;
}

// Farthest-point sampling from a random first sample: each next site is the sample farthest from all so far.
std::vector<glm::dvec3> spread_sites(const std::vector<glm::dvec3>& samples, int count,
                                     engine::Random& random) {
  std::vector<glm::dvec3> sites;
  sites.push_back(samples[static_cast<std::size_t>(
      random.randi_range(0, static_cast<std::int64_t>(samples.size()) - 1))]);
  std::vector<double> closeness(samples.size(), -2.0);  // cosine to the nearest site so far
  while (static_cast<int>(sites.size()) < count) {
    std::size_t farthest = 0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
      closeness[i] = std::max(closeness[i], glm::dot(samples[i], sites.back()));
      if (closeness[i] < closeness[farthest]) {
        farthest = i;
      }
    }
    sites.push_back(samples[farthest]);
  }
  return sites;
}

// Lloyd's rounds: each site moves to the middle of the samples nearest to it.
void relax_sites(std::vector<glm::dvec3>& sites, const std::vector<glm::dvec3>& samples, int rounds) {
  for (int round = 0; round < rounds; ++round) {
    std::vector<glm::dvec3> sums(sites.size(), glm::dvec3(0.0));
    for (const glm::dvec3& p : samples) {
      sums[nearest_site(sites, p)] += p;
    }
    for (std::size_t i = 0; i < sites.size(); ++i) {
      if (glm::length(sums[i]) > 0.0) {
        sites[i] = glm::normalize(sums[i]);
      }
    }
  }
}

// The cosine of the least angle between a corner of one ring and a corner of the other:
// the larger, the nearer the rings.
double ring_nearness(const SphereRing& a, const SphereRing& b) {
  double nearness = -2.0;
  for (const glm::dvec3& p : a) {
    for (const glm::dvec3& q : b) {
      nearness = std::max(nearness, glm::dot(p, q));
    }
  }
  return nearness;
}

// The fragment whose pieces come nearest to the ring, among pieces already given one.
int nearest_fragment(const VoronoiCut& cut, const std::vector<int>& fragment, const SphereRing& ring,
                     int except) {
  int best = -1;
  double best_nearness = -3.0;
  for (std::size_t p = 0; p < fragment.size(); ++p) {
    if (fragment[p] < 0 || fragment[p] == except) {
      continue;
    }
    const double nearness = ring_nearness(ring, cut.piece_polygon(p).outer);
    if (nearness > best_nearness) {
      best_nearness = nearness;
      best = fragment[p];
    }
  }
  return best;
}

// Boundary length that each other fragment shares with the pieces selected by `mine`.
template <typename Mine>
std::map<int, double> shared_boundary(const VoronoiCut& cut, const std::vector<int>& fragment, Mine mine) {
  std::map<int, double> shared;
  for (const auto& [pair, length] : cut.touching()) {
    const bool first = mine(pair.first);
    const bool second = mine(pair.second);
    if (first == second) {
      continue;
    }
    const int other = fragment[first ? pair.second : pair.first];
    if (other >= 0) {
      shared[other] += length;
    }
  }
  return shared;
}

// The key of the largest value (the lowest key on a tie); −1 for an empty map.
int most_shared(const std::map<int, double>& shared) {
  int best = -1;
  double most = 0.0;
  for (const auto& [key, length] : shared) {
    if (length > most) {
      most = length;
      best = key;
    }
  }
  return best;
}

// The fragment of every piece: each cell's largest piece starts one, and every other piece of a
// cell (cut off from it by the neighbouring cells) joins the fragment it shares most boundary with.
std::vector<int> assign_pieces(const VoronoiCut& cut) {
  const std::size_t count = cut.piece_count();
  std::vector<int> fragment(count, -1);
  std::map<int, std::size_t> largest;
  for (std::size_t p = 0; p < count; ++p) {
    const auto [entry, fresh] = largest.try_emplace(cut.piece_cell(p), p);
    if (!fresh && cut.piece_area(p) > cut.piece_area(entry->second)) {
      entry->second = p;
    }
  }
  int next = 0;
  for (const auto& [cell, piece] : largest) {
    fragment[piece] = next++;
  }
  for (bool changed = true; changed;) {
    changed = false;
    for (std::size_t p = 0; p < count; ++p) {
      if (fragment[p] >= 0) {
        continue;
      }
      const int best = most_shared(shared_boundary(cut, fragment, [p](std::size_t q) { return q == p; }));
      if (best >= 0) {
        fragment[p] = best;
        changed = true;
      }
    }
  }
  // A piece that touches no fragment at all goes to the nearest.
  for (std::size_t p = 0; p < count; ++p) {
    if (fragment[p] < 0) {
      fragment[p] = nearest_fragment(cut, fragment, cut.piece_polygon(p).outer, -1);
    }
  }
  return fragment;
}

// Renumbers the fragments 0, 1, … in the order of their present numbers.
void compact(std::vector<int>& fragment) {
  std::map<int, int> numbers;
  for (int f : fragment) {
    numbers.emplace(f, 0);
  }
  int next = 0;
  for (auto& [old, number] : numbers) {
    number = next++;
  }
  for (int& f : fragment) {
    f = numbers.at(f);
  }
}

// Merges the smallest fragment into the neighbour it shares most boundary with, while it is below the
// minimum.
void merge_small_fragments(const VoronoiCut& cut, std::vector<int>& fragment, double min_area) {
  while (true) {
    std::map<int, double> areas;
    for (std::size_t p = 0; p < fragment.size(); ++p) {
      areas[fragment[p]] += cut.piece_area(p);
    }
    if (areas.size() <= 1) {
      return;
    }
    int smallest = areas.begin()->first;
    for (const auto& [f, area] : areas) {
      if (area < areas.at(smallest)) {
        smallest = f;
      }
    }
    if (areas.at(smallest) >= min_area) {
      return;
    }
    int target =
        most_shared(shared_boundary(cut, fragment, [&](std::size_t q) { return fragment[q] == smallest; }));
    if (target < 0) {
      for (std::size_t p = 0; p < fragment.size() && target < 0; ++p) {
        if (fragment[p] == smallest) {
          target = nearest_fragment(cut, fragment, cut.piece_polygon(p).outer, smallest);
        }
      }
    }
    for (int& f : fragment) {
      if (f == smallest) {
        f = target;
      }
    }
    compact(fragment);
  }
}

// The first hole of the joined polygon that is not a lake of the land: another fragment lies in it.
const SphereRing* enclosing_hole(const SpherePolygon& joined, const SpherePolygon& land) {
  for (const SphereRing& hole : joined.holes) {
    const double area = std::abs(ring_signed_area(hole));
    const bool lake = std::any_of(land.holes.begin(), land.holes.end(), [&](const SphereRing& lake_ring) {
      return std::abs(std::abs(ring_signed_area(lake_ring)) - area) <= 1e-9 * area;
    });
    if (!lake) {
      return &hole;
    }
  }
  return nullptr;
}

// One site layout's fragments (mainland polygons only). A fragment enclosed by another could never
// be put back once that one is in place, so it joins the one around it. Nothing when a fragment
// does not come out as one connected polygon.
std::optional<std::vector<Body>> group_fragments(const VoronoiCut& cut, const SpherePolygon& mainland,
                                                 const std::vector<glm::dvec3>& samples, double min_area) {
  std::vector<int> fragment = assign_pieces(cut);
  merge_small_fragments(cut, fragment, min_area);
  while (true) {
    const int count = 1 + *std::max_element(fragment.begin(), fragment.end());
    std::vector<SpherePolygon> joined;
    for (int f = 0; f < count; ++f) {
      std::vector<std::size_t> pieces;
      for (std::size_t p = 0; p < fragment.size(); ++p) {
        if (fragment[p] == f) {
          pieces.push_back(p);
        }
      }
      std::vector<SpherePolygon> parts = cut.join(pieces);
      if (parts.size() != 1) {
        return std::nullopt;
      }
      joined.push_back(std::move(parts.front()));
    }
    int around = -1;
    const SphereRing* hole = nullptr;
    for (int f = 0; f < count && !hole; ++f) {
      hole = enclosing_hole(joined[static_cast<std::size_t>(f)], mainland);
      around = f;
    }
    if (!hole) {
      std::vector<Body> bodies(joined.size());
      for (std::size_t f = 0; f < joined.size(); ++f) {
        bodies[f].polygons.push_back(std::move(joined[f]));
      }
      return bodies;
    }
    // A land sample inside a fragment tells whether that fragment lies in the hole.
    bool merged = false;
    for (int g = 0; g < count; ++g) {
      const SpherePolygon& polygon = joined[static_cast<std::size_t>(g)];
      const auto inside = std::find_if(samples.begin(), samples.end(),
                                       [&](const glm::dvec3& p) { return polygon_contains(polygon, p); });
      if (g != around && inside != samples.end() && ring_contains(*hole, *inside)) {
        std::replace(fragment.begin(), fragment.end(), g, around);
        merged = true;
      }
    }
    if (!merged) {
      return std::nullopt;
    }
    compact(fragment);
  }
}

// Gives each separate island whole to the fragment whose mainland polygon comes nearest.
void add_islands(std::vector<Body>& fragments, const std::vector<const SpherePolygon*>& islands) {
  for (const SpherePolygon* island : islands) {
    std::size_t best = 0;
    double best_nearness = -3.0;
    for (std::size_t f = 0; f < fragments.size(); ++f) {
      const double nearness = ring_nearness(island->outer, fragments[f].polygons.front().outer);
      if (nearness > best_nearness) {
        best_nearness = nearness;
        best = f;
      }
    }
    fragments[best].polygons.push_back(*island);
  }
}

// Sorts the fragments north to south (west to east on a tie) and names them Sphere001, ….
void name_fragments(std::vector<Body>& fragments) {
  std::vector<std::pair<LonLat, Body>> placed;
  for (Body& body : fragments) {
    placed.emplace_back(to_lon_lat(body_centroid(body)), std::move(body));
  }
  std::stable_sort(placed.begin(), placed.end(), [](const auto& a, const auto& b) {
    return a.first.lat != b.first.lat ? a.first.lat > b.first.lat : a.first.lon < b.first.lon;
  });
  fragments.clear();
  for (auto& [place, body] : placed) {
    char name[32];
    std::snprintf(name, sizeof name, "Sphere%03zu", fragments.size() + 1);
    body.name = name;
    fragments.push_back(std::move(body));
  }
}

}  // namespace

double minimum_fragment_area_km2(double continent_area_km2, const PartitionOptions& options) {
  return std::max(options.min_share * continent_area_km2, options.min_area_km2);
}

std::optional<std::vector<Body>> partition_continent(const Body& continent, int fragments, std::uint64_t seed,
                                                     const PartitionOptions& options) {
  if (fragments < 1) {
    engine::log_error("tools", "continent ", continent.name, ": cannot be broken into ",
                      std::to_string(fragments), " fragments");
    return std::nullopt;
  }
  if (continent.polygons.empty()) {
    engine::log_error("tools", "continent ", continent.name, ": has no land to break");
    return std::nullopt;
  }
  // The mainland is cut; the other polygons are islands kept whole.
  std::size_t main = 0;
  for (std::size_t i = 1; i < continent.polygons.size(); ++i) {
    if (polygon_area(continent.polygons[i]) > polygon_area(continent.polygons[main])) {
      main = i;
    }
  }
  const SpherePolygon& mainland = continent.polygons[main];
  std::vector<const SpherePolygon*> islands;
  for (std::size_t i = 0; i < continent.polygons.size(); ++i) {
    if (i != main) {
      islands.push_back(&continent.polygons[i]);
    }
  }

  const TangentPlane plane(body_centroid(continent));
  for (const SpherePolygon& polygon : continent.polygons) {
    if (!std::all_of(polygon.outer.begin(), polygon.outer.end(),
                     [&](const glm::dvec3& p) { return plane.covers(p); })) {
      engine::log_error("tools", "continent ", continent.name, ": reaches too far from its centroid to cut");
      return std::nullopt;
    }
  }
  const std::vector<glm::dvec3> samples = land_samples(mainland, plane, options.samples);
  if (static_cast<int>(samples.size()) < fragments) {
    engine::log_error("tools", "continent ", continent.name, ": too small for ", std::to_string(fragments),
                      " fragments");
    return std::nullopt;
  }
  const double min_area = minimum_fragment_area_km2(body_area_km2(continent), options) / kKm2PerSteradian;

  engine::Random random(seed);
  std::optional<std::vector<Body>> best;
  for (int attempt = 0; attempt < options.attempts; ++attempt) {
    std::vector<glm::dvec3> sites = spread_sites(samples, fragments, random);
    relax_sites(sites, samples, options.relax_rounds);
    const std::optional<VoronoiCut> cut = VoronoiCut::make(mainland, plane, sites, continent.name);
    if (!cut) {
      return std::nullopt;
    }
    std::optional<std::vector<Body>> grouped = group_fragments(*cut, mainland, samples, min_area);
    if (!grouped) {
      continue;
    }
    const bool complete = static_cast<int>(grouped->size()) == fragments;
    if (complete || !best || grouped->size() > best->size()) {
      best = std::move(grouped);
    }
    if (complete) {
      break;
    }
  }
  if (!best) {
    engine::log_error("tools", "continent ", continent.name, ": no layout gives ", std::to_string(fragments),
                      " connected fragments");
    return std::nullopt;
  }
  add_islands(*best, islands);
  name_fragments(*best);
  return best;
}

}  // namespace drift::tools

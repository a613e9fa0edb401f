// A continent partitioned into fragments for a broken version: sites spread
// over its mainland by farthest-point sampling and relaxed toward the middle
// of their land (Lloyd's rounds), the mainland cut by the sites' spherical
// Voronoi cells, every piece cut off from its cell given to the fragment it
// shares most boundary with, fragments under the minimum area merged into a
// neighbour, a fragment enclosed by another merged into it, and each separate
// island of the continent given whole to the nearest fragment. Needs glm,
// CGAL (through the Voronoi cut) and the geography stage.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "tools/geo/bodies.h"

namespace drift::tools {

struct PartitionOptions {
  // No fragment smaller than this share of its continent, nor than the floor in km².
  double min_share = 0.04;
  double min_area_km2 = 150000.0;
  // Land samples that place the sites, and rounds of relaxing them.
  int samples = 3000;
  int relax_rounds = 5;
  // Site layouts tried, one after another, until one gives the fragments asked for.
  int attempts = 12;
};

// The smallest fragment area allowed for a continent of this area.
double minimum_fragment_area_km2(double continent_area_km2, const PartitionOptions& options = {});

// The fragments as bodies named "Sphere001", "Sphere002", … in order of
// decreasing centroid latitude (west first on a tie). Each holds one
// connected polygon cut from the mainland, followed by the continent's
// separate islands nearest to it; together they cover the continent exactly.
// When no layout reaches the count without a fragment below the minimum, the
// layout with the most fragments is taken. Nothing after one line naming the
// continent when it cannot be cut.
std::optional<std::vector<Body>> partition_continent(const Body& continent, int fragments, std::uint64_t seed,
                                                     const PartitionOptions& options = {});

}  // namespace drift::tools

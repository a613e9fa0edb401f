// The geography stage of the content pipeline: the source land read and
// made into the 22 bodies with their slab meshes, and the table that
// describes them. Needs glm and CGAL.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/geo/bodies.h"
#include "tools/geo/slab_mesh.h"

namespace drift::tools {

// The committed Natural Earth land the pipeline reads.
std::filesystem::path default_land_source();

struct Geography {
  std::vector<Body> bodies;      // in the world's order
  std::vector<SlabMesh> meshes;  // one per body, same order
};

// Reads the TopoJSON land file and builds every body and mesh. Nothing
// after one line naming the file, cut or body that failed.
std::optional<Geography> build_geography(const std::filesystem::path& land_file,
                                         const GeographyOptions& options = {}, const SlabOptions& slab = {});

// The geography of the committed source with the default options, built once per
// process; null (after the stage's own line) when it cannot be built.
const Geography* committed_geography();

// Index of the named body in the world's order, or nothing.
std::optional<std::size_t> find_body(const Geography& geography, std::string_view name);

// One row per body: name, centroid latitude and longitude, area in km²,
// polygons, coastline points and triangles; fixed precision, one line each.
std::vector<std::string> geography_table(const Geography& geography);

}  // namespace drift::tools

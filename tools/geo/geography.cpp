// Running the geography stage and printing what it made. Needs glm, CGAL and the engine's print.
#include "tools/geo/geography.h"

#include <cstdio>

#include "tools/geo/sphere.h"
#include "tools/geo/topojson.h"

namespace drift::tools {

// Turns a land file into bodies and their slab meshes, then finds a body by name or lists them all
// as a text table. Reading, body building and meshing run in that order, and the first failure
// ends the build with no partial result. The same index means the same body in both lists, which
// the table relies on.
std::filesystem::path default_land_source() {
  return std::filesystem::path(DRIFT_TOOLS_SOURCE_DIR) / "land-50m.json";
}

std::optional<Geography> build_geography(const std::filesystem::path& land_file,
                                         const GeographyOptions& options, const SlabOptions& slab) {
  const std::optional<std::vector<LonLatPolygon>> land = read_topojson_file(land_file, "land");
  if (!land) {
    return std::nullopt;
  }
  std::optional<std::vector<Body>> bodies = build_bodies(*land, options);
  if (!bodies) {
    return std::nullopt;
  }
  Geography geography;
  for (const Body& body : *bodies) {
    std::optional<SlabMesh> mesh = build_slab_mesh(body, slab);
    if (!mesh) {
      return std::nullopt;
    }
    geography.meshes.push_back(std::move(*mesh));
  }
  // Moved only now, because the loop above still reads the bodies through references.
  geography.bodies = std::move(*bodies);
  return geography;
}

const Geography* committed_geography() {
  // Built on the first call and then kept. A failed build is kept too, so later calls return null
  // without trying again.
  static const std::optional<Geography> geography = build_geography(default_land_source());
  return geography ? &*geography : nullptr;
}

std::optional<std::size_t> find_body(const Geography& geography, std::string_view name) {
  for (std::size_t i = 0; i < geography.bodies.size(); ++i) {
    if (geography.bodies[i].name == name) {
      return i;
    }
  }
  return std::nullopt;
}

std::vector<std::string> geography_table(const Geography& geography) {
  std::vector<std::string> lines;
  char line[160];
  std::snprintf(line, sizeof line, "%-15s %8s %8s %12s %8s %8s %9s", "body", "lat", "lon", "area_km2",
                "polygons", "points", "triangles");
  lines.emplace_back(line);
  for (std::size_t i = 0; i < geography.bodies.size(); ++i) {
    const Body& body = geography.bodies[i];
    const LonLat centroid = to_lon_lat(body_centroid(body));
    // A long name pushes its row wider, and snprintf cuts the row at 159 characters. The triangle
    // count covers top, bottom and walls.
    std::snprintf(line, sizeof line, "%-15s %8.2f %8.2f %12.0f %8zu %8d %9zu", body.name.c_str(),
                  centroid.lat, centroid.lon, body_area_km2(body), body.polygons.size(),
                  body_vertex_count(body), geography.meshes[i].indices.size() / 3);
    lines.emplace_back(line);
  }
  return lines;
}

}  // namespace drift::tools

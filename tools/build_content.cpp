// The content pipeline's stages in order, and one broken scene through the
// stages that make it. Needs the engine's print.
#include "tools/build_content.h"

#include <cassert>
#include <cstdio>
#include <map>
#include <optional>
#include <string>

#include "engine/core/print.h"
#include "tools/broken/broken_scenes.h"
#include "tools/generator/run_generator.h"
#include "tools/geo/geography.h"
#include "tools/geo/sphere.h"
#include "tools/levels/build_levels.h"
#include "tools/sounds/build_sounds.h"
#include "tools/textures/explosion_scene.h"
#include "tools/world/body_node.h"
#include "tools/world/world_materials.h"
#include "tools/world/world_scenes.h"

namespace drift::tools {
namespace {

// The closing table, one row per body: where it is, how big and heavy, and how many
// fragments each broken version cuts it into.
void print_body_table(const Geography& geography, const std::vector<BrokenVersionStats>& broken) {
  std::map<std::string, std::string> versions;
  for (const BrokenVersionStats& row : broken) {
    versions[row.continent] += (versions[row.continent].empty() ? "" : " ") + std::to_string(row.fragments);
  }
  char line[200];
  std::snprintf(line, sizeof line, "%-15s %8s %8s %12s %6s  %s", "body", "lat", "lon", "area_km2", "mass",
                "fragments per version");
  engine::print(line);
  for (const Body& body : geography.bodies) {
    const LonLat centroid = to_lon_lat(body_centroid(body));
    const auto found = versions.find(body.name);
    std::snprintf(line, sizeof line, "%-15s %8.2f %8.2f %12.0f %6.2f  %s", body.name.c_str(), centroid.lat,
                  centroid.lon, body_area_km2(body), body_mass(body),
                  found == versions.end() ? "-" : found->second.c_str());
    engine::print(line);
  }
}

}  // namespace

int build_content(const BuildContentOptions& options) {
  const std::optional<Geography> geography = build_geography(options.source_dir / "land-50m.json");
  if (!geography) {
    return 1;
  }
  for (const std::string& line : geography_table(*geography)) {
    engine::print(line);
  }
  // Made once: binding them reads the generated images.
  const WorldMaterials materials = make_world_materials();
  if (!build_world_scenes(*geography, options.content_dir, materials)) {
    return 1;
  }
  // The broken versions as modelled, then the generator turns them into what the game loads.
  const auto broken = build_modelled_broken_scenes(*geography, options.content_dir, materials.slab());
  if (!broken) {
    return 1;
  }
  if (!run_generator(options.content_dir)) {
    return 1;
  }
  if (!build_sounds(options.content_dir)) {
    return 1;
  }
  if (!build_explosion_scene(options.content_dir)) {
    return 1;
  }
  // Last: it records positions and targets from the scenes above and writes the levels.
  if (!build_levels_and_targets(options.content_dir)) {
    return 1;
  }
  print_body_table(*geography, *broken);
  return 0;
}

int generate_scene(const GenerateOptions& options) {
  const std::optional<BrokenVersion> entry = find_modelled_broken_version(options.continent, options.version);
  assert(entry && "generate_scene takes a modelled version");
  const std::optional<Geography> geography = build_geography(options.source_dir / "land-50m.json");
  if (!geography) {
    return 1;
  }
  // The generator reads the scene as modelled, never its own output: the root's turn read back
  // and written again would move in its last digit.
  if (!build_modelled_broken_scene(*geography, options.content_dir, *entry, make_slab_materials())) {
    return 1;
  }
  return generate_broken_scene(options.content_dir, options.continent, std::to_string(options.version)) ? 0
                                                                                                        : 1;
}

}  // namespace drift::tools

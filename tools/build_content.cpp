// The content pipeline's stages in order. Needs the engine's print.
#include "tools/build_content.h"

#include <optional>
#include <string>

#include "engine/core/print.h"
#include "engine/assets/packaged_path.h"
#include "tools/broken/broken_scenes.h"
#include "tools/generator/run_generator.h"
#include "tools/geo/geography.h"
#include "tools/levels/build_levels.h"
#include "tools/sounds/build_sounds.h"
#include "tools/textures/explosion_scene.h"
#include "tools/world/world_materials.h"
#include "tools/world/world_scenes.h"

namespace drift::tools {

int build_content(const BuildContentOptions& options) {
  const std::optional<Geography> geography = build_geography(options.source_dir / "land-50m.json");
  if (!geography) {
    return 1;
  }
  for (const std::string& line : geography_table(*geography)) {
    engine::print(line);
  }
  if (!build_world_scenes(*geography, options.content_dir)) {
    return 1;
  }
  // The broken versions as modelled, then the generator turns them into what the game loads.
  if (!build_modelled_broken_scenes(*geography, options.content_dir, make_world_materials().land)) {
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
  return 0;
}

}  // namespace drift::tools

// The content pipeline's stages in order. Needs the engine's print.
#include "tools/build_content.h"

#include <optional>
#include <string>

#include "engine/core/print.h"
#include "engine/assets/packaged_path.h"
#include "tools/geo/geography.h"
#include "tools/sounds/build_sounds.h"

namespace drift::tools {

int build_content(const BuildContentOptions& options) {
  const std::optional<Geography> geography = build_geography(options.source_dir / "land-50m.json");
  if (!geography) {
    return 1;
  }
  for (const std::string& line : geography_table(*geography)) {
    engine::print(line);
  }
  if (!build_sounds(options.content_dir)) {
    return 1;
  }
  return 0;
}

}  // namespace drift::tools

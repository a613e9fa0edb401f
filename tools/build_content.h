// `build-content`: rebuilds the game content from tools/source/, one stage
// after another. The first stage makes the bodies from Natural Earth and
// prints their table; the later stages (broken versions, scenes, levels,
// sounds) follow it here. Needs the stages' libraries.
#pragma once

#include <filesystem>

namespace drift::tools {

struct BuildContentOptions {
  std::filesystem::path source_dir;   // holds land-50m.json
  std::filesystem::path content_dir;  // the content folder the stages rewrite
};

// Runs every stage; 0 on success, 1 after the failing stage's line.
int build_content(const BuildContentOptions& options);

}  // namespace drift::tools

// `build-content`: rebuilds the game content from tools/source/, one stage
// after another. The first stage makes the bodies from Natural Earth and
// prints their table; the later stages (broken versions, scenes, levels,
// sounds) follow it here. `generate` takes one broken version through the
// stages that make its scene. Needs the stages' libraries.
#pragma once

#include <filesystem>
#include <string>

namespace drift::tools {

struct BuildContentOptions {
  std::filesystem::path source_dir;   // holds land-50m.json
  std::filesystem::path content_dir;  // the content folder the stages rewrite
};

// Runs every stage; 0 on success, 1 after the failing stage's line.
int build_content(const BuildContentOptions& options);

struct GenerateOptions {
  std::filesystem::path source_dir;   // holds land-50m.json
  std::filesystem::path content_dir;  // the content folder the scene is rewritten in
  std::string continent;
  int version = 0;  // a modelled version of the continent
};

// The version's scene as modelled from the source, then the generator on it, as build-content
// makes it: continents/<c>/<c>_broken_<v>.glb and data/<c>_broken_<v>.res, the descriptor
// keeping what the levels stage added. 0 on success, 1 after the failing step's line.
int generate_scene(const GenerateOptions& options);

}  // namespace drift::tools

// The world stage of the content pipeline: from the geography's bodies it
// writes the scenes the game starts from, all under the content folder:
//   continents/<c>/<c>.glb     each continent whole, for rebuilding a completed one
//   universe/universe.glb      the world scene with every body at its real place
//   continent_markers/<b>.glb  the ghost marker of every continent and island
//   ui/LoadingScene.glb        the loading overlay of a new game
// The same geography gives the same bytes. Needs the geography, tools/broken,
// tools/generator and engine/assets.
#pragma once

#include <filesystem>

#include "tools/geo/geography.h"
#include "tools/world/world_materials.h"

namespace drift::tools {

// Writes every scene above; false after one printed line naming what failed.
bool build_world_scenes(const Geography& geography, const std::filesystem::path& content_dir);

// The same with materials made by the caller: the pipeline makes them once, since binding
// them reads the generated images, and draws the broken versions with the same land.
bool build_world_scenes(const Geography& geography, const std::filesystem::path& content_dir,
                        const WorldMaterials& materials);

// The loading overlay a new game shows, ui/LoadingScene: a node naming its behaviour.
bool build_loading_scene(const std::filesystem::path& content_dir);

}  // namespace drift::tools

// Writing the world's scenes, a file that cannot be written logged once. Needs engine/assets.
#include "tools/world/world_scenes.h"

#include <string>
#include <vector>

#include "engine/assets/scene_file.h"
#include "engine/core/log.h"
#include "engine/scene/node_3d.h"
#include "tools/world/body_node.h"
#include "tools/world/marker_scene.h"
#include "tools/world/universe_scene.h"

namespace drift::tools {

namespace {

// True when there are bodies and one mesh for each; false after a line.
bool has_bodies(const Geography& geography) {
  if (geography.bodies.size() != geography.meshes.size() || geography.bodies.empty()) {
    engine::log_error("tools", "world scenes: the geography has no bodies, or not one mesh per body");
    return false;
  }
  return true;
}

// Writes one scene; false after the line naming the file it could not write.
bool save(const engine::Node& root, const std::filesystem::path& file,
          const engine::NodeMetaTable& meta = {}) {
  return engine::ok_or_log(engine::save_scene_glb(root, file, meta), "tools");
}

}  // namespace

bool build_world_scenes(const Geography& geography, const std::filesystem::path& content_dir) {
  // Bad input fails before the materials read any image.
  return has_bodies(geography) && build_world_scenes(geography, content_dir, make_world_materials());
}

bool build_world_scenes(const Geography& geography, const std::filesystem::path& content_dir,
                        const WorldMaterials& materials) {
  if (!has_bodies(geography)) {
    return false;
  }
  std::vector<BodyGeometry> bodies;
  bodies.reserve(geography.bodies.size());
  for (std::size_t i = 0; i < geography.bodies.size(); ++i) {
    bodies.push_back(make_body_geometry(geography.bodies[i], geography.meshes[i], materials.slab()));
    if (bodies.back().hulls.empty()) {
      return false;
    }
  }

  for (const BodyGeometry& body : bodies) {
    if (body.continent) {
      const auto node = make_body_node(body);
      if (!save(*node, content_dir / "continents" / body.name / (body.name + ".glb"),
                {{".", piece_extras()}})) {
        return false;
      }
    }
    engine::NodeMetaTable marker_extras;
    marker_extras[body.name + "_marker"].set("behaviour", "marker");
    if (!save(*make_marker_scene(body, materials.ghost),
              content_dir / "continent_markers" / (body.name + ".glb"), marker_extras)) {
      return false;
    }
  }

  const UniverseScene universe = make_universe_scene(bodies, materials);
  return save(*universe.root, content_dir / "universe" / "universe.glb", universe.extras) &&
         build_loading_scene(content_dir);
}

bool build_loading_scene(const std::filesystem::path& content_dir) {
  // One node: the game's loading overlay behaviour draws itself.
  const engine::Node3D root("LoadingScene");
  engine::NodeMetaTable extras;
  extras["."].set("behaviour", "LoadingScene");
  return save(root, content_dir / "ui" / "LoadingScene.glb", extras);
}

}  // namespace drift::tools

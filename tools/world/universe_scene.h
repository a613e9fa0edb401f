// The world scene as a node tree: the root `universe`; the globe `earth`
// (collision sphere, ocean `Sphere002` with its "Shockwave" animation, the
// cloud layer `clouds` and the camera rig camera_target → camera_int →
// light_source, center and the eight direction markers); `camera_pointer`;
// the continent and island bodies in the world's order; and the scrambler's
// pivot rotator → rotation_marker. The star field and the interface are
// scenes of their own. Extras name the behaviours the game attaches and the
// pieces' contact reporting. Needs engine/scene and engine/assets.
#pragma once

#include <memory>
#include <vector>

#include "engine/assets/packed_scene.h"
#include "engine/scene/node_3d.h"
#include "tools/world/body_node.h"
#include "tools/world/world_materials.h"

namespace drift::tools {

struct UniverseScene {
  std::unique_ptr<engine::Node3D> root;
  engine::NodeMetaTable extras;  // by node path from the root
};

// The whole world scene around the given bodies (children in the order given).
UniverseScene make_universe_scene(const std::vector<BodyGeometry>& bodies, const WorldMaterials& materials);

}  // namespace drift::tools

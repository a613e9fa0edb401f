// Scene files: glTF 2.0 binaries (.glb) read into PackedScenes and node trees
// written back for the tools. A glTF node's `extras` carry what glTF lacks
// (see the design's "Scene assets" table): "type" names the engine kind
// (RigidBody, StaticBody, CollisionShape, Particles, Camera,
// DirectionalLight, Points, AnimationPlayer) and further keys its settings;
// a node without a type is a MeshInstance3D when it has a mesh, a Camera3D
// when it has a glTF camera, and a Node3D otherwise.
//
// Loading touches no scene tree and may run on any thread. A missing or
// malformed file gives an error naming it, and nothing is printed; the
// caller logs it. A bad part of a readable file (an unknown type, a broken
// mesh, a missing image) is survived by the reader: it logs one line
// ("[assets] error: <file>: node ...") naming the file and the node or
// resource, and the rest still loads.
// Saving is deterministic: the same tree gives the same bytes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/assets/packed_scene.h"
#include "engine/core/node.h"
#include "engine/core/result.h"

namespace engine {

// Reads a .glb; images inside it or next to it become textures.
Result<std::shared_ptr<const PackedScene>> load_scene(const std::filesystem::path& path);

// Reads a packaged scene: "continents/africa/africa" → <content>/continents/africa/africa.glb.
Result<std::shared_ptr<const PackedScene>> load_packaged_scene(std::string_view packaged_path);

// The .glb bytes of a packed scene.
std::vector<std::uint8_t> encode_scene_glb(const PackedScene& scene);

// Writes a packed scene to path (whole, beside the target and then renamed
// over it, making missing folders), or says why not: "Cannot save <path>:
// why". Prints nothing; a failed write leaves any old file as it was.
Result<void> save_packed_scene_glb(const PackedScene& scene, const std::filesystem::path& path);

// Packs the tree under root and writes it as above; meta adds extras keys by node path.
Result<void> save_scene_glb(const Node& root, const std::filesystem::path& path,
                            const NodeMetaTable& meta = {});

}  // namespace engine

// The world stage run on the committed source into the build tree (once per
// test binary, shared by its processes), with the scenes it wrote loaded back.
#pragma once

#include <filesystem>
#include <memory>
#include <string_view>

#include "engine/assets/packed_scene.h"
#include "tests/support/real_geography.h"

namespace drift::tools {

// The content folder the world stage wrote for this test binary (built on first use).
const std::filesystem::path& world_content_dir();

// A scene the stage wrote, by its path inside the content folder ("universe/universe.glb");
// fails the test and gives null when it does not load.
std::shared_ptr<const engine::PackedScene> load_world_scene(std::string_view relative);

}  // namespace drift::tools

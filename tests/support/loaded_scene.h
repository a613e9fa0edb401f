// Reading a scene file in a test that expects it to load: the scene, or
// null after a test failure that carries the reader's error line.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "engine/assets/scene_file.h"

namespace engine::testing {

inline std::shared_ptr<const PackedScene> loaded_scene(const std::filesystem::path& path) {
  auto scene = load_scene(path);
  if (!scene)
    ADD_FAILURE() << scene.error().message();
  return scene.value_or(nullptr);
}

}  // namespace engine::testing

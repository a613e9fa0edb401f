/*
 * Keeps the content folder and the generated folder in the engine context and joins packaged names
 * onto the first of them. Each getter and setter holds the context's mutex, and the getters return
 * copies, so a path already handed out stays whole when another thread sets a new folder.
 */
#include "engine/assets/packaged_path.h"

#include <mutex>
#include <string>
#include <utility>

#include "engine/core/context.h"

namespace engine {

void set_content_dir(std::filesystem::path dir) {
  EngineContext& c = engine_context();
  const std::lock_guard lock(c.mutex);
  c.content_dir = std::move(dir);
}

std::filesystem::path content_dir() {
  const EngineContext& c = engine_context();
  const std::lock_guard lock(c.mutex);
  return c.content_dir;
}

void set_generated_dir(std::filesystem::path dir) {
  EngineContext& c = engine_context();
  const std::lock_guard lock(c.mutex);
  c.generated_dir = std::move(dir);
}

std::filesystem::path generated_dir() {
  const EngineContext& c = engine_context();
  const std::lock_guard lock(c.mutex);
  return c.generated_dir;
}

std::filesystem::path packaged_file(std::string_view path) {
  return content_dir() / std::filesystem::path(path);
}

std::filesystem::path packaged_scene(std::string_view path) {
  return content_dir() / std::filesystem::path(std::string(path) + ".glb");
}

}  // namespace engine

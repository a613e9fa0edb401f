#include "engine/assets/packaged_path.h"

#include <string>

namespace engine {
namespace {

std::filesystem::path& content_root() {
  static std::filesystem::path dir = DRIFT_DEFAULT_CONTENT_DIR;
  return dir;
}

std::filesystem::path& generated_root() {
  static std::filesystem::path dir = DRIFT_DEFAULT_GENERATED_DIR;
  return dir;
}

}  // namespace

void set_content_dir(std::filesystem::path dir) {
  content_root() = std::move(dir);
}
const std::filesystem::path& content_dir() {
  return content_root();
}

void set_generated_dir(std::filesystem::path dir) {
  generated_root() = std::move(dir);
}
const std::filesystem::path& generated_dir() {
  return generated_root();
}

std::filesystem::path packaged_file(std::string_view path) {
  return content_root() / std::filesystem::path(path);
}

std::filesystem::path packaged_scene(std::string_view path) {
  return content_root() / std::filesystem::path(std::string(path) + ".glb");
}

}  // namespace engine

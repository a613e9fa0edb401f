// Finding the broken scenes and running the generator on them. Needs the generator.
#include "tools/generator/run_generator.h"

#include <algorithm>
#include <cctype>
#include <tuple>

#include "tools/generator/broken_scene_generator.h"

namespace drift::tools {

namespace {

bool all_digits(const std::string& text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

}  // namespace

std::vector<BrokenSceneName> find_broken_scenes(const std::filesystem::path& content_dir) {
  std::vector<BrokenSceneName> found;
  std::error_code error;
  const std::filesystem::path continents = content_dir / "continents";
  if (!std::filesystem::is_directory(continents, error)) {
    return found;
  }
  for (const auto& folder : std::filesystem::directory_iterator(continents, error)) {
    if (!folder.is_directory()) {
      continue;
    }
    const std::string continent = folder.path().filename().string();
    const std::string prefix = continent + "_broken_";
    for (const auto& file : std::filesystem::directory_iterator(folder.path(), error)) {
      const std::string stem = file.path().stem().string();
      if (file.path().extension() == ".glb" && stem.rfind(prefix, 0) == 0 &&
          all_digits(stem.substr(prefix.size()))) {
        found.push_back({continent, stem.substr(prefix.size())});
      }
    }
  }
  // Africa 1 first; the rest by continent, then by version as a number.
  const auto order = [](const BrokenSceneName& s) {
    return std::make_tuple(!(s.continent == "africa" && s.version == "1"), s.continent, s.version.size(),
                           s.version);
  };
  std::sort(found.begin(), found.end(), [&](const auto& a, const auto& b) { return order(a) < order(b); });
  return found;
}

bool run_generator(const std::filesystem::path& content_dir) {
  BrokenSceneGenerator generator(content_dir);
  bool ok = true;
  for (const BrokenSceneName& scene : find_broken_scenes(content_dir)) {
    ok = generator.update(scene.continent, scene.version) && ok;
  }
  return generator.generate_stars() && ok;
}

}  // namespace drift::tools

// Finding the broken scenes and running the generator on them. Needs the
// generator and engine/notation.
#include "tools/generator/run_generator.h"

#include <algorithm>
#include <cctype>
#include <tuple>

#include "engine/core/file_io.h"
#include "engine/core/log.h"
#include "engine/notation/notation.h"
#include "tools/generator/broken_scene_generator.h"

namespace drift::tools {

namespace {

bool all_digits(const std::string& text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

// The records of a descriptor as it stands; empty when there is none (or it does not read,
// since the generator replaces it whole).
engine::Dictionary read_descriptor(const std::filesystem::path& file) {
  if (!std::filesystem::exists(file)) {
    return {};
  }
  const auto read = engine::read_notation_file(file);
  return read.ok() && read->is_dictionary() ? read->as_dictionary() : engine::Dictionary();
}

// Adds to each fresh record the keys its old record had beyond the generator's, in their order;
// true when any was added.
bool keep_later_keys(engine::Dictionary& fresh, const engine::Dictionary& old) {
  bool added = false;
  for (auto& [mesh, record] : fresh) {
    const engine::Value* old_record = old.find(mesh);
    if (!record.is_dictionary() || !old_record || !old_record->is_dictionary()) {
      continue;
    }
    for (const auto& [key, value] : old_record->as_dictionary()) {
      if (!record.as_dictionary().has(key)) {
        record.as_dictionary().set(key, value);
        added = true;
      }
    }
  }
  return added;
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

bool generate_broken_scene(const std::filesystem::path& content_dir, const std::string& continent,
                           const std::string& version) {
  const std::filesystem::path file = content_dir / "data" / (continent + "_broken_" + version + ".res");
  const engine::Dictionary old = read_descriptor(file);
  if (!BrokenSceneGenerator(content_dir).update(continent, version)) {
    return false;
  }
  engine::Dictionary fresh = read_descriptor(file);
  if (!keep_later_keys(fresh, old)) {
    return true;
  }
  return engine::ok_or_log(engine::write_text_file_atomic(file, engine::to_notation(engine::Value(fresh))),
                           "tools");
}

bool generate_star_field(const std::filesystem::path& content_dir) {
  return BrokenSceneGenerator(content_dir).generate_stars();
}

}  // namespace drift::tools

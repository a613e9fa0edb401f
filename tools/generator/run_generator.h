// The generator's stage of the content pipeline: every modelled broken scene
// under content/continents/*/ rewritten (africa version 1 first, so its pin
// serves as the template of the rest), then the star field; or one broken scene
// or the star field alone. Needs the generator and engine/notation.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace drift::tools {

// A broken scene present in the content folder.
struct BrokenSceneName {
  std::string continent;
  std::string version;  // digits
};

// The scenes continents/<c>/<c>_broken_<v>.glb present, africa 1 first, then by name and version.
std::vector<BrokenSceneName> find_broken_scenes(const std::filesystem::path& content_dir);

// Runs update on every broken scene found and generate_stars; false when any step failed
// (each failure has printed its line, and the rest still ran).
bool run_generator(const std::filesystem::path& content_dir);

// Rewrites continents/<c>/<c>_broken_<v>.glb and data/<c>_broken_<v>.res alone. Keys that the
// levels stage added to the old descriptor's records (the special tolerances) are kept after the
// generator's own, as that stage would add them again; false after the failing step's line.
bool generate_broken_scene(const std::filesystem::path& content_dir, const std::string& continent,
                           const std::string& version);

// Writes universe/stars.glb alone; false after a line when it cannot.
bool generate_star_field(const std::filesystem::path& content_dir);

}  // namespace drift::tools

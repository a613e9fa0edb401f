// The broken versions as modelled: the table of versions (how many fragments
// each continent's version has), the scene of one version (the whole
// continent's rigid body holding one slab mesh per fragment and an explosion
// placeholder over each), and the pipeline stage that writes all of them as
// content/continents/<c>/<c>_broken_<v>.glb, the input of the generator
// stage. Needs the geography stage, engine/scene and engine/assets.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/material.h"
#include "engine/scene/rigid_body_3d.h"
#include "tools/geo/geography.h"
#include "tools/geo/slab_node.h"

namespace drift::tools {

struct BrokenVersion {
  std::string_view continent;
  int version = 0;
  int fragments = 0;
};

// Every modelled version, continent by continent in the world's order, versions ascending:
// north_america and south_america 1–9, the other four 1–8.
std::span<const BrokenVersion> modelled_broken_versions();

// The modelled version of that continent and number, or nothing.
std::optional<BrokenVersion> find_modelled_broken_version(std::string_view continent, int version);

// The versions the super puzzle draws from, and how many fragments any one draw may hold in all.
inline constexpr std::array<int, 5> kSuperPuzzleVersions = {1, 4, 5, 6, 7};
inline constexpr int kSuperPuzzleFragmentLimit = 33;

// The partition seed of a version: a hash of its scene's root name, so each version has its own.
std::uint64_t broken_version_seed(std::string_view continent, int version);

// "<continent>_broken_<version>".
std::string broken_scene_name(std::string_view continent, int version);

// content/continents/<c>/<c>_broken_<v>.glb under the content folder.
std::filesystem::path broken_scene_path(const std::filesystem::path& content_dir, std::string_view continent,
                                        int version);

// The scene of one version: a RigidBody3D named after the version, at the whole continent's frame
// (continent_frame) with its mass (continent_mass); under it the fragments' slabs, each a mesh
// node at the fragment's centroid on the globe, and then "explosion1", "explosion2", … (one small
// placeholder mesh per fragment, in the same order, on the slab's top over the fragment's
// centroid, or over its land nearest the centroid when that lies at sea). Null after one line
// naming the fragment when its slab cannot be built. The fragments' slabs are drawn with the
// materials (the whole continents' land and rock, so a broken continent looks as it did, its cut
// faces rock walls like its coasts), or with none.
std::unique_ptr<engine::RigidBody3D> make_modelled_broken_scene(const Body& continent, const SlabMesh& whole,
                                                                int version,
                                                                const std::vector<Body>& fragments,
                                                                const SlabMaterials& materials = {});

// One row of the stage's table.
struct BrokenVersionStats {
  std::string continent;
  int version = 0;
  int fragments = 0;
  double smallest_km2 = 0;
  double largest_km2 = 0;
};

// Partitions the continent for one version and writes its scene (fragments drawn with the materials);
// the version's row, or nothing after one line naming the continent, version or file that failed.
std::optional<BrokenVersionStats> build_modelled_broken_scene(const Geography& geography,
                                                              const std::filesystem::path& content_dir,
                                                              const BrokenVersion& entry,
                                                              const SlabMaterials& materials = {});

// Partitions every continent for each of its versions, writes the scenes (fragments drawn with the
// materials) and prints the table. Nothing after one line naming the continent, version or file that
// failed.
std::optional<std::vector<BrokenVersionStats>> build_modelled_broken_scenes(
    const Geography& geography, const std::filesystem::path& content_dir,
    const SlabMaterials& materials = {});

// The table: a header, then continent, version, fragments, smallest and largest area in km².
std::vector<std::string> broken_versions_table(const std::vector<BrokenVersionStats>& rows);

}  // namespace drift::tools

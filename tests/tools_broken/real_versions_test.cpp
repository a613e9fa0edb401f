// The modelled versions of the real continents: the table meets what the
// super puzzle, the levels and the generator need, and every version of
// every continent is a valid partition of its planned count, unlike the
// continent's other versions.
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/tools_broken/test_land.h"
#include "tools/broken/broken_scenes.h"
#include "tools/broken/partition.h"
#include "tools/geo/body_regions.h"

namespace drift::tools {
namespace {

// Fragments of every version by continent and version.
std::map<std::string_view, std::map<int, int>> planned() {
  std::map<std::string_view, std::map<int, int>> table;
  for (const BrokenVersion& entry : modelled_broken_versions()) {
    EXPECT_TRUE(table[entry.continent].emplace(entry.version, entry.fragments).second)
        << entry.continent << " " << entry.version << " twice";
  }
  return table;
}

TEST(BrokenVersionTable, MeetsTheSuperPuzzleLevelsAndGenerator) {
  const auto table = planned();
  ASSERT_EQ(table.size(), kContinentNames.size());
  int super_draw_limit = 0;
  for (const std::string_view continent : kContinentNames) {
    ASSERT_TRUE(table.contains(continent)) << continent;
    const std::map<int, int>& versions = table.at(continent);
    const int last = continent == "north_america" || continent == "south_america" ? 9 : 8;
    ASSERT_EQ(versions.size(), static_cast<std::size_t>(last)) << continent;
    EXPECT_EQ(versions.begin()->first, 1) << continent;
    EXPECT_EQ(versions.rbegin()->first, last) << continent;
    int largest_super = 0;
    for (const auto& [version, fragments] : versions) {
      EXPECT_GE(fragments, 2) << continent << " " << version;
      EXPECT_LE(fragments, 12) << continent << " " << version;
      if (std::find(kSuperPuzzleVersions.begin(), kSuperPuzzleVersions.end(), version) !=
          kSuperPuzzleVersions.end()) {
        largest_super = std::max(largest_super, fragments);
      }
    }
    super_draw_limit += largest_super;
  }
  // The worst draw of one super version per continent still leaves the islands their grid points.
  EXPECT_LE(super_draw_limit, kSuperPuzzleFragmentLimit);
  // The tutorial displaces south_america's Sphere001; antartica's version 2 has Sphere002 to
  // Sphere004; the generator copies its pin template from africa's version 1 Sphere002.
  EXPECT_GE(table.at("south_america").at(1), 1);
  EXPECT_GE(table.at("antartica").at(2), 4);
  EXPECT_GE(table.at("africa").at(1), 2);
}

class RealBrokenVersions : public ::testing::TestWithParam<std::string_view> {};

TEST_P(RealBrokenVersions, EveryVersionIsAValidPartitionOfItsCount) {
  const std::string_view name = GetParam();
  const Body& continent = real_body(name);
  std::vector<std::vector<double>> signatures;
  for (const BrokenVersion& entry : modelled_broken_versions()) {
    if (entry.continent != name) {
      continue;
    }
    const std::string context = broken_scene_name(entry.continent, entry.version);
    const std::optional<std::vector<Body>> fragments =
        partition_continent(continent, entry.fragments, broken_version_seed(entry.continent, entry.version));
    ASSERT_TRUE(fragments) << context;
    EXPECT_EQ(fragments->size(), static_cast<std::size_t>(entry.fragments)) << context;
    expect_valid_partition(continent, *fragments, context);
    std::vector<double> areas;
    for (const Body& fragment : *fragments) {
      areas.push_back(body_area_km2(fragment));
    }
    signatures.push_back(areas);
  }
  // Versions with the same count must still cut the continent differently.
  for (std::size_t a = 0; a < signatures.size(); ++a) {
    for (std::size_t b = a + 1; b < signatures.size(); ++b) {
      bool same = signatures[a].size() == signatures[b].size();
      for (std::size_t f = 0; same && f < signatures[a].size(); ++f) {
        same = std::abs(signatures[a][f] - signatures[b][f]) < 1e-3 * signatures[a][f];
      }
      EXPECT_FALSE(same) << name << " versions " << a + 1 << " and " << b + 1 << " are the same partition";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Continents, RealBrokenVersions, ::testing::ValuesIn(kContinentNames),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace drift::tools

// The star field: 400 point stars 55 from the pivot's centre, the same ones
// for the same seed, saved as universe/stars and read back.
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "engine/assets/scene_file.h"
#include "engine/scene/mesh_instance_3d.h"
#include "tests/support/loaded_scene.h"
#include "tools/generator/broken_scene_generator.h"

namespace drift::tools {
namespace {

using engine::Vec3;

// The stars' places relative to the pivot, in child order.
std::vector<engine::Transform> star_places(const engine::Node& pivot) {
  // Children that are not mesh instances are skipped, and each transform is the star's own, so
  // turning the pivot does not change the result.
  std::vector<engine::Transform> out;
  for (const engine::Node* child : pivot.children()) {
    if (const auto* star = dynamic_cast<const engine::MeshInstance3D*>(child)) {
      out.push_back(star->transform());
    }
  }
  return out;
}

TEST(StarField, HoldsFourHundredPointStarsFiftyFiveAway) {
  const std::unique_ptr<engine::Node3D> pivot = make_star_field(kStarFieldSeed);
  EXPECT_EQ(pivot->name(), "stars_center");
  const auto* pointer = pivot->get_node_as<engine::Node3D>("star_pointer");
  ASSERT_NE(pointer, nullptr);
  EXPECT_EQ(pointer->position(), Vec3(0, 55, 0));
  const std::vector<engine::Transform> places = star_places(*pivot);
  ASSERT_EQ(places.size(), 400u);
  for (const engine::Node* child : pivot->children()) {
    if (const auto* star = dynamic_cast<const engine::MeshInstance3D*>(child)) {
      ASSERT_NE(star->mesh(), nullptr);
      EXPECT_EQ(star->mesh()->surface(0).primitive, engine::PrimitiveType::Points);
      EXPECT_NEAR(glm::length(star->position()), 55.0, 1e-9);
      // The global distance matches the local one only while the pivot sits at the world's origin;
      // its rotation cannot change a length.
      EXPECT_NEAR(glm::length(star->global_position()), 55.0, 1e-9);
    }
  }
  // The turns accumulate: the stars are spread, not heaped on a few places.
  Vec3 mean(0.0);
  for (const engine::Transform& t : places) {
    // Dividing each term by 400 makes the sum a mean, which holds only because the count was
    // asserted above.
    mean += t.origin / 400.0;
  }
  // Stars heaped on one spot would give a mean 55 long, while an even spread pulls it towards
  // zero.
  EXPECT_LT(glm::length(mean), 10.0);
  // The pivot keeps its last orientation.
  EXPECT_FALSE(pivot->transform().basis.is_equal_approx(engine::Basis(), 1e-6));
}

TEST(StarField, RepeatsForItsSeedAndSavesTheSameBytes) {
  const auto a = make_star_field(kStarFieldSeed);
  const auto b = make_star_field(kStarFieldSeed);
  const auto other = make_star_field(kStarFieldSeed + 1);
  // Compares whole transforms exactly and in child order, so the same stars in another order would
  // fail.
  EXPECT_EQ(star_places(*a), star_places(*b));
  EXPECT_NE(star_places(*a), star_places(*other));

  const std::filesystem::path content = std::filesystem::path(DRIFT_BINARY_DIR) / "tools_generator" / "stars";
  // Clears what an earlier run left, so the bytes read below come from this run's generator.
  std::filesystem::remove_all(content);
  const std::filesystem::path file = content / "universe" / "stars.glb";
  // Reads the file afresh at each call, in binary mode so that no line-ending translation alters
  // the bytes.
  const auto bytes = [&] {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  BrokenSceneGenerator generator(content);
  ASSERT_TRUE(generator.generate_stars());
  // The first result has to be held in memory, since the second run writes to the same path.
  const std::string once = bytes();
  ASSERT_TRUE(generator.generate_stars());
  EXPECT_EQ(bytes(), once);

  const auto scene = engine::testing::loaded_scene(file);
  ASSERT_NE(scene, nullptr);
  const std::unique_ptr<engine::Node> loaded = scene->instantiate();
  // A borrowed pointer: loaded owns the tree and must outlive it.
  const auto* pivot = dynamic_cast<engine::Node3D*>(loaded.get());
  ASSERT_NE(pivot, nullptr);
  EXPECT_EQ(pivot->name(), "stars_center");
  const std::vector<engine::Transform> places = star_places(*pivot);
  ASSERT_EQ(places.size(), 400u);
  for (const engine::Transform& t : places) {
    // The tolerance is 1e-4 here against 1e-9 in memory, leaving room for rounding on the way
    // through the file.
    EXPECT_NEAR(glm::length(t.origin), 55.0, 1e-4);
  }
  // The field a was built from kStarFieldSeed, so this also ties the saved pivot's orientation to
  // that seed.
  EXPECT_TRUE(pivot->transform().basis.is_equal_approx(a->transform().basis, 1e-6));
}

}  // namespace
}  // namespace drift::tools

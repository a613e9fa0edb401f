// A slab saved as a scene and read back keeps its node, place and arrays,
// the land and the walls as surfaces of their own, so the later scene stage
// can hand slabs straight to the scene writer.
#include <filesystem>
#include <vector>

#include <gtest/gtest.h>

#include "engine/assets/scene_file.h"
#include "engine/scene/mesh_instance_3d.h"
#include "tests/support/loaded_scene.h"
#include "tests/support/real_geography.h"
#include "tests/support/written.h"
#include "tools/geo/slab_node.h"

namespace drift::tools {
namespace {

TEST(SlabScene, IcelandSurvivesAGlbRoundTrip) {
  const SlabMesh& slab = real_geography().meshes[body_index("iceland")];
  engine::Node3D root("iceland_test");
  root.add_child(make_slab_node(slab));
  const std::filesystem::path file =
      std::filesystem::path(DRIFT_BINARY_DIR) / "tools_geo" / "iceland_slab.glb";
  ASSERT_TRUE(engine::testing::written(engine::save_scene_glb(root, file)));

  const auto scene = engine::testing::loaded_scene(file);
  ASSERT_NE(scene, nullptr);
  const std::unique_ptr<engine::Node> loaded = scene->instantiate();
  ASSERT_NE(loaded, nullptr);
  const auto* node = loaded->get_node_as<engine::MeshInstance3D>("iceland");
  ASSERT_NE(node, nullptr);
  EXPECT_NEAR(glm::distance(node->position(), slab.origin), 0.0, 1e-5);
  ASSERT_NE(node->mesh(), nullptr);
  // The land first, the walls after it, each with its own vertices.
  ASSERT_EQ(node->mesh()->surface_count(), 2);
  const engine::MeshSurface& land = node->mesh()->surface(kSlabLandSurface);
  const engine::MeshSurface& walls = node->mesh()->surface(kSlabWallSurface);
  const auto walls_from = static_cast<std::ptrdiff_t>(slab.first_wall_vertex);
  const auto wall_indices_from = static_cast<std::ptrdiff_t>(slab.first_wall_index);
  EXPECT_EQ(land.positions,
            std::vector<glm::vec3>(slab.positions.begin(), slab.positions.begin() + walls_from));
  EXPECT_EQ(land.normals, std::vector<glm::vec3>(slab.normals.begin(), slab.normals.begin() + walls_from));
  EXPECT_EQ(land.uvs, std::vector<glm::vec2>(slab.uvs.begin(), slab.uvs.begin() + walls_from));
  EXPECT_EQ(land.indices,
            std::vector<std::uint32_t>(slab.indices.begin(), slab.indices.begin() + wall_indices_from));
  EXPECT_EQ(walls.positions,
            std::vector<glm::vec3>(slab.positions.begin() + walls_from, slab.positions.end()));
  EXPECT_EQ(walls.normals, std::vector<glm::vec3>(slab.normals.begin() + walls_from, slab.normals.end()));
  EXPECT_TRUE(walls.uvs.empty());
  EXPECT_EQ(walls.colors, slab.wall_colors);
  ASSERT_EQ(walls.indices.size(), slab.indices.size() - slab.first_wall_index);
  for (std::size_t i = 0; i < walls.indices.size(); ++i) {
    ASSERT_EQ(walls.indices[i] + slab.first_wall_vertex, slab.indices[slab.first_wall_index + i]);
  }
}

}  // namespace
}  // namespace drift::tools

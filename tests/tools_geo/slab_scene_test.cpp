// A slab saved as a scene and read back keeps its node, place and arrays,
// so the later scene stage can hand slabs straight to the scene writer.
#include <filesystem>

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
  ASSERT_EQ(node->mesh()->surface_count(), 1);
  const engine::MeshSurface& surface = node->mesh()->surface(0);
  EXPECT_EQ(surface.positions, slab.positions);
  EXPECT_EQ(surface.normals, slab.normals);
  EXPECT_EQ(surface.uvs, slab.uvs);
  EXPECT_EQ(surface.indices, slab.indices);
}

}  // namespace
}  // namespace drift::tools

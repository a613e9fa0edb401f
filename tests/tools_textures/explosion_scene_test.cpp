// The explosion scene: written, read back and instanced, it holds the
// template Explosion1 with its burst settings and the four named ramps the
// game corrects; the committed file is what the builder writes today.
#include <gtest/gtest.h>

#include <random>

#include "engine/assets/scene_file.h"
#include "engine/core/file_io.h"
#include "engine/core/print.h"
#include "engine/scene/gpu_particles_3d.h"
#include "tests/support/file_text.h"
#include "tests/support/loaded_scene.h"
#include "tools/textures/explosion_scene.h"
#include "universe/identity.h"

namespace drift::tools {
namespace {

// Each test builds its own scene into a fresh folder and removes it afterwards, so neither test
// depends on what the other wrote.
class ExplosionScene : public ::testing::Test {
 protected:
  void SetUp() override {
    // Saved scenes carry the game's name, as the tools write them.
    engine::set_app_identity(game_identity());
    // The random suffix keeps test processes running side by side from sharing a folder, where
    // one's TearDown would delete the other's files.
    dir = std::filesystem::temp_directory_path() /
          ("drift_explosion_" + std::to_string(std::random_device{}()));
    // A fatal failure here makes GoogleTest skip the test body, but TearDown still runs and clears
    // whatever was written.
    ASSERT_TRUE(build_explosion_scene(dir));
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  std::filesystem::path file() const { return dir / "explosion" / "Explosions.glb"; }

  std::filesystem::path dir;
};

TEST_F(ExplosionScene, LoadsBackWithTheTemplateAndItsFourRamps) {
  // Must exist before the load, so that anything printed while reading the scene is caught. The
  // check below reads front() only when it fails, which is when there is a line to show.
  engine::PrintCapture capture;
  const auto scene = engine::testing::loaded_scene(file());
  ASSERT_NE(scene, nullptr);
  EXPECT_TRUE(capture.lines().empty()) << capture.lines().front();
  const std::unique_ptr<engine::Node> root = scene->instantiate();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->name(), "Explosions");
  ASSERT_EQ(root->child_count(), 1);
  // Points into the tree that root owns, so root has to outlive it.
  auto* burst = root->get_node_as<engine::GPUParticles3D>("Explosion1");
  ASSERT_NE(burst, nullptr);
  EXPECT_EQ(burst->amount(), 40);
  EXPECT_DOUBLE_EQ(burst->lifetime(), 1.2);
  EXPECT_TRUE(burst->one_shot());
  EXPECT_DOUBLE_EQ(burst->explosiveness(), 0.9);
  EXPECT_GT(burst->randomness(), 0.0);
  EXPECT_DOUBLE_EQ(burst->speed_scale(), 1.0);

  const engine::ParticleProcessMaterial& process = *burst->process_material();
  // Outward every way.
  EXPECT_DOUBLE_EQ(process.spread(), 180.0);
  EXPECT_GT(process.initial_velocity_min(), 0.0);
  // Comparing whole vectors fixes the order of the names as well as the set, and rejects a fifth
  // ramp.
  EXPECT_EQ(process.gradient_names(), (std::vector<std::string>{"Smoke_color_ramp", "blend_help",
                                                                "emission_falloff", "emission_color_ramp"}));
  for (const std::string& name : process.gradient_names())
    EXPECT_GE(process.gradient(name).point_count(), 3) << name;

  // A warm flash that ends as grey smoke, fully faded.
  const engine::Gradient smoke = process.gradient("Smoke_color_ramp");
  const engine::LinearColor flash = smoke.sample(0.0);
  const engine::LinearColor end = smoke.sample(1.0);
  // Red must lead blue by more than 0.2 at the start, while at the end the neighbouring channels
  // agree to within 0.02, which makes the colour grey.
  EXPECT_GT(flash.r, flash.b + 0.2f);
  EXPECT_FLOAT_EQ(flash.a, 1.0f);
  EXPECT_NEAR(end.r, end.g, 0.02f);
  EXPECT_NEAR(end.g, end.b, 0.02f);
  EXPECT_FLOAT_EQ(end.a, 0.0f);
  // Opacity may hold level between samples but never rise. Repeated adding leaves the tenth t a
  // hair under 1.0, so the loop still makes ten comparisons and reaches the end of the ramp.
  for (double t = 0.1; t <= 1.0; t += 0.1)
    EXPECT_LE(smoke.sample(t).a, smoke.sample(t - 0.1).a) << t;
  EXPECT_FLOAT_EQ(process.gradient("blend_help").sample(1.0).a, 0.0f);
  EXPECT_FLOAT_EQ(process.gradient("emission_falloff").sample(1.0).r, 0.0f);
}

TEST_F(ExplosionScene, TheCommittedFileIsWhatTheBuilderWrites) {
  const std::string built = engine::testing::file_text(file());
  // Two empty texts would compare equal below and pass without proving anything.
  ASSERT_FALSE(built.empty());
  // Comparing inside EXPECT_TRUE keeps the binary contents of both files out of the failure
  // message, which EXPECT_EQ would print.
  EXPECT_TRUE(built == engine::testing::file_text(std::filesystem::path(DRIFT_CONTENT_DIR) / "explosion" /
                                                  "Explosions.glb"))
      << "content/explosion/Explosions.glb is stale: run continental-drift-tools build-content";
}

}  // namespace
}  // namespace drift::tools

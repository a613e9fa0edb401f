// Scene-side drawing data without GL: shader parameters, surface override
// materials, the light's energy.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/print.h"
#include "engine/scene/directional_light_3d.h"
#include "engine/scene/material.h"
#include "engine/scene/mesh_instance_3d.h"
#include "engine/scene/primitive_meshes.h"

namespace engine {
namespace {

// Checks how drawing state is stored and looked up, with no renderer involved. The shader material
// cases write named values and read them back through the general getter or the real-number
// getter, whose default covers absent and differently typed values. The mesh instance cases share
// a fixture where one surface has a material and the other has none, so a lookup shows which
// source answered: the node's override, the mesh, or neither. Refused values are observed through
// captured print output, so the capture has to exist before the call it watches.
TEST(ShaderMaterial, ParametersOfEveryKindRoundTrip) {
  ShaderMaterial m("ocean");
  auto tex = Texture::from_rgba8(1, 1, {1, 2, 3, 4}, "dot").value();
  const std::vector<std::pair<std::string, ShaderValue>> cases = {
      {"shockwave_radius", 24.0},
      {"offset", glm::dvec2(1, -2)},
      {"shockwave_origin", glm::dvec3(0, 10, 0.5)},
      {"tint4", glm::dvec4(1, 2, 3, 4)},
      {"tint", LinearColor(0.1f, 0.2f, 0.3f, 0.4f)},
      {"color_texture", tex},
  };
  // All values are written before the first is read, so a parameter that overwrote another would
  // show up in the second loop.
  for (const auto& [name, value] : cases)
    m.set_shader_parameter(name, value);
  for (const auto& [name, value] : cases)
    EXPECT_EQ(m.get_shader_parameter(name), value) << name;
  EXPECT_EQ(m.shader_parameters().size(), cases.size());
}

TEST(ShaderMaterial, ReplacingRemovingAndMissingParameters) {
  ShaderMaterial m;
  m.set_shader_parameter("shockwave_strength", 1.0);
  m.set_shader_parameter("shockwave_strength", 0.25);
  EXPECT_DOUBLE_EQ(m.get_shader_parameter_real("shockwave_strength"), 0.25);

  // A parameter may change kind; the real getter then falls back.
  m.set_shader_parameter("shockwave_strength", glm::dvec3(1, 2, 3));
  EXPECT_DOUBLE_EQ(m.get_shader_parameter_real("shockwave_strength", -1.0), -1.0);

  // Setting std::monostate erases the entry instead of storing an empty value: the map ends up
  // empty, and the name then reads like one never set.
  m.set_shader_parameter("shockwave_strength", std::monostate{});
  EXPECT_TRUE(std::holds_alternative<std::monostate>(m.get_shader_parameter("shockwave_strength")));
  EXPECT_TRUE(m.shader_parameters().empty());
  EXPECT_TRUE(std::holds_alternative<std::monostate>(m.get_shader_parameter("never_set")));
  EXPECT_DOUBLE_EQ(m.get_shader_parameter_real("never_set", 7.0), 7.0);
}

TEST(ShaderMaterial, OwnCodeNeedsBothStages) {
  ShaderMaterial m("ocean");
  EXPECT_FALSE(m.has_own_code());
  m.set_shader_code("void main() {}", "");
  EXPECT_FALSE(m.has_own_code());
  m.set_shader_code("void main() {}", "void main() {}");
  EXPECT_TRUE(m.has_own_code());
}

TEST(Material, IdsAreUniqueAcrossKinds) {
  StandardMaterial3D a;
  ShaderMaterial b;
  StandardMaterial3D c;
  // Inequality is not transitive, so all three pairs are compared.
  EXPECT_NE(a.id(), b.id());
  EXPECT_NE(b.id(), c.id());
  EXPECT_NE(a.id(), c.id());
}

class MeshInstanceMaterials : public ::testing::Test {
 protected:
  // Surface 0 is copied before it gets a material, so the second surface starts with none; copying
  // afterwards could carry the material along.
  void SetUp() override {
    mesh = make_quad(1, 1);
    MeshSurface second = mesh->surface(0);
    mesh->add_surface(second);
    mesh->surface_set_material(0, own);
    node.set_mesh(mesh);
  }
  std::shared_ptr<ArrayMesh> mesh;
  // Both materials are default-built and alike; the tests compare the pointers, so only object
  // identity tells them apart.
  std::shared_ptr<Material> own = std::make_shared<StandardMaterial3D>();
  std::shared_ptr<Material> marker = std::make_shared<StandardMaterial3D>();
  MeshInstance3D node{"Sphere001_marker"};
};

TEST_F(MeshInstanceMaterials, OverrideWinsAndClearingFallsBack) {
  EXPECT_EQ(node.get_surface_override_material_count(), 2);
  EXPECT_EQ(node.get_active_material(0), own);
  EXPECT_EQ(node.get_active_material(1), nullptr);

  node.set_surface_override_material(0, marker);
  EXPECT_EQ(node.get_active_material(0), marker);
  EXPECT_EQ(node.get_surface_override_material(0), marker);
  // The mesh is shared: its own material is untouched.
  EXPECT_EQ(mesh->surface_get_material(0), own);

  node.set_surface_override_material(0, nullptr);
  EXPECT_EQ(node.get_active_material(0), own);
}

TEST_F(MeshInstanceMaterials, MissingSurfaceIsReportedAndIgnored) {
  PrintCapture out;
  node.set_surface_override_material(2, marker);
  ASSERT_EQ(out.lines().size(), 1u);
  EXPECT_NE(out.lines()[0].find("Sphere001_marker"), std::string::npos);
  // Reads are bounded at both ends: the surfaces are 0 and 1, so 2 and -1 both give null.
  EXPECT_EQ(node.get_active_material(2), nullptr);
  EXPECT_EQ(node.get_active_material(-1), nullptr);
}

// Overrides belong to the node, not the mesh. The new quad has one surface, so the count drops
// from 2 to 1 while the override at 0 still applies. Without a mesh there is no surface 0, and the
// lookup gives null despite that override.
TEST_F(MeshInstanceMaterials, OverridesSurviveAMeshWithFewerSurfaces) {
  node.set_surface_override_material(0, marker);
  node.set_surface_override_material(1, marker);
  node.set_mesh(make_quad(2, 2));
  EXPECT_EQ(node.get_surface_override_material_count(), 1);
  EXPECT_EQ(node.get_active_material(0), marker);
  node.set_mesh(nullptr);
  EXPECT_EQ(node.get_active_material(0), nullptr);
}

TEST(DirectionalLight3D, EnergyAndDirection) {
  DirectionalLight3D light("light_source");
  EXPECT_DOUBLE_EQ(light.light_energy(), 1.0);
  light.set_light_energy(1.6);
  EXPECT_DOUBLE_EQ(light.light_energy(), 1.6);

  PrintCapture out;
  // A negative energy becomes 0.0 and prints one line; the earlier 1.6 is not kept.
  light.set_light_energy(-0.5);
  EXPECT_DOUBLE_EQ(light.light_energy(), 0.0);
  EXPECT_EQ(out.lines().size(), 1u);

  // It shines along its −z: aimed at the origin from +x, it travels toward −x.
  light.look_at_from_position(Vec3(5, 0, 0), Vec3(0, 0, 0));
  // The direction has unit length: from (5, 0, 0) to the origin is (-5, 0, 0), which normalises to
  // (-1, 0, 0).
  const Vec3 d = light.direction();
  EXPECT_NEAR(d.x, -1.0, 1e-9);
  EXPECT_NEAR(d.y, 0.0, 1e-9);
  EXPECT_NEAR(d.z, 0.0, 1e-9);
}

}  // namespace
}  // namespace engine

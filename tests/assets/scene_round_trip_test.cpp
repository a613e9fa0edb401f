// A scene built in code, saved as .glb and read back: every node keeps its
// name, place in the hierarchy, transform and kind settings; meshes keep
// their arrays and materials; extras keys come back in order; instances
// share what is immutable and own what the game edits; saving is
// deterministic.
#include <gtest/gtest.h>

#include "engine/assets/packed_scene.h"
#include "engine/assets/scene_file.h"
#include "engine/core/print.h"
#include "scene_fixture.h"
#include "tests/support/loaded_scene.h"
#include "tests/support/written.h"

namespace engine {
namespace {

using testing::TempDir;

// Each test gets a fresh save and load: original is the tree built in code, packed is what was
// read from the file, and loaded is an instance of packed. Most tests compare loaded with original
// or with the values the reference scene was given.
class RoundTrip : public ::testing::Test {
 protected:
  void SetUp() override {
    original = testing::reference_scene();
    ASSERT_TRUE(testing::written(save_scene_glb(*original, dir / "scene.glb", testing::reference_meta())));
    // Starts after the save, so it records just the load, which must not complain about a file our
    // own writer made.
    PrintCapture quiet;
    packed = testing::loaded_scene(dir / "scene.glb");
    ASSERT_NE(packed, nullptr);
    // The streamed part is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(quiet.lines().empty()) << quiet.lines().front();
    loaded = packed->instantiate();
    ASSERT_NE(loaded, nullptr);
  }

  // Finds the same path in both trees, giving the original through the pointer argument and the
  // loaded node as the result. It uses EXPECT because the fatal ASSERT macros need a function
  // returning void, so callers must check for null before going on.
  template <typename T>
  T* both(const std::string& path, T** original_node) {
    *original_node = original->get_node_as<T>(path);
    EXPECT_NE(*original_node, nullptr) << path;
    T* node = loaded->get_node_as<T>(path);
    EXPECT_NE(node, nullptr) << path << " is missing or of another kind";
    return node;
  }

  // The folder is declared first and so destroyed last, after the trees and the packed scene.
  TempDir dir;
  std::unique_ptr<Node3D> original;
  std::shared_ptr<const PackedScene> packed;
  std::unique_ptr<Node> loaded;
};

// Every node by path, in child order, with its global transform.
void expect_same_tree(const Node& a, const Node& b) {
  // A fatal check ends only the current call. A mismatch therefore skips that node's subtree,
  // while the caller's loop goes on with its siblings.
  ASSERT_EQ(a.name(), b.name());
  // Must hold before the loop below, which uses a's child count to index b's children.
  ASSERT_EQ(a.child_count(), b.child_count()) << a.path();
  const auto* sa = dynamic_cast<const Node3D*>(&a);
  const auto* sb = dynamic_cast<const Node3D*>(&b);
  // Either both are Node3D or neither is. Finer differences of kind are not noticed here; the
  // tests that ask for a node by type cover those.
  ASSERT_EQ(sa == nullptr, sb == nullptr) << a.path();
  if (sa) {
    // Global transforms carry every ancestor's transform, so an error high in the tree shows up in
    // the nodes below it as well.
    EXPECT_TRUE(testing::near(sa->global_transform(), sb->global_transform())) << a.path();
    EXPECT_EQ(sa->visible(), sb->visible()) << a.path();
  }
  // Pairs children by position, so a change in their order fails on the names.
  for (std::size_t i = 0; i < a.child_count(); ++i)
    expect_same_tree(*a.child(i), *b.child(i));
}

TEST_F(RoundTrip, NamesHierarchyTransformsAndVisibility) {
  expect_same_tree(*original, *loaded);
  // States the hidden node outright, since comparing the two trees would also pass if both had it
  // visible.
  EXPECT_FALSE(loaded->get_node_as<Node3D>("south_america_broken_9/Sphere001/pin1")->visible());
}

TEST_F(RoundTrip, BodiesAndCollisionShapes) {
  RigidBody3D* a = nullptr;
  RigidBody3D* b = both<RigidBody3D>("south_america_broken_9", &a);
  // A null was already reported by both(), and this stops the test before the pointer is used.
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->mass(), 2.5);
  EXPECT_EQ(b->mode(), RigidBody3D::Mode::Static);
  EXPECT_EQ(b->linear_damp(), 0.2);
  ASSERT_NE(b->physics_material_override(), nullptr);
  EXPECT_EQ(b->physics_material_override()->friction(), 0.75);
  ASSERT_EQ(b->collision_shapes().size(), 2u);
  for (int i = 0; i < 2; ++i) {
    const CollisionShape3D* sa = a->collision_shape(i);
    const CollisionShape3D* sb = b->collision_shape(i);
    ASSERT_EQ(sb->kind(), CollisionShape3D::Kind::ConvexHull);
    // Fatal, because the loop below indexes both point lists by the size of the first.
    ASSERT_EQ(sb->points().size(), sa->points().size());
    for (std::size_t p = 0; p < sa->points().size(); ++p) {
      // The distance is compared with a small tolerance, so a point may move by rounding but by
      // less than a millionth of a unit.
      EXPECT_LT(glm::length(sb->points()[p] - sa->points()[p]), 1e-6) << sb->name() << " point " << p;
    }
  }
  StaticBody3D* ea = nullptr;
  StaticBody3D* earth = both<StaticBody3D>("earth", &ea);
  ASSERT_NE(earth, nullptr);
  // A body without an override must come back without one, not with a default material in its
  // place.
  EXPECT_EQ(earth->physics_material_override(), nullptr);
  const CollisionShape3D* sphere = earth->collision_shape(0);
  ASSERT_NE(sphere, nullptr);
  EXPECT_EQ(sphere->kind(), CollisionShape3D::Kind::Sphere);
  EXPECT_EQ(sphere->radius(), 10.0);
}

TEST_F(RoundTrip, MeshArraysAndMaterials) {
  MeshInstance3D* a = nullptr;
  MeshInstance3D* b = both<MeshInstance3D>("south_america_broken_9/Sphere001", &a);
  ASSERT_NE(b, nullptr);
  ASSERT_NE(b->mesh(), nullptr);
  EXPECT_EQ(b->mesh()->name(), "Sphere001");
  // Also guards the surface(i) calls in the loop that follows.
  ASSERT_EQ(b->mesh()->surface_count(), 2);
  for (int i = 0; i < 2; ++i) {
    const MeshSurface& sa = a->mesh()->surface(i);
    const MeshSurface& sb = b->mesh()->surface(i);
    EXPECT_EQ(sb.primitive, sa.primitive);
    // The arrays are compared exactly: both the mesh and glTF keep positions as 32-bit floats, so
    // nothing needs rounding on the way.
    EXPECT_EQ(sb.positions, sa.positions) << "surface " << i;
    EXPECT_EQ(sb.normals, sa.normals) << "surface " << i;
    EXPECT_EQ(sb.uvs, sa.uvs) << "surface " << i;
    EXPECT_EQ(sb.colors, sa.colors) << "surface " << i;
    EXPECT_EQ(sb.indices, sa.indices) << "surface " << i;
    EXPECT_EQ(sb.name, sa.name) << "surface " << i;
  }
  // The two materials are opposites in shading, transparency, culling and use of vertex colours. A
  // reader that ignored a setting and gave a fixed value would fail on one of them.
  auto coloured = std::dynamic_pointer_cast<StandardMaterial3D>(b->mesh()->surface(0).material);
  ASSERT_NE(coloured, nullptr);
  EXPECT_EQ(coloured->name(), "coloured");
  // An alpha of 0.5 has to come back together with alpha blending on the next line; either alone
  // would draw the surface differently.
  EXPECT_EQ(coloured->albedo_color(), LinearColor(0.25f, 0.5f, 0.75f, 0.5f));
  EXPECT_EQ(coloured->transparency(), Transparency::Alpha);
  EXPECT_EQ(coloured->cull_mode(), CullMode::Disabled);
  EXPECT_TRUE(coloured->vertex_color_use_as_albedo());
  EXPECT_FALSE(coloured->unshaded());

  auto textured = std::dynamic_pointer_cast<StandardMaterial3D>(b->mesh()->surface(1).material);
  ASSERT_NE(textured, nullptr);
  EXPECT_TRUE(textured->unshaded());
  EXPECT_EQ(textured->transparency(), Transparency::Disabled);
  EXPECT_EQ(textured->cull_mode(), CullMode::Back);
  EXPECT_FALSE(textured->vertex_color_use_as_albedo());
  ASSERT_NE(textured->albedo_texture(), nullptr);
  EXPECT_EQ(textured->albedo_texture()->width(), 2);
  EXPECT_EQ(textured->albedo_texture()->pixels(), testing::checker_texture()->pixels());
  // Colour textures must be marked as sRGB, or their values would be used as if linear and look
  // wrong on screen.
  EXPECT_TRUE(textured->albedo_texture()->is_srgb());
}

TEST_F(RoundTrip, PointMeshes) {
  auto* star = loaded->get_node_as<MeshInstance3D>("stars_center/star");
  ASSERT_NE(star, nullptr);
  // The kind is asked of the packed scene, because once instanced a point mesh is a MeshInstance3D
  // like the others.
  EXPECT_EQ(packed->find("stars_center/star")->kind, PackedKind::Points);
  const MeshSurface& s = star->mesh()->surface(0);
  EXPECT_EQ(s.primitive, PrimitiveType::Points);
  EXPECT_EQ(s.positions.size(), 3u);
  auto material = std::dynamic_pointer_cast<StandardMaterial3D>(s.material);
  ASSERT_NE(material, nullptr);
  EXPECT_EQ(material->point_size(), 2);
  EXPECT_TRUE(material->unshaded());
}

TEST_F(RoundTrip, ShaderMaterialAndTheAnimationThatDrivesIt) {
  auto* globe = loaded->get_node_as<MeshInstance3D>("earth/Sphere002");
  ASSERT_NE(globe, nullptr);
  auto ocean = std::dynamic_pointer_cast<ShaderMaterial>(globe->mesh()->surface(0).material);
  ASSERT_NE(ocean, nullptr);
  EXPECT_EQ(ocean->shader_name(), "ocean");
  EXPECT_EQ(ocean->name(), "shockwave_material");
  // The fallback of -1 differs from the stored 0, so a parameter lost on the way cannot pass for
  // one that was kept.
  EXPECT_EQ(ocean->get_shader_parameter_real("shockwave_radius", -1), 0.0);
  // std::get throws when the value holds another type, so these lines check the parameter's type
  // as well as its value.
  EXPECT_EQ(std::get<glm::dvec3>(ocean->get_shader_parameter("shockwave_origin")), glm::dvec3(0, 10, 0));
  EXPECT_EQ(std::get<LinearColor>(ocean->get_shader_parameter("tint")), LinearColor(0.1f, 0.2f, 0.3f, 1));
  auto texture = std::get<std::shared_ptr<const Texture>>(ocean->get_shader_parameter("color_texture"));
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->pixels(), testing::checker_texture()->pixels());

  auto* player = loaded->get_node_as<AnimationPlayer>("earth/_animation_player");
  ASSERT_NE(player, nullptr);
  const Animation* wave = player->animation("Shockwave");
  ASSERT_NE(wave, nullptr);
  EXPECT_EQ(wave->length(), 1.25);
  ASSERT_EQ(wave->track_count(), 2);
  // The track drives the material the globe is drawn with, not a copy.
  EXPECT_EQ(wave->track(0).material, ocean);
  EXPECT_EQ(wave->track(0).parameter, "shockwave_radius");
  ASSERT_EQ(wave->track(0).keys.size(), 2u);
  // A real key must come back as a double, even though 24 could be written as a whole number.
  EXPECT_EQ(std::get<double>(wave->track(0).keys[1].value), 24.0);
  // The path starts from earth, the player's parent, and not from the scene's root, where the same
  // mesh is earth/Sphere002.
  EXPECT_EQ(wave->track(1).node_path, "Sphere002");
  EXPECT_EQ(wave->track(1).property, "visible");
  EXPECT_EQ(std::get<bool>(wave->track(1).keys[0].value), true);
}

TEST_F(RoundTrip, CameraLightAndParticles) {
  auto* camera = loaded->get_node_as<Camera3D>("camera");
  ASSERT_NE(camera, nullptr);
  // glTF states a camera's field of view in radians, 55 degrees being about 0.96, so the trip
  // there and back may round in the last digits.
  EXPECT_NEAR(camera->fov(), 55, 1e-9);
  EXPECT_EQ(camera->near(), 0.1);
  EXPECT_EQ(camera->far(), 300);
  EXPECT_TRUE(camera->is_current());

  auto* sun = loaded->get_node_as<DirectionalLight3D>("sun");
  ASSERT_NE(sun, nullptr);
  EXPECT_EQ(sun->light_energy(), 1.5);
  EXPECT_EQ(sun->light_color(), LinearColor(1, 0.9f, 0.8f, 1));

  GPUParticles3D* a = nullptr;
  GPUParticles3D* e = both<GPUParticles3D>("Explosion1", &a);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->amount(), 30);
  EXPECT_EQ(e->lifetime(), 1.5);
  EXPECT_TRUE(e->one_shot());
  // This value and the next, like many used here, are exact in binary, so plain equality is
  // enough.
  EXPECT_EQ(e->explosiveness(), 0.875);
  EXPECT_EQ(e->randomness(), 0.25);
  EXPECT_FALSE(e->emitting());
  const ParticleProcessMaterial& p = *e->process_material();
  EXPECT_EQ(p.initial_velocity_min(), 2);
  EXPECT_EQ(p.initial_velocity_max(), 4);
  EXPECT_EQ(p.direction(), Vec3(0, 0, 1));
  EXPECT_EQ(p.spread(), 180);
  // The names are compared as a list, so their order counts too.
  EXPECT_EQ(p.gradient_names(), (std::vector<std::string>{"emission_falloff", "blend_help"}));
  EXPECT_EQ(p.gradient("blend_help"), a->process_material()->gradient("blend_help"));
  // The emitter keeps drawing its own particle quads, not a mesh from the file.
  EXPECT_EQ(e->mesh()->surface_count(), 1);
}

TEST_F(RoundTrip, ExtrasKeysOutsideTheMappingComeBackInOrder) {
  const Dictionary* meta = packed->meta("south_america_broken_9/Sphere001");
  ASSERT_NE(meta, nullptr);
  EXPECT_EQ(*meta, testing::reference_meta().begin()->second);
  // Equality of the two dictionaries is checked above; this spells out the key order as well, so a
  // reader that sorted the keys would fail.
  EXPECT_EQ(meta->keys(), (std::vector<std::string>{"zone", "population_factor", "anchor"}));
  // Keys the mapping uses are not meta.
  EXPECT_TRUE(packed->meta("south_america_broken_9")->empty());
  // Null means there is no such node. A node that exists but has no keys left over gives an empty
  // dictionary, as the line above shows.
  EXPECT_EQ(packed->meta("no/such/node"), nullptr);
  EXPECT_EQ(packed->meta_table(), testing::reference_meta());
}

TEST_F(RoundTrip, InstancesShareMeshesButOwnWhatTheGameEdits) {
  std::unique_ptr<Node> second = packed->instantiate();
  auto mesh_of = [](const Node& root) {
    return root.get_node_as<MeshInstance3D>("south_america_broken_9/Sphere001")->mesh();
  };
  // Compares pointers: both instances use one mesh object, so a change made to it through one
  // would show in the other.
  EXPECT_EQ(mesh_of(*loaded), mesh_of(*second));
  auto body_of = [](const Node& root) { return root.get_node_as<RigidBody3D>("south_america_broken_9"); };
  // adjustIslandFriction scales a body's friction in place: a second instance must not inherit it.
  EXPECT_NE(body_of(*loaded)->physics_material_override(), body_of(*second)->physics_material_override());
  auto process_of = [](const Node& root) {
    return root.get_node_as<GPUParticles3D>("Explosion1")->process_material();
  };
  // Particle settings belong to each instance, so tuning one explosion leaves the others alone.
  EXPECT_NE(process_of(*loaded), process_of(*second));
}

TEST_F(RoundTrip, SavingIsDeterministic) {
  ASSERT_TRUE(testing::written(save_scene_glb(*original, dir / "again.glb", testing::reference_meta())));
  const auto first = testing::file_bytes(dir / "scene.glb");
  // Without this, two empty results would compare equal and the test would prove nothing.
  EXPECT_FALSE(first.empty());
  EXPECT_EQ(first, testing::file_bytes(dir / "again.glb"));
  // A second tree built the same way (new meshes, materials and ids) gives the same bytes too.
  auto rebuilt = testing::reference_scene();
  // Packs and encodes in memory, so it also shows that the bytes in the file are the encoder's
  // output, unchanged. Pointer values or running ids that leaked into the output would make the
  // two differ.
  EXPECT_EQ(encode_scene_glb(*PackedScene::pack(*rebuilt, testing::reference_meta())), first);
}

TEST_F(RoundTrip, ALoadedSceneSavesAgainUnchanged) {
  // The tools' path: load, instance, save. Reading back the second file gives the same tree again.
  ASSERT_TRUE(testing::written(save_scene_glb(*loaded, dir / "resaved.glb", packed->meta_table())));
  auto again = testing::loaded_scene(dir / "resaved.glb");
  ASSERT_NE(again, nullptr);
  std::unique_ptr<Node> tree = again->instantiate();
  // Checks against the tree built in code, not the first load, so small losses over two trips
  // cannot go unnoticed by adding up.
  expect_same_tree(*original, *tree);
  // The leftover keys were handed to the second save separately, through packed->meta_table(); the
  // save takes them as an argument beside the tree.
  EXPECT_EQ(again->meta_table(), testing::reference_meta());
}

}  // namespace
}  // namespace engine

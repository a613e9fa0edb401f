// Shared by the scene-file tests: a scratch folder, the reference scene
// built in code (every kind the files carry) and small comparison helpers.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/packed_scene.h"
#include "engine/scene/animation_player.h"
#include "engine/scene/camera_3d.h"
#include "engine/scene/collision_shape_3d.h"
#include "engine/scene/directional_light_3d.h"
#include "engine/scene/gpu_particles_3d.h"
#include "engine/scene/mesh_instance_3d.h"
#include "engine/scene/physics_material.h"
#include "engine/scene/rigid_body_3d.h"
#include "engine/scene/static_body_3d.h"
#include "tests/support/temp_dir.h"

namespace engine::testing {

// Builds the common input of the scene-file tests and the small tools to store and compare it. The
// reference scene puts its meshes, materials and texture together from the smaller builders here,
// which tests also call on their own. One ocean material is shared between the globe's mesh and
// the animation that drives it, and the extra-key table points into the scene by node path, so
// renaming a node means changing those places together.
inline std::vector<std::uint8_t> file_bytes(const std::filesystem::path& path) {
  // Binary mode keeps line-end bytes as they are. A file that cannot be opened reads as an empty
  // vector, so callers check the size.
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void write_bytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  // Replaces a file that already exists. The stream closes on return, so the bytes can be read
  // back straight after the call.
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Returns an AssertionResult instead of a bool, so that EXPECT_TRUE around it prints the tolerance
// that was exceeded.
inline ::testing::AssertionResult near(const Transform& a, const Transform& b, double eps = 1e-6) {
  if (a.is_equal_approx(b, eps))
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "transforms differ by more than " << eps;
}

// The 2×2 texture of the textured surface: four distinct texels, one half transparent.
inline std::shared_ptr<const Texture> checker_texture() {
  // Sixteen bytes, four for each texel: red, green, blue at alpha 128, then white. The name
  // matters too, since tests look for it in the saved image entry.
  return Texture::from_rgba8(2, 2, {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 128, 255, 255, 255, 255},
                             "checker.png")
      .value();
}

// Two surfaces: one with vertex colours on a blended, double-sided
// material, one textured and unshaded.
inline std::shared_ptr<ArrayMesh> two_surface_mesh() {
  auto coloured = std::make_shared<StandardMaterial3D>();
  coloured->set_name("coloured");
  coloured->set_albedo_color(LinearColor(0.25f, 0.5f, 0.75f, 0.5f));
  coloured->set_transparency(Transparency::Alpha);
  coloured->set_cull_mode(CullMode::Disabled);
  coloured->set_vertex_color_use_as_albedo(true);
  auto textured = std::make_shared<StandardMaterial3D>();
  textured->set_name("textured");
  textured->set_albedo_texture(checker_texture());
  textured->set_unshaded(true);

  // Four vertices and six indices: two triangles that share the edge between vertices 1 and 2. The
  // last normal is tilted but still of unit length, as 0.36 + 0.64 = 1.
  MeshSurface a;
  a.name = "land";
  a.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0.5f}};
  a.normals = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0.6f, 0.8f}};
  a.colors = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 0.5f}, {0.1f, 0.2f, 0.3f, 0.4f}};
  a.indices = {0, 1, 2, 2, 1, 3};
  a.material = coloured;
  // Leaves out the name, normals, colours and indices on purpose of contrast with the first
  // surface, so the optional parts are covered both present and absent. Its three vertices form
  // one triangle in the order given.
  MeshSurface b;
  // All x and y values are negative, so bounds that wrongly started from zero would show: the
  // highest x is -1, not 0.
  b.positions = {{-1, -1, 2}, {-2, -1, 2}, {-1, -3.5f, 2}};
  b.uvs = {{0, 0}, {1, 0}, {0.25f, 1}};
  b.material = textured;
  auto mesh = std::make_shared<ArrayMesh>();
  mesh->set_name("Sphere001");
  // The order fixes the surface numbers: 0 is the coloured one, 1 the textured one.
  mesh->add_surface(std::move(a));
  mesh->add_surface(std::move(b));
  return mesh;
}

// Keeps the caller's material object and makes no copy, so a change made to it later also shows on
// this mesh.
inline std::shared_ptr<ArrayMesh> ocean_mesh(std::shared_ptr<ShaderMaterial> material) {
  MeshSurface s;
  s.positions = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
  s.material = std::move(material);
  auto mesh = std::make_shared<ArrayMesh>();
  mesh->set_name("ocean");
  mesh->add_surface(std::move(s));
  return mesh;
}

// The reference scene: a broken continent's body with two hull shapes and a
// fragment mesh with a hidden pin, nested transforms (one a mirror, which
// needs a matrix), a point mesh of stars, a camera, a light, an explosion emitter, and a globe whose
// animation player drives its ocean material.
inline std::unique_ptr<Node3D> reference_scene() {
  // The returned root owns the whole tree; the plain pointers below serve only to fill it in and
  // last no longer than the root.
  auto root = std::make_unique<Node3D>("world");
  auto* body = root->make_child<RigidBody3D>("south_america_broken_9");
  body->set_mass(2.5);
  body->set_mode(RigidBody3D::Mode::Static);
  body->set_linear_damp(0.2);
  auto surface = std::make_shared<PhysicsMaterial>("continent_material");
  surface->set_friction(0.75);
  body->set_physics_material_override(surface);
  body->set_transform(Transform(Basis::from_euler(Vec3(0.1, 0.2, 0.3)), Vec3(0, 10, 0)));

  auto* shape1 = body->make_child<CollisionShape3D>("CollisionShape1");
  shape1->set_points({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
  auto* shape2 = body->make_child<CollisionShape3D>("CollisionShape2");
  // Five points against the first shape's four, and a position of its own, so two shapes that were
  // mixed up or merged would be noticed.
  shape2->set_points({{0.5, 0.25, -0.125}, {2, 0, 0}, {0, 2.5, 0}, {0, 0, -3}, {1, 1, 1}});
  shape2->set_position(Vec3(1.5, 0, 0));

  auto* mesh = body->make_child<MeshInstance3D>("Sphere001");
  mesh->set_mesh(two_surface_mesh());
  mesh->set_position(Vec3(1.5, 0, 0));
  auto* pin = mesh->make_child<Node3D>("pin1");
  pin->set_position(Vec3(0.25, 0.5, 0));
  pin->hide();

  auto* nested = root->make_child<Node3D>("nested");
  // A turn about three axes with three different scale factors, so swapped axes or a wrong order
  // of rotation and scale change the result.
  Transform nt(Basis::from_euler(Vec3(0.3, -1.2, 0.5)).scaled_local(Vec3(2, 0.5, 1.25)), Vec3(1.5, -2, 3.25));
  nested->set_transform(nt);
  auto* mirrored = nested->make_child<Node3D>("mirrored");
  // Negating x alone makes the determinant -1, which no rotation with positive scales can produce.
  mirrored->set_transform(Transform(Basis::from_scale(Vec3(-1, 1, 1)), Vec3(0, 0, 7)));

  auto* stars = root->make_child<Node3D>("stars_center");
  auto star_material = std::make_shared<StandardMaterial3D>();
  star_material->set_unshaded(true);
  star_material->set_point_size(2);
  MeshSurface points;
  // Without this the three positions would be read as one triangle instead of three stars.
  points.primitive = PrimitiveType::Points;
  points.positions = {{0, 55, 0}, {55, 0, 0}, {0, 0, -55}};
  points.material = star_material;
  auto star_mesh = std::make_shared<ArrayMesh>();
  star_mesh->set_name("stars");
  star_mesh->add_surface(std::move(points));
  stars->make_child<MeshInstance3D>("star")->set_mesh(star_mesh);

  auto* camera = root->make_child<Camera3D>("camera");
  camera->set_fov(55);
  camera->set_near(0.1);
  camera->set_far(300);
  camera->make_current();
  camera->set_position(Vec3(0, 0, 22));

  auto* sun = root->make_child<DirectionalLight3D>("sun");
  sun->set_light_energy(1.5);
  sun->set_light_color(LinearColor(1, 0.9f, 0.8f, 1));

  auto* explosion = root->make_child<GPUParticles3D>("Explosion1");
  explosion->set_amount(30);
  explosion->set_lifetime(1.5);
  explosion->set_one_shot(true);
  explosion->set_explosiveness(0.875);
  explosion->set_randomness(0.25);
  explosion->set_emitting(false);
  ParticleProcessMaterial process;
  process.set_initial_velocity(2, 4);
  process.set_direction(Vec3(0, 0, 1));
  process.set_spread(180);
  // Not in alphabetical order, and the game finds ramps by name.
  process.set_gradient("emission_falloff",
                       Gradient({0.0, 1.0}, {LinearColor(1, 1, 1, 1), LinearColor(0, 0, 0, 0)}));
  // Three stops against the other ramp's two, each offset paired with the colour at the same place
  // in its list, so ramps exchanged by name are easy to tell apart.
  process.set_gradient(
      "blend_help", Gradient({0.0, 0.5, 1.0}, {LinearColor(0.5f, 0.5f, 0.5f, 0.3f), LinearColor(1, 0, 0, 1),
                                               LinearColor(0, 1, 0, 1)}));
  explosion->set_process_material(std::make_shared<ParticleProcessMaterial>(process));

  auto* earth = root->make_child<StaticBody3D>("earth");
  // Held in a variable because the mesh and the animation track must both get this same object;
  // with two equal materials the animation would drive one that is not on the globe.
  auto ocean = std::make_shared<ShaderMaterial>("ocean");
  ocean->set_name("shockwave_material");
  // The four parameters are of four kinds, a number, a vector, a colour and a texture, so that
  // each kind passes through the file.
  ocean->set_shader_parameter("shockwave_radius", 0.0);
  ocean->set_shader_parameter("shockwave_origin", glm::dvec3(0, 10, 0));
  ocean->set_shader_parameter("tint", LinearColor(0.1f, 0.2f, 0.3f, 1));
  ocean->set_shader_parameter("color_texture", checker_texture());
  auto* globe = earth->make_child<MeshInstance3D>("Sphere002");
  globe->set_mesh(ocean_mesh(ocean));
  auto* sphere = earth->make_child<CollisionShape3D>("CollisionShape");
  sphere->set_sphere(10);
  auto* player = earth->make_child<AnimationPlayer>("_animation_player");
  Animation wave(1.25);
  // Adding a track returns its number, which the key calls below need. The keys sit at 0 and 1.25
  // s, the two ends of the animation.
  const int radius = wave.add_shader_parameter_track(ocean, "shockwave_radius");
  wave.track_insert_key(radius, 0, 0.0);
  wave.track_insert_key(radius, 1.25, 24.0);
  // Names the globe by path, as a sibling of the player under earth, so moving or renaming that
  // node means changing this string.
  const int shown = wave.add_property_track("Sphere002", "visible");
  wave.track_insert_key(shown, 0, true);
  player->add_animation("Shockwave", std::move(wave));
  return root;
}

// Extra keys a tool keeps on the fragment mesh.
inline NodeMetaTable reference_meta() {
  // One text, one number and one vector. The number is zero, so a writer that dropped zero values
  // would be caught.
  Dictionary d;
  d.set("zone", "south");
  d.set("population_factor", 0);
  d.set("anchor", Vec3(0.5, -0.25, 2));
  NodeMetaTable table;
  // The path starts below the root, without "world", and has to match the node names given in
  // reference_scene.
  table.emplace("south_america_broken_9/Sphere001", d);
  return table;
}

}  // namespace engine::testing

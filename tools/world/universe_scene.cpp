// The world scene's nodes. Needs engine/scene.
#include "tools/world/universe_scene.h"

#include <cmath>
#include <string>
#include <utility>

#include "engine/scene/animation_player.h"
#include "engine/scene/camera_3d.h"
#include "engine/scene/collision_shape_3d.h"
#include "engine/scene/directional_light_3d.h"
#include "engine/scene/mesh_instance_3d.h"
#include "engine/scene/physics_material.h"
#include "engine/scene/primitive_meshes.h"
#include "engine/scene/static_body_3d.h"
#include "tools/world/world_layout.h"

namespace drift::tools {

namespace {

// Enough slices that the globe's rim stays round at the camera's distance.
constexpr int kSphereSegments = 96;
constexpr int kSphereRings = 48;

// The camera's glide rate toward camera_pointer: 95 % of the way in a second.
constexpr double kCameraGlideSpeed = 3.0;

engine::Dictionary behaviour(const char* name) {
  engine::Dictionary extras;
  extras.set("behaviour", name);
  return extras;
}

// The wave runs out from the snapped piece and fades as it goes.
engine::Animation shockwave_animation(const std::shared_ptr<engine::ShaderMaterial>& ocean) {
  engine::Animation animation(kShockwaveSeconds);
  const int radius = animation.add_shader_parameter_track(ocean, "shockwave_radius");
  animation.track_insert_key(radius, 0.0, 0.0);
  animation.track_insert_key(radius, kShockwaveSeconds, kShockwaveReach);
  const int strength = animation.add_shader_parameter_track(ocean, "shockwave_strength");
  animation.track_insert_key(strength, 0.0, 1.0);
  animation.track_insert_key(strength, 0.2 * kShockwaveSeconds, 1.0);
  animation.track_insert_key(strength, kShockwaveSeconds, 0.0);
  return animation;
}

engine::MeshInstance3D* add_sphere(engine::Node& parent, const std::string& name, double radius,
                                   const std::shared_ptr<engine::Material>& material) {
  auto* node = parent.make_child<engine::MeshInstance3D>(name);
  std::shared_ptr<engine::ArrayMesh> mesh = engine::make_uv_sphere(radius, kSphereSegments, kSphereRings);
  mesh->set_name(name);
  mesh->surface_set_material(0, material);
  node->set_mesh(std::move(mesh));
  return node;
}

// camera_int on the +z axis of its pivot looking at the centre, with the light and the
// markers it carries.
void add_camera_rig(engine::Node3D& earth) {
  auto* target = earth.make_child<engine::Node3D>("camera_target");
  target->set_rotation(engine::Vec3(0.0, glm::radians(kInitialPivotTurnDegrees), 0.0));
  auto* camera = target->make_child<engine::Camera3D>("camera_int");
  const double azimuth = glm::radians(kInitialCameraAzimuthDegrees);
  const engine::Vec3 from(std::sin(azimuth), 0.0, std::cos(azimuth));
  camera->set_transform(engine::Transform(engine::Basis::looking_at(-from), kInitialCameraDistance * from));
  camera->set_fov(65.0);
  camera->set_near(0.1);
  camera->set_far(500.0);
  camera->make_current();

  // From over the viewer's left shoulder, so the globe's face is lit and its limb shaded.
  auto* light = camera->make_child<engine::DirectionalLight3D>("light_source");
  light->set_transform(
      engine::Transform(engine::Basis::looking_at(engine::Vec3(0.5, -0.5, -0.75)), engine::Vec3(0.0)));

  camera->make_child<engine::Node3D>("center")->set_position(engine::Vec3(0.0, 0.0, kDirectionMarkerDepth));
  auto* main = camera->make_child<engine::Node3D>("main_directions");
  auto* additional = camera->make_child<engine::Node3D>("additional_directions");
  for (const DirectionMarker& marker : kDirectionMarkers) {
    engine::Node3D* group = marker.group == "main_directions" ? main : additional;
    group->make_child<engine::Node3D>(std::string(marker.name))
        ->set_position(engine::Vec3(kDirectionMarkerOffset * marker.right, kDirectionMarkerOffset * marker.up,
                                    kDirectionMarkerDepth));
  }
}

std::unique_ptr<engine::StaticBody3D> make_earth(const WorldMaterials& materials) {
  auto earth = std::make_unique<engine::StaticBody3D>("earth");
  auto surface = std::make_shared<engine::PhysicsMaterial>("earth");
  surface->set_friction(1.0);
  earth->set_physics_material_override(std::move(surface));
  earth->make_child<engine::CollisionShape3D>("CollisionShape")->set_sphere(kGlobeRadius);
  add_sphere(*earth, "Sphere002", kGlobeRadius, materials.ocean);
  earth->make_child<engine::AnimationPlayer>("AnimationPlayer")
      ->add_animation("Shockwave", shockwave_animation(materials.ocean));
  add_sphere(*earth, "clouds", kCloudsRadius, materials.clouds);
  add_camera_rig(*earth);
  return earth;
}

}  // namespace

UniverseScene make_universe_scene(const std::vector<BodyGeometry>& bodies, const WorldMaterials& materials) {
  UniverseScene scene;
  scene.root = std::make_unique<engine::Node3D>("universe");
  scene.extras["."] = behaviour("universe");

  scene.root->add_child(make_earth(materials));
  scene.extras["earth"] = behaviour("earth");
  engine::Dictionary camera;
  camera.set("interpolation_speed", kCameraGlideSpeed);
  scene.extras["earth/camera_target/camera_int"] = std::move(camera);

  // Where the camera starts, facing the centre as a piece would turn it.
  scene.root->make_child<engine::Node3D>("camera_pointer")
      ->set_position(engine::Vec3(0.0, 0.0, kCameraDistance));

  for (const BodyGeometry& body : bodies) {
    scene.root->add_child(make_body_node(body));
    engine::Dictionary extras = piece_extras();
    // The world connects each continent's own contact signal to its collision-break handler.
    if (body.continent) {
      extras.set("body_shape_entered", "_on_" + body.name + "_body_shape_entered");
    }
    scene.extras[body.name] = std::move(extras);
  }

  auto* rotator = scene.root->make_child<engine::Node3D>("rotator");
  rotator->make_child<engine::Node3D>("rotation_marker")
      ->set_position(engine::Vec3(0.0, kRotationMarkerHeight, 0.0));
  return scene;
}

}  // namespace drift::tools

/*
 * Builds a small test scene in code: a fixed globe, five slabs in the air around it, a light, a
 * camera and a panel with a button. Each physics tick pushes the slabs toward the centre. When one
 * touches the globe, its contact signal leads to a log line, a sound and a burst of particles. The
 * globe's name is what tells a landing from slabs touching each other. The sound player is shared
 * by the landings and the button, so it must exist before either can fire.
 */
#include "app/smoke.h"

#include <cmath>
#include <memory>
#include <vector>

#include "engine/audio/audio_stream.h"
#include "engine/audio/audio_stream_player.h"
#include "engine/core/log.h"
#include "engine/core/print.h"
#include "engine/core/scene_tree.h"
#include "engine/scene/camera_3d.h"
#include "engine/scene/collision_shape_3d.h"
#include "engine/scene/directional_light_3d.h"
#include "engine/scene/gpu_particles_3d.h"
#include "engine/scene/gradient.h"
#include "engine/scene/material.h"
#include "engine/scene/mesh_instance_3d.h"
#include "engine/scene/primitive_meshes.h"
#include "engine/scene/rigid_body_3d.h"
#include "engine/scene/static_body_3d.h"
#include "engine/scene/texture.h"
#include "engine/ui/box_container.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/panel_container.h"

namespace drift {
namespace {
using engine::Vec3;

// An absolute path that need not exist on the machine; make_globe() falls back to a plain colour
// without it.
constexpr const char* kEarthImage = "/usr/share/xplanet/images/earth.jpg";
constexpr double kGlobeRadius = 10.0;
// An acceleration, the same at every distance from the centre.
constexpr double kPull = 9.8;

// A point on the globe's frame: latitude and longitude in degrees at radius r.
Vec3 on_sphere(double lat_deg, double lon_deg, double r) {
  // Y is the polar axis, and latitude 0, longitude 0 lies on +z, the side the camera looks from.
  // Longitude 90 gives +x and latitude 90 gives +y.
  const double lat = glm::radians(lat_deg);
  const double lon = glm::radians(lon_deg);
  return {r * std::cos(lat) * std::sin(lon), r * std::sin(lat), r * std::cos(lat) * std::cos(lon)};
}

// A box of the given half extents with flat faces, one colour.
std::shared_ptr<engine::ArrayMesh> make_box(Vec3 half, glm::vec4 colour) {
  // Each face gets four vertices of its own, 24 in all, because a corner shared between faces
  // could hold only one normal and the edges would shade as if rounded.
  engine::MeshSurface s;
  const glm::vec3 h(half);
  const glm::vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  for (const glm::vec3& n : normals) {
    // Two axes across the face, chosen so the corners wind anticlockwise seen from outside.
    const glm::vec3 u = std::abs(n.y) > 0.5f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
    // With v = n x u, u x v points back along n, so the corner order below runs anticlockwise from
    // outside on all six faces.
    const glm::vec3 v = glm::cross(n, u);
    // Taken before this face's corners are added, so it is the index of its first vertex: 0, 4, 8
    // and so on.
    const auto base = static_cast<std::uint32_t>(s.positions.size());
    for (const auto& [a, b] : {std::pair{-1.f, -1.f}, {1.f, -1.f}, {1.f, 1.f}, {-1.f, 1.f}}) {
      // Before scaling, every component is 1 or -1. For n = +x and a = b = -1 the sum is (1, -1,
      // -1), which h stretches to the half extents.
      s.positions.push_back((n + a * u + b * v) * h);
      s.normals.push_back(n);
      s.colors.push_back(colour);
    }
    // Two triangles share the diagonal from corner 0 to corner 2 and keep the winding.
    for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) {
      s.indices.push_back(base + i);
    }
  }
  auto material = std::make_shared<engine::StandardMaterial3D>();
  // The box's colour exists only in its vertices, so the material has to take its albedo from
  // them.
  material->set_vertex_color_use_as_albedo(true);
  material->set_vertex_color_is_srgb(true);
  s.material = material;
  auto mesh = std::make_shared<engine::ArrayMesh>();
  mesh->add_surface(std::move(s));
  return mesh;
}

// A short bell-like blip, made here so the smoke scene needs no sound file.
std::shared_ptr<engine::AudioStream> make_blip() {
  constexpr int kRate = 44100;
  // A quarter of a second, 11025 samples.
  std::vector<std::int16_t> samples(kRate / 4);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    // The peak of 12000 stays well inside the 16-bit range. By the end the decay factor is
    // exp(-3.5), about 0.03, so the sound stops at a level near 360 without a loud cut.
    samples[i] = static_cast<std::int16_t>(12000.0 * std::exp(-14.0 * t) * std::sin(2.0 * M_PI * 660.0 * t));
  }
  return engine::make_audio_stream(std::move(samples), 1, kRate);
}

// The root of the scene. on_ready() builds everything as child nodes, and the raw pointers kept
// here only refer to those children, so none of them may be freed while the scene still runs.
class SmokeScene : public engine::Node3D {
 public:
  SmokeScene() : engine::Node3D("smoke") {}

 protected:
  void on_ready() override {
    auto* camera = make_child<engine::Camera3D>("camera");
    camera->look_at_from_position(Vec3(0, 7, 25), Vec3(0, 0, 0));
    camera->make_current();

    auto* sun = make_child<engine::DirectionalLight3D>("sun");
    sun->look_at_from_position(Vec3(20, 15, 25), Vec3(0, 0, 0));
    sun->set_light_energy(1.2);

    make_globe();
    const struct {
      double lat, lon;
      glm::vec4 colour;
    } slabs[] = {{35, -10, {0.85f, 0.55f, 0.25f, 1}},
                 {10, 20, {0.35f, 0.7f, 0.3f, 1}},
                 {-20, -25, {0.8f, 0.75f, 0.35f, 1}},
                 {50, 15, {0.6f, 0.45f, 0.3f, 1}},
                 {0, -5, {0.4f, 0.6f, 0.25f, 1}}};
    int n = 1;
    for (const auto& s : slabs) {
      make_slab("slab" + std::to_string(n++), s.lat, s.lon, s.colour);
    }
    // Sets knock_, which landed() uses without a null test, so this has to happen before the first
    // contact is reported.
    make_interface();
  }

  // Every slab is pulled toward the centre, as the game's pieces are.
  void on_physics_process(double delta) override {
    for (engine::RigidBody3D* slab : slabs_) {
      const Vec3 p = slab->global_transform().origin;
      // A slab exactly at the centre has no direction to be pulled in, and normalizing a zero
      // vector would give NaN.
      if (glm::length(p) > 1e-6) {
        // Impulse is mass times change of speed, so the mass cancels and every slab gains 9.8 *
        // delta, about 0.16 per tick at 60 ticks a second.
        slab->apply_central_impulse(-glm::normalize(p) * slab->mass() * kPull * delta);
      }
    }
  }

 private:
  void make_globe() {
    auto* earth = make_child<engine::StaticBody3D>("earth");
    // The collision sphere and the visible one share a radius, so slabs come to rest on the
    // surface that is seen.
    earth->make_child<engine::CollisionShape3D>("CollisionShape3D")->set_sphere(kGlobeRadius);
    auto* sphere = earth->make_child<engine::MeshInstance3D>("Sphere002");
    sphere->set_mesh(engine::make_uv_sphere(kGlobeRadius));
    auto material = std::make_shared<engine::StandardMaterial3D>();
    if (auto image = engine::Texture::load(kEarthImage)) {
      material->set_albedo_texture(*image);
    } else {
      // A missing picture is logged and the globe turns plain blue; the scene carries on.
      engine::log_error("app", image.error().message());
      material->set_albedo_color(engine::LinearColor(0.1f, 0.25f, 0.6f));
    }
    sphere->set_surface_override_material(0, material);
  }

  void make_slab(const std::string& name, double lat, double lon, glm::vec4 colour) {
    // Used for both the collision corners and the drawn box, which keeps the two in step.
    const Vec3 half(1.6, 0.2, 1.1);
    auto* body = make_child<engine::RigidBody3D>(name);
    body->set_as_top_level(true);
    body->set_mass(1.0);
    body->set_contact_monitor(true);
    body->set_max_contacts_reported(4);
    std::vector<Vec3> corners;
    for (int i = 0; i < 8; ++i) {
      // The three low bits of i pick the signs: i = 5, binary 101, gives +x, -y, +z.
      corners.emplace_back(i & 1 ? half.x : -half.x, i & 2 ? half.y : -half.y, i & 4 ? half.z : -half.z);
    }
    body->make_child<engine::CollisionShape3D>("CollisionShape0")->set_points(corners);
    body->make_child<engine::MeshInstance3D>("mesh")->set_mesh(make_box(half, colour));
    // Local y points away from the centre, so the slab falls flat onto the globe.
    const Vec3 at = on_sphere(lat, lon, 16.0);
    const Vec3 up = glm::normalize(at);
    // The helper axis switches to x when up is nearly vertical, since the cross product of
    // parallel vectors is zero and cannot be normalized. The switch comes at a latitude of about
    // 64 degrees, beyond all five slabs.
    const Vec3 side = glm::normalize(glm::cross(std::abs(up.y) > 0.9 ? Vec3(1, 0, 0) : Vec3(0, 1, 0), up));
    engine::Transform pose;
    pose.basis.m = glm::dmat3(side, up, glm::cross(side, up));
    pose.origin = at;
    body->set_global_transform(pose);
    body->body_shape_entered.connect(
        [this, body](std::uint64_t, engine::Node* other, int, int) {
          // Must match the name given in make_globe(). Contacts between slabs are ignored, and
          // nothing limits a slab to one landing, so a fresh contact after a bounce counts again.
          if (other && other->name() == "earth") {
            landed(*body);
          }
        },
        {}, lifetime());
    // Only slabs in this list are pulled by on_physics_process().
    slabs_.push_back(body);
  }

  void landed(engine::RigidBody3D& slab) {
    engine::print_parts("smoke: ", slab.name(), " landed");
    knock_->play();
    // The burst is placed at the slab's centre, not at the point of contact.
    burst(slab.global_transform().origin);
  }

  // A one-shot puff of dust where a slab came down; it frees itself once it has died out.
  void burst(Vec3 at) {
    auto* puff = make_child<engine::GPUParticles3D>("burst");
    puff->set_as_top_level(true);
    puff->set_amount(48);
    puff->set_lifetime(1.4);
    puff->set_one_shot(true);
    puff->set_explosiveness(1.0);
    puff->set_randomness(0.5);
    puff->set_particle_size(0.35);
    auto& process = *puff->process_material();
    process.set_direction(glm::normalize(at));
    process.set_spread(70);
    process.set_initial_velocity(1.5, 4.0);
    // Falls back toward the globe's centre, much more gently than the slabs do.
    process.set_gravity(-glm::normalize(at) * 2.0);
    process.set_gradient("Smoke_color_ramp",
                         engine::Gradient({0.0, 0.3, 1.0}, {engine::LinearColor(1.0f, 0.75f, 0.35f, 1.0f),
                                                            engine::LinearColor(0.7f, 0.55f, 0.4f, 0.7f),
                                                            engine::LinearColor(0.4f, 0.4f, 0.4f, 0.0f)}));
    puff->set_position(at);
    // Every landing makes a new node, so without this they would pile up. It is connected before
    // restart() so the end of the burst cannot be missed.
    puff->finished.connect([puff] { puff->queue_free(); }, {}, puff->Node::lifetime());
    puff->restart();
  }

  void make_interface() {
    knock_ = make_child<engine::AudioStreamPlayer>("knock");
    knock_->set_stream(make_blip());

    auto* layer = make_child<engine::Control>("SmokeUI");
    layer->set_anchors_and_offsets_preset(engine::LayoutPreset::FullRect);
    // The layer covers the whole window and must not take mouse input meant for what lies beneath
    // it.
    layer->set_mouse_filter(engine::MouseFilter::Ignore);
    auto* panel = layer->make_child<engine::PanelContainer>("Panel");
    panel->set_anchors_and_offsets_preset(engine::LayoutPreset::TopLeft, 24);
    auto* box = panel->make_child<engine::VBoxContainer>("Box");
    auto* title = box->make_child<engine::Label>("Title", "Continental Drift · smoke scene");
    title->set_bold(true);
    auto* button = box->make_child<engine::Button>("PlaySound", "Play a sound");
    button->pressed.connect([this] { knock_->play(); }, {}, lifetime());
  }

  std::vector<engine::RigidBody3D*> slabs_;
  engine::AudioStreamPlayer* knock_ = nullptr;
};

}  // namespace

// Ownership of the scene passes to the tree's root.
void add_smoke_scene(engine::SceneTree& tree) {
  tree.root()->add_child(std::make_unique<SmokeScene>());
}

}  // namespace drift

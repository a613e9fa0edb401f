// PackedScene's own bookkeeping (paths, lookups) and instancing: building
// engine nodes from the plain description, one node kind at a time.
#include "engine/assets/packed_scene.h"

#include <algorithm>
#include <cassert>
#include <set>

#include "engine/core/print.h"
#include "engine/scene/animation_player.h"
#include "engine/scene/camera_3d.h"
#include "engine/scene/directional_light_3d.h"
#include "engine/scene/gpu_particles_3d.h"
#include "engine/scene/mesh_instance_3d.h"
#include "engine/scene/physics_material.h"
#include "engine/scene/static_body_3d.h"

namespace engine {
namespace {

// The suffix rule of Node::add_child, so a packed path names the instanced node.
std::string unique_name(const std::string& wanted, const std::set<std::string>& taken) {
  if (!taken.contains(wanted))
    return wanted;
  for (int i = 2;; ++i) {
    std::string candidate = wanted + std::to_string(i);
    if (!taken.contains(candidate))
      return candidate;
  }
}

std::shared_ptr<PhysicsMaterial> surface_of(const PackedNode& p) {
  if (!p.body.friction && !p.body.bounce)
    return nullptr;
  auto material = std::make_shared<PhysicsMaterial>(p.name);
  if (p.body.friction)
    material->set_friction(*p.body.friction);
  if (p.body.bounce)
    material->set_bounce(*p.body.bounce);
  return material;
}

std::unique_ptr<Node> make_rigid_body(const PackedNode& p) {
  auto body = std::make_unique<RigidBody3D>(p.name);
  if (p.body.mass)
    body->set_mass(*p.body.mass);
  if (p.body.linear_damp)
    body->set_linear_damp(*p.body.linear_damp);
  if (p.body.angular_damp)
    body->set_angular_damp(*p.body.angular_damp);
  body->set_physics_material_override(surface_of(p));
  body->set_mode(p.body.mode);
  return body;
}

std::unique_ptr<Node> make_shape(const PackedNode& p) {
  auto shape = std::make_unique<CollisionShape3D>(p.name);
  if (p.shape.kind == CollisionShape3D::Kind::ConvexHull)
    shape->set_points(p.shape.points);
  if (p.shape.kind == CollisionShape3D::Kind::Sphere)
    shape->set_sphere(p.shape.radius);
  shape->set_disabled(p.shape.disabled);
  return shape;
}

std::unique_ptr<Node> make_particles(const PackedNode& p) {
  const PackedParticles& s = p.particles;
  auto emitter = std::make_unique<GPUParticles3D>(p.name);
  if (s.amount)
    emitter->set_amount(*s.amount);
  if (s.lifetime)
    emitter->set_lifetime(*s.lifetime);
  if (s.one_shot)
    emitter->set_one_shot(*s.one_shot);
  if (s.explosiveness)
    emitter->set_explosiveness(*s.explosiveness);
  if (s.randomness)
    emitter->set_randomness(*s.randomness);
  if (s.speed_scale)
    emitter->set_speed_scale(*s.speed_scale);
  if (s.fixed_fps)
    emitter->set_fixed_fps(*s.fixed_fps);
  if (s.fractional_delta)
    emitter->set_fractional_delta(*s.fractional_delta);
  if (s.particle_size)
    emitter->set_particle_size(*s.particle_size);
  if (s.process)
    emitter->set_process_material(std::make_shared<ParticleProcessMaterial>(*s.process));
  if (s.draw_material)
    emitter->set_draw_material(s.draw_material);
  if (s.emitting && !*s.emitting)
    emitter->set_emitting(false);
  return emitter;
}

std::unique_ptr<Node> make_camera(const PackedNode& p) {
  auto camera = std::make_unique<Camera3D>(p.name);
  if (p.camera.fov)
    camera->set_fov(*p.camera.fov);
  if (p.camera.near)
    camera->set_near(*p.camera.near);
  if (p.camera.far)
    camera->set_far(*p.camera.far);
  if (p.camera.current)
    camera->make_current();
  return camera;
}

std::unique_ptr<Node> make_light(const PackedNode& p) {
  auto light = std::make_unique<DirectionalLight3D>(p.name);
  if (p.light.energy)
    light->set_light_energy(*p.light.energy);
  if (p.light.color)
    light->set_light_color(*p.light.color);
  return light;
}

std::unique_ptr<Node> make_animation_player(const PackedNode& p) {
  auto player = std::make_unique<AnimationPlayer>(p.name);
  for (const auto& [name, animation] : p.animations.animations)
    player->add_animation(name, animation);
  return player;
}

std::unique_ptr<Node> make_node(const PackedNode& p) {
  switch (p.kind) {
    case PackedKind::Node3D:
      return std::make_unique<Node3D>(p.name);
    case PackedKind::MeshInstance:
    case PackedKind::Points: {
      auto mesh = std::make_unique<MeshInstance3D>(p.name);
      mesh->set_mesh(p.mesh);
      return mesh;
    }
    case PackedKind::RigidBody:
      return make_rigid_body(p);
    case PackedKind::StaticBody: {
      auto body = std::make_unique<StaticBody3D>(p.name);
      body->set_physics_material_override(surface_of(p));
      return body;
    }
    case PackedKind::CollisionShape:
      return make_shape(p);
    case PackedKind::Particles:
      return make_particles(p);
    case PackedKind::Camera:
      return make_camera(p);
    case PackedKind::DirectionalLight:
      return make_light(p);
    case PackedKind::AnimationPlayer:
      return make_animation_player(p);
  }
  assert(false && "unhandled packed node kind");
  return nullptr;
}

}  // namespace

PackedScene::PackedScene(std::vector<PackedNode> nodes, std::string source)
    : nodes_(std::move(nodes)), source_(std::move(source)) {
  std::vector<std::set<std::string>> child_names(nodes_.size());
  paths_.reserve(nodes_.size());
  for (std::size_t i = 0; i < nodes_.size(); ++i) {
    PackedNode& n = nodes_[i];
    assert((i == 0) == (n.parent < 0) && "a packed scene has one root, first");
    assert(n.parent < static_cast<int>(i) && "packed nodes come after their parents");
    if (n.parent < 0) {
      paths_.emplace_back(".");
      continue;
    }
    auto& siblings = child_names[static_cast<std::size_t>(n.parent)];
    n.name = unique_name(n.name, siblings);
    siblings.insert(n.name);
    const std::string& up = paths_[static_cast<std::size_t>(n.parent)];
    paths_.push_back(up == "." ? n.name : up + "/" + n.name);
  }
}

const std::string& PackedScene::path_of(int index) const {
  assert(index >= 0 && index < static_cast<int>(paths_.size()) && "packed node index out of range");
  return paths_[static_cast<std::size_t>(index)];
}

const PackedNode* PackedScene::find(std::string_view path) const {
  if (path.empty())
    path = ".";
  auto it = std::find(paths_.begin(), paths_.end(), path);
  return it == paths_.end() ? nullptr : &nodes_[static_cast<std::size_t>(it - paths_.begin())];
}

const Dictionary* PackedScene::meta(std::string_view path) const {
  const PackedNode* n = find(path);
  return n ? &n->meta : nullptr;
}

NodeMetaTable PackedScene::meta_table() const {
  NodeMetaTable table;
  for (std::size_t i = 0; i < nodes_.size(); ++i) {
    if (!nodes_[i].meta.empty())
      table.emplace(paths_[i], nodes_[i].meta);
  }
  return table;
}

std::unique_ptr<Node> PackedScene::instantiate() const {
  if (nodes_.empty())
    return nullptr;
  std::vector<Node*> made(nodes_.size(), nullptr);
  std::unique_ptr<Node> root;
  for (std::size_t i = 0; i < nodes_.size(); ++i) {
    const PackedNode& p = nodes_[i];
    std::unique_ptr<Node> node = make_node(p);
    if (auto* spatial = dynamic_cast<Node3D*>(node.get())) {
      spatial->set_transform(p.transform);
      spatial->set_visible(p.visible);
      // Detached, so the global transform is the local one and top level keeps it.
      if (p.top_level)
        spatial->set_as_top_level(true);
    }
    if (p.parent < 0) {
      made[i] = node.get();
      root = std::move(node);
    } else {
      made[i] = made[static_cast<std::size_t>(p.parent)]->add_child(std::move(node));
    }
  }
  return root;
}

}  // namespace engine

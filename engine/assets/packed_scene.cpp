// PackedScene's own bookkeeping (paths, lookups) and instancing: building
// engine nodes from the plain description, one node kind at a time.
#include "engine/assets/packed_scene.h"

#include <algorithm>
#include <cassert>
#include <set>

#include "engine/assets/behaviour_registry.h"
#include "engine/assets/scene_extras.h"
#include "engine/core/log.h"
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
  // A free name comes back unchanged. A taken one gets the first free number from 2 up: with "pin"
  // and "pin2" taken, "pin" becomes "pin3".
  if (!taken.contains(wanted))
    return wanted;
  for (int i = 2;; ++i) {
    std::string candidate = wanted + std::to_string(i);
    if (!taken.contains(candidate))
      return candidate;
  }
}

// Null when neither value is given, so the body gets no override. With only one given, the other
// keeps the material's default. Each call makes a new material, which is what gives every instance
// its own.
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

// The optional settings are passed on only when present, but the mode and the surface override are
// set every time, even to null, so they replace whatever a behaviour's constructor chose.
void configure_rigid_body(RigidBody3D& body, const PackedNode& p) {
  if (p.body.mass)
    body.set_mass(*p.body.mass);
  if (p.body.linear_damp)
    body.set_linear_damp(*p.body.linear_damp);
  if (p.body.angular_damp)
    body.set_angular_damp(*p.body.angular_damp);
  body.set_physics_material_override(surface_of(p));
  body.set_mode(p.body.mode);
}

// A shape of any other kind gets no geometry here, only its disabled flag.
void configure_shape(CollisionShape3D& shape, const PackedNode& p) {
  if (p.shape.kind == CollisionShape3D::Kind::ConvexHull)
    shape.set_points(p.shape.points);
  if (p.shape.kind == CollisionShape3D::Kind::Sphere)
    shape.set_sphere(p.shape.radius);
  shape.set_disabled(p.shape.disabled);
}

void configure_particles(GPUParticles3D& emitter, const PackedNode& p) {
  const PackedParticles& s = p.particles;
  if (s.amount)
    emitter.set_amount(*s.amount);
  if (s.lifetime)
    emitter.set_lifetime(*s.lifetime);
  if (s.one_shot)
    emitter.set_one_shot(*s.one_shot);
  if (s.explosiveness)
    emitter.set_explosiveness(*s.explosiveness);
  if (s.randomness)
    emitter.set_randomness(*s.randomness);
  if (s.speed_scale)
    emitter.set_speed_scale(*s.speed_scale);
  if (s.fixed_fps)
    emitter.set_fixed_fps(*s.fixed_fps);
  if (s.fractional_delta)
    emitter.set_fractional_delta(*s.fractional_delta);
  if (s.particle_size)
    emitter.set_particle_size(*s.particle_size);
  // Copies the packed material, so a change made on one instance does not reach the shared scene
  // or the next instance.
  if (s.process)
    emitter.set_process_material(std::make_shared<ParticleProcessMaterial>(*s.process));
  if (s.draw_material)
    emitter.set_draw_material(s.draw_material);
  // Only an explicit false is passed on; true and empty both leave the emitter in the state it was
  // built with.
  if (s.emitting && !*s.emitting)
    emitter.set_emitting(false);
}

void configure_camera(Camera3D& camera, const PackedNode& p) {
  if (p.camera.fov)
    camera.set_fov(*p.camera.fov);
  if (p.camera.near)
    camera.set_near(*p.camera.near);
  if (p.camera.far)
    camera.set_far(*p.camera.far);
  if (p.camera.interpolation_speed)
    camera.set_interpolation_speed(*p.camera.interpolation_speed);
  // False makes no call at all, so it leaves alone whichever camera is current.
  if (p.camera.current)
    camera.make_current();
}

void configure_light(DirectionalLight3D& light, const PackedNode& p) {
  if (p.light.energy)
    light.set_light_energy(*p.light.energy);
  if (p.light.color)
    light.set_light_color(*p.light.color);
}

void configure_animation_player(AnimationPlayer& player, const PackedNode& p) {
  for (const auto& [name, animation] : p.animations.animations)
    player.add_animation(name, animation);
}

// The plain engine node of a kind.
std::unique_ptr<Node> make_plain(const PackedNode& p) {
  // The classes here must match the casts in configure(), which make_node() relies on when it
  // falls back to a plain node. A new kind needs a case in both.
  switch (p.kind) {
    case PackedKind::Node3D:
      return std::make_unique<Node3D>(p.name);
    case PackedKind::MeshInstance:
    case PackedKind::Points:
      return std::make_unique<MeshInstance3D>(p.name);
    case PackedKind::RigidBody:
      return std::make_unique<RigidBody3D>(p.name);
    case PackedKind::StaticBody:
      return std::make_unique<StaticBody3D>(p.name);
    case PackedKind::CollisionShape:
      return std::make_unique<CollisionShape3D>(p.name);
    case PackedKind::Particles:
      return std::make_unique<GPUParticles3D>(p.name);
    case PackedKind::Camera:
      return std::make_unique<Camera3D>(p.name);
    case PackedKind::DirectionalLight:
      return std::make_unique<DirectionalLight3D>(p.name);
    case PackedKind::AnimationPlayer:
      return std::make_unique<AnimationPlayer>(p.name);
  }
  assert(false && "unhandled packed node kind");
  return nullptr;
}

// Gives a node of the kind's type (plain or a behaviour) the kind's settings;
// false when the node is not of that type.
template <typename T, typename F>
bool configure_as(Node& node, const PackedNode& p, F&& configure) {
  // The cast also accepts classes derived from T, which is how a behaviour built on the engine
  // node passes.
  auto* typed = dynamic_cast<T*>(&node);
  if (!typed)
    return false;
  configure(*typed, p);
  return true;
}

// Runs on plain nodes and on those made by a behaviour factory. False tells make_node() to drop
// the behaviour's node and build a plain one.
bool configure(Node& node, const PackedNode& p) {
  switch (p.kind) {
    case PackedKind::Node3D:
      return true;  // a plain node may stand for any behaviour, an interface control too
    case PackedKind::MeshInstance:
    case PackedKind::Points:
      return configure_as<MeshInstance3D>(node, p,
                                          [](MeshInstance3D& m, const PackedNode& q) { m.set_mesh(q.mesh); });
    case PackedKind::RigidBody:
      return configure_as<RigidBody3D>(node, p, configure_rigid_body);
    case PackedKind::StaticBody:
      return configure_as<StaticBody3D>(node, p, [](StaticBody3D& b, const PackedNode& q) {
        b.set_physics_material_override(surface_of(q));
      });
    case PackedKind::CollisionShape:
      return configure_as<CollisionShape3D>(node, p, configure_shape);
    case PackedKind::Particles:
      return configure_as<GPUParticles3D>(node, p, configure_particles);
    case PackedKind::Camera:
      return configure_as<Camera3D>(node, p, configure_camera);
    case PackedKind::DirectionalLight:
      return configure_as<DirectionalLight3D>(node, p, configure_light);
    case PackedKind::AnimationPlayer:
      return configure_as<AnimationPlayer>(node, p, configure_animation_player);
  }
  return false;
}

// The node for a packed node: its behaviour's class when the extras name a
// registered one of the right kind, the plain engine node otherwise.
std::unique_ptr<Node> make_node(const PackedNode& p, const std::string& source) {
  // The name counts only when it is text. While behaviours_registered() is false it is passed over
  // without an error line, and the plain node is made.
  const Value* named = p.meta.find("behaviour");
  if (named && named->kind() == ValueKind::Text && behaviours_registered()) {
    const std::string& behaviour = named->as_text();
    if (const BehaviourFactory* factory = find_behaviour(behaviour)) {
      std::unique_ptr<Node> node = (*factory)(p);
      // The packed settings go on after the factory has run, so they win over what it set. A null
      // node and one of the wrong type end the same way: a logged line, then the plain node.
      if (node && configure(*node, p))
        return node;
      log_error("assets", source, ": node ", p.name, ": behaviour \"", behaviour, "\" is not a ",
                kind_type_name(p.kind).empty() ? "Node3D or mesh" : kind_type_name(p.kind),
                "; the plain node is used");
    } else {
      log_error("assets", source, ": node ", p.name, ": no behaviour \"", behaviour,
                "\" is registered; the plain node is used");
    }
  }
  std::unique_ptr<Node> node = make_plain(p);
  // The result needs no check, because make_plain() has just made the type that this kind is cast
  // to.
  configure(*node, p);
  return node;
}

}  // namespace

// Settles the final sibling names and builds each path in one forward pass. Two children of the
// root named "pin" become "pin" and "pin2", and a child "tip" of the second gets the path
// "pin2/tip".
PackedScene::PackedScene(std::vector<PackedNode> nodes, std::string source)
    : nodes_(std::move(nodes)), source_(std::move(source)) {
  // Names already used by the children of each node, indexed by the parent.
  std::vector<std::set<std::string>> child_names(nodes_.size());
  // Room for one path per node means push_back never reallocates, so the reference to the parent's
  // path below stays valid.
  paths_.reserve(nodes_.size());
  for (std::size_t i = 0; i < nodes_.size(); ++i) {
    PackedNode& n = nodes_[i];
    assert((i == 0) == (n.parent < 0) && "a packed scene has one root, first");
    // With parents first, the parent's path is ready here and its node is ready in instantiate().
    // It also rules out cycles.
    assert(n.parent < static_cast<int>(i) && "packed nodes come after their parents");
    if (n.parent < 0) {
      paths_.emplace_back(".");
      continue;
    }
    auto& siblings = child_names[static_cast<std::size_t>(n.parent)];
    // The name must be settled before the path is built, since the children's paths start with it.
    n.name = unique_name(n.name, siblings);
    siblings.insert(n.name);
    const std::string& up = paths_[static_cast<std::size_t>(n.parent)];
    // Children of the root leave out the ".", so paths read "a" and "a/b", not "./a".
    paths_.push_back(up == "." ? n.name : up + "/" + n.name);
  }
}

const std::string& PackedScene::path_of(int index) const {
  assert(index >= 0 && index < static_cast<int>(paths_.size()) && "packed node index out of range");
  return paths_[static_cast<std::size_t>(index)];
}

// An empty path means the root. The search is linear, and its position gives the node because
// paths_ and nodes_ run in parallel. The pointer lasts as long as the scene does.
const PackedNode* PackedScene::find(std::string_view path) const {
  if (path.empty())
    path = ".";
  auto it = std::find(paths_.begin(), paths_.end(), path);
  return it == paths_.end() ? nullptr : &nodes_[static_cast<std::size_t>(it - paths_.begin())];
}

// A node without extras gives an empty dictionary; null means there is no such node.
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
  // Plain pointers by packed index, used only to find parents. Ownership sits with root and,
  // through add_child, with each parent.
  std::vector<Node*> made(nodes_.size(), nullptr);
  std::unique_ptr<Node> root;
  for (std::size_t i = 0; i < nodes_.size(); ++i) {
    const PackedNode& p = nodes_[i];
    std::unique_ptr<Node> node = make_node(p, source_);
    // Nodes that are not Node3D, such as an interface control standing in for a plain node, have
    // no transform or visibility to set.
    if (auto* spatial = dynamic_cast<Node3D*>(node.get())) {
      spatial->set_transform(p.transform);
      spatial->set_visible(p.visible);
      // Detached, so the global transform is the local one and top level keeps it.
      if (p.top_level)
        spatial->set_as_top_level(true);
    }
    if (p.parent < 0) {
      // The pointer is taken before the move, which leaves node null.
      made[i] = node.get();
      root = std::move(node);
    } else {
      // The parent comes earlier in the list, so its entry is already filled. The child's own
      // entry is the pointer add_child returns.
      made[i] = made[static_cast<std::size_t>(p.parent)]->add_child(std::move(node));
    }
  }
  return root;
}

}  // namespace engine

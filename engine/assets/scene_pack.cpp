// Packing: a node tree read back into a PackedScene, each node by the most
// specific engine kind it is (a game behaviour deriving from RigidBody3D
// packs as a rigid body). Nodes of kinds a scene file cannot carry (timers,
// interface controls) keep their place and name as plain 3D nodes.
#include <functional>

#include "engine/assets/packed_scene.h"
#include "engine/scene/animation_player.h"
#include "engine/scene/camera_3d.h"
#include "engine/scene/directional_light_3d.h"
#include "engine/scene/gpu_particles_3d.h"
#include "engine/scene/mesh_instance_3d.h"
#include "engine/scene/physics_material.h"
#include "engine/scene/static_body_3d.h"

namespace engine {
namespace {

// A mesh without surfaces is refused up front, because the loop would otherwise let it through as
// all points. One surface of another primitive is enough to make it an ordinary mesh.
bool is_point_mesh(const ArrayMesh& mesh) {
  if (mesh.surface_count() == 0)
    return false;
  for (int i = 0; i < mesh.surface_count(); ++i) {
    if (mesh.surface(i).primitive != PrimitiveType::Points)
      return false;
  }
  return true;
}

// Without an override, friction and bounce stay empty, and write_body then leaves both keys out.
void pack_surface(const PhysicsBody3D& body, PackedBody& out) {
  if (const auto& material = body.physics_material_override()) {
    out.friction = material->friction();
    out.bounce = material->bounce();
  }
}

void pack_particles(const GPUParticles3D& e, PackedNode& out) {
  // The emitter's own mesh is its particle quads, rebuilt every frame: not scene data.
  out.kind = PackedKind::Particles;
  PackedParticles& s = out.particles;
  s.amount = e.amount();
  s.lifetime = e.lifetime();
  s.one_shot = e.one_shot();
  s.explosiveness = e.explosiveness();
  s.randomness = e.randomness();
  s.speed_scale = e.speed_scale();
  s.fixed_fps = e.fixed_fps();
  s.fractional_delta = e.fractional_delta();
  s.particle_size = e.particle_size();
  s.emitting = e.emitting();
  // The process material's contents are copied through the pointer, so the emitter must have one
  // here.
  s.process = *e.process_material();
  s.draw_material = e.draw_material();
}

// The first cast that fits wins, so a more specific class has to be tested before any class it
// derives from. The emitter comes before MeshInstance3D so that it is not packed by its own mesh.
// A node that fits none keeps the kind PackedNode starts with.
void pack_kind(const Node& node, PackedNode& out) {
  if (const auto* e = dynamic_cast<const GPUParticles3D*>(&node)) {
    pack_particles(*e, out);
  } else if (const auto* m = dynamic_cast<const MeshInstance3D*>(&node)) {
    out.mesh = m->mesh();
    out.kind = out.mesh && is_point_mesh(*out.mesh) ? PackedKind::Points : PackedKind::MeshInstance;
    // A mesh instance without a mesh becomes a plain node, which is also how a file node with
    // neither type nor mesh reads back.
    if (!out.mesh)
      out.kind = PackedKind::Node3D;
  } else if (const auto* r = dynamic_cast<const RigidBody3D*>(&node)) {
    out.kind = PackedKind::RigidBody;
    out.body.mode = r->mode();
    out.body.mass = r->mass();
    out.body.linear_damp = r->linear_damp();
    out.body.angular_damp = r->angular_damp();
    pack_surface(*r, out.body);
  } else if (const auto* s = dynamic_cast<const StaticBody3D*>(&node)) {
    out.kind = PackedKind::StaticBody;
    pack_surface(*s, out.body);
  } else if (const auto* c = dynamic_cast<const CollisionShape3D*>(&node)) {
    out.kind = PackedKind::CollisionShape;
    // Points and radius are both copied whatever the kind; the kind tells which of them counts.
    out.shape.kind = c->kind();
    out.shape.points = c->points();
    out.shape.radius = c->radius();
    out.shape.disabled = c->is_disabled();
  } else if (const auto* cam = dynamic_cast<const Camera3D*>(&node)) {
    out.kind = PackedKind::Camera;
    out.camera.fov = cam->fov();
    out.camera.near = cam->near();
    out.camera.far = cam->far();
    out.camera.current = cam->is_current();
  } else if (const auto* l = dynamic_cast<const DirectionalLight3D*>(&node)) {
    out.kind = PackedKind::DirectionalLight;
    out.light.energy = l->light_energy();
    out.light.color = l->light_color();
  } else if (const auto* a = dynamic_cast<const AnimationPlayer*>(&node)) {
    out.kind = PackedKind::AnimationPlayer;
    for (const std::string& name : a->animation_names()) {
      out.animations.animations.emplace_back(name, *a->animation(name));
    }
  }
}

}  // namespace

// Walks depth first and adds each node before its children, so a parent's index is always smaller
// than its child's. For a root with children A and C, where A holds B, the order is root 0, A 1, B
// 2, C 3, with parents -1, 0, 1, 0 and paths ".", "A", "A/B", "C".
std::shared_ptr<const PackedScene> PackedScene::pack(const Node& root, const NodeMetaTable& meta) {
  std::vector<PackedNode> nodes;
  // A std::function, because the lambda has to call itself by name.
  const std::function<void(const Node&, int, const std::string&)> walk = [&](const Node& node, int parent,
                                                                             const std::string& path) {
    PackedNode p;
    p.name = node.name();
    p.parent = parent;
    // Nodes that are not spatial have no transform or visibility to give and keep PackedNode's
    // initial values.
    if (const auto* spatial = dynamic_cast<const Node3D*>(&node)) {
      p.transform = spatial->transform();
      p.visible = spatial->visible();
      p.top_level = spatial->is_set_as_top_level();
    }
    pack_kind(node, p);
    // Paths are relative to the packed root, which is itself found under ".".
    if (auto it = meta.find(path); it != meta.end())
      p.meta = it->second;
    // The index is taken before the push and passed on as a number; a reference into the vector
    // would break when the recursion makes it grow.
    const int index = static_cast<int>(nodes.size());
    nodes.push_back(std::move(p));
    for (std::size_t i = 0; i < node.child_count(); ++i) {
      const Node& child = *node.child(i);
      walk(child, index, path == "." ? child.name() : path + "/" + child.name());
    }
  };
  walk(root, -1, ".");
  return std::make_shared<const PackedScene>(std::move(nodes));
}

}  // namespace engine

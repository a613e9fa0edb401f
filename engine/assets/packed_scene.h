// PackedScene: a node tree as plain data — names, kinds, transforms, shared
// meshes (with their materials and textures), the settings of each kind and
// the extras keys the engine does not use. It is immutable once made, so one
// loaded scene may be shared by any number of instances and threads; making
// one never touches a scene tree, so scenes load on worker threads.
// instantiate() builds the engine nodes (on the main thread).
//
// Sharing: instances share meshes, their materials and textures, and the
// draw materials of particles (none of these is edited per instance by the
// game; ghost markers copy a mesh before changing it). Each instance gets its
// own physics materials and particle process materials, because the game
// scales an island's friction and corrects explosion colours in place, and a
// second instance must not see that twice.
//
// Extras keys that belong to no kind of node (anything a tool or an author
// adds) are kept per node as a Dictionary and found by the node's path from
// the root; Node itself has nowhere to hold them. Needs engine/scene and
// engine/notation.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/node.h"
#include "engine/math/transform.h"
#include "engine/notation/value.h"
#include "engine/scene/animation.h"
#include "engine/scene/collision_shape_3d.h"
#include "engine/scene/mesh.h"
#include "engine/scene/particles_process_material.h"
#include "engine/scene/rigid_body_3d.h"

namespace engine {

// What a packed node becomes.
enum class PackedKind : std::uint8_t {
  Node3D,
  MeshInstance,      // MeshInstance3D
  Points,            // MeshInstance3D whose mesh is points (the stars)
  RigidBody,         // RigidBody3D, rigid or static mode
  StaticBody,        // StaticBody3D
  CollisionShape,    // CollisionShape3D
  Particles,         // GPUParticles3D
  Camera,            // Camera3D
  DirectionalLight,  // DirectionalLight3D
  AnimationPlayer,
};

// Settings left empty keep the node's own defaults.
struct PackedBody {
  RigidBody3D::Mode mode = RigidBody3D::Mode::Rigid;
  std::optional<double> mass;
  std::optional<double> friction;  // with bounce: a physics material of the body's own
  std::optional<double> bounce;
  std::optional<double> linear_damp;
  std::optional<double> angular_damp;
};

struct PackedShape {
  CollisionShape3D::Kind kind = CollisionShape3D::Kind::None;
  std::vector<Vec3> points;  // ConvexHull, in the shape's frame
  double radius = 0;         // Sphere
  bool disabled = false;
};

struct PackedCamera {
  std::optional<double> fov;  // vertical, degrees
  std::optional<double> near;
  std::optional<double> far;
  bool current = false;
  std::optional<double> interpolation_speed;  // how fast it glides toward its target
};

struct PackedLight {
  std::optional<double> energy;
  std::optional<LinearColor> color;
};

struct PackedParticles {
  std::optional<int> amount;
  std::optional<double> lifetime;
  std::optional<bool> one_shot;
  std::optional<double> explosiveness;
  std::optional<double> randomness;
  std::optional<double> speed_scale;
  std::optional<int> fixed_fps;
  std::optional<bool> fractional_delta;
  std::optional<double> particle_size;
  std::optional<bool> emitting;
  std::optional<ParticleProcessMaterial> process;  // copied into each instance
  std::shared_ptr<Material> draw_material;         // shared; null keeps the emitter's own
};

struct PackedAnimations {
  std::vector<std::pair<std::string, Animation>> animations;  // in the order added
};

struct PackedNode {
  std::string name;
  PackedKind kind = PackedKind::Node3D;
  int parent = -1;  // index into PackedScene::nodes(); parents come before their children
  Transform transform;
  bool visible = true;
  bool top_level = false;
  std::shared_ptr<ArrayMesh> mesh;  // MeshInstance and Points
  PackedBody body;
  PackedShape shape;
  PackedCamera camera;
  PackedLight light;
  PackedParticles particles;
  PackedAnimations animations;
  Dictionary meta;  // extras keys no kind uses
};

// Extras keys of nodes by path from the root ("." is the root, "Sphere001/pin1" a grandchild).
using NodeMetaTable = std::map<std::string, Dictionary, std::less<>>;

class PackedScene {
 public:
  // Takes nodes in parent-first order (a programmer error otherwise). Names
  // that clash among siblings get the numbered suffix the tree would give,
  // so paths here match the instanced tree. source names the file in lines.
  explicit PackedScene(std::vector<PackedNode> nodes, std::string source = {});

  // Packs a live (or detached) node tree. Meshes and materials are shared
  // with the tree, not copied; meta supplies extras keys by node path.
  static std::shared_ptr<const PackedScene> pack(const Node& root, const NodeMetaTable& meta = {});

  const std::vector<PackedNode>& nodes() const { return nodes_; }
  bool empty() const { return nodes_.empty(); }
  // The file the scene came from, or empty.
  const std::string& source() const { return source_; }
  // The path of node i from the root: "." for the root, else "a/b".
  const std::string& path_of(int index) const;
  // The node at a path from the root, or null.
  const PackedNode* find(std::string_view path) const;
  // The extras keys of the node at path that no kind uses; null without such a node.
  const Dictionary* meta(std::string_view path) const;
  // Every node's non-empty meta by path, to hand to save_scene_glb after editing an instance.
  NodeMetaTable meta_table() const;

  // Builds the nodes (main thread); null for an empty scene.
  std::unique_ptr<Node> instantiate() const;

 private:
  std::vector<PackedNode> nodes_;
  std::vector<std::string> paths_;
  std::string source_;
};

}  // namespace engine

// PhysicsBody3D: what static and rigid bodies share. A body is a Node3D
// whose CollisionShape3D children (in child order) make one compound shape;
// it joins the tree's PhysicsServer when it enters the tree and leaves it on
// exit. Setting its transform (or an ancestor's) moves the simulated body at
// once; the server writes simulated poses back without echoing them.
//
// Needs Node3D and the PhysicsServer interface (no physics library header).
// Derived behaviours that override on_transform_changed or on_children_changed
// must call this class's version.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/input_event.h"
#include "engine/scene/node_3d.h"
#include "engine/scene/physics_material.h"

namespace engine {

class CollisionShape3D;
class PhysicsServer;

// What the server needs to know about a body besides its pose and shapes.
struct PhysicsBodyParams {
  bool dynamic = false;  // moved by the simulation (a rigid body in rigid mode)
  double mass = 0;
  double friction = PhysicsMaterial::kDefaultFriction;
  double bounce = PhysicsMaterial::kDefaultBounce;
  double linear_damp = 0;
  double angular_damp = 0;
};

class PhysicsBody3D : public Node3D {
 public:
  explicit PhysicsBody3D(std::string name);
  ~PhysicsBody3D() override;

  // A number no other body of this run has (never 0); the contact signals name bodies by it.
  std::uint64_t body_id() const { return body_id_; }

  // The CollisionShape3D children in child order: position i is shape index i.
  std::vector<CollisionShape3D*> collision_shapes() const;
  // The CollisionShape3D child with this shape index, or null.
  CollisionShape3D* collision_shape(int shape_index) const;

  // The surface; null means the defaults (friction 1, no bounce).
  const std::shared_ptr<PhysicsMaterial>& physics_material_override() const { return material_; }
  void set_physics_material_override(std::shared_ptr<PhysicsMaterial> material);

  // What the simulation should do with this body now.
  virtual PhysicsBodyParams physics_params() const;

  // True while the body is registered with a physics server.
  bool is_in_physics_world() const { return server_ != nullptr; }

  // A pointer event over one of this body's shapes (the picker calls this):
  // the hit point and normal in world space and the shape index.
  Signal<const InputEvent&, Vec3, Vec3, int> input_event;

  // Called by CollisionShape3D when a child shape's geometry or place changed.
  void shapes_changed();

 protected:
  // Pointer event over the body, before input_event is emitted.
  virtual void on_input_event(const InputEvent& /*event*/, Vec3 /*position*/, Vec3 /*normal*/,
                              int /*shape_index*/) {}
  // The body has just joined a server (handle() is valid) / is about to leave it.
  virtual void on_physics_registered() {}
  virtual void on_physics_unregistering() {}
  // Tells the server that physics_params() changed.
  void params_changed();

  void on_transform_changed() override;
  void on_children_changed() override;

  PhysicsServer* server() const { return server_; }
  int handle() const { return handle_; }

 private:
  friend class PhysicsServer;

  void join_world();
  void leave_world();
  void take_simulated_pose(const Transform& global);
  void receive_input_event(const InputEvent& event, Vec3 position, Vec3 normal, int shape_index);

  std::uint64_t body_id_;
  std::shared_ptr<PhysicsMaterial> material_;
  ConnectionId material_connection_ = 0;
  PhysicsServer* server_ = nullptr;
  int handle_ = -1;
};

}  // namespace engine

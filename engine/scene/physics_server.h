// PhysicsServer: the interface through which bodies reach the simulation and
// the game asks where things are. engine/physics implements it and hangs it on
// the SceneTree as a service; bodies find it with tree()->service<PhysicsServer>().
// Bodies are named by the handle body_create gave them. Picking (the ray
// under the pointer) is built here on top of intersect_ray and Camera3D.
#pragma once

#include <optional>

#include "engine/core/input_event.h"
#include "engine/math/transform.h"

namespace engine {

class Camera3D;
class Node;
class PhysicsBody3D;
class SceneTree;

// The first thing a ray meets.
struct RayHit {
  Node* body = nullptr;  // the PhysicsBody3D that was hit
  Vec3 position{0.0};    // world space
  Vec3 normal{0.0};      // unit, world space, facing the ray's start
  int shape_index = -1;  // among the body's CollisionShape3D children
};

class PhysicsServer {
 public:
  virtual ~PhysicsServer() = default;

  // ---- bodies (called by PhysicsBody3D and RigidBody3D)
  // Registers a body, reading its pose, shapes and params; returns its handle.
  virtual int body_create(PhysicsBody3D& body) = 0;
  virtual void body_destroy(int handle) = 0;
  // The node's global transform changed: the simulated body goes there now.
  virtual void body_set_transform(int handle, const Transform& global) = 0;
  // Child shapes were added, removed, reordered or changed; rebuilt before the next step or query.
  virtual void body_shapes_changed(int handle) = 0;
  // physics_params() changed (mode, mass, surface, damping).
  virtual void body_params_changed(int handle) = 0;
  virtual void body_apply_central_impulse(int handle, Vec3 impulse) = 0;
  // Acts during the next step only.
  virtual void body_apply_torque(int handle, Vec3 torque) = 0;
  virtual void body_apply_torque_impulse(int handle, Vec3 impulse) = 0;
  virtual Vec3 body_linear_velocity(int handle) const = 0;
  virtual void body_set_linear_velocity(int handle, Vec3 velocity) = 0;
  virtual Vec3 body_angular_velocity(int handle) const = 0;
  virtual void body_set_angular_velocity(int handle, Vec3 velocity) = 0;

  // ---- queries
  // The nearest body shape on the segment from → to.
  virtual std::optional<RayHit> intersect_ray(Vec3 from, Vec3 to) = 0;
  // The nearest body under a window pixel, seen through the camera (ray as far as its far plane).
  std::optional<RayHit> pick(const Camera3D& camera, Point2 screen, Point2 viewport);
  // Hands a pointer event to the body under it, seen through the tree's
  // current camera; false when there is no camera, no body, or the event is
  // not a pointer event. Made for SceneTree::set_pick_handler.
  bool route_pointer_event(const SceneTree& tree, const InputEvent& event, Point2 viewport);

 protected:
  // ---- for implementations: reaching into bodies
  // Registers a body that entered the tree before this server was attached.
  static void join(PhysicsBody3D& body);
  // Unregisters a body (the server is going away).
  static void leave(PhysicsBody3D& body);
  // Writes a simulated pose without moving the simulated body again.
  static void write_pose(PhysicsBody3D& body, const Transform& global);
};

}  // namespace engine

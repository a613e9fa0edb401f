/*
 * Picking turns a screen point into a world ray through the camera, lets the implementation's
 * intersect_ray find the nearest hit, and hands the event to the body there. The three static
 * helpers at the end simply forward to the body.
 */
#include "engine/scene/physics_server.h"

#include "engine/core/scene_tree.h"
#include "engine/scene/camera_3d.h"
#include "engine/scene/physics_body_3d.h"

namespace engine {

std::optional<RayHit> PhysicsServer::pick(const Camera3D& camera, Point2 screen, Point2 viewport) {
  const Vec3 from = camera.project_ray_origin(screen, viewport);
  const Vec3 dir = camera.project_ray_normal(screen, viewport);
  return intersect_ray(from, from + dir * camera.far());
}

bool PhysicsServer::route_pointer_event(const SceneTree& tree, const InputEvent& event, Point2 viewport) {
  if (!event.is_pointer())
    return false;
  Camera3D* camera = Camera3D::current(&tree);
  if (!camera)
    return false;
  const std::optional<RayHit> hit = pick(*camera, event.position, viewport);
  if (!hit)
    return false;
  // RayHit holds a plain Node, so the cast recovers the body type, and a null or other node counts
  // as not handled.
  auto* body = dynamic_cast<PhysicsBody3D*>(hit->body);
  if (!body)
    return false;
  body->receive_input_event(event, hit->position, hit->normal, hit->shape_index);
  return true;
}

void PhysicsServer::join(PhysicsBody3D& body) {
  body.join_world();
}

void PhysicsServer::leave(PhysicsBody3D& body) {
  body.leave_world();
}

void PhysicsServer::write_pose(PhysicsBody3D& body, const Transform& global) {
  body.take_simulated_pose(global);
}

}  // namespace engine

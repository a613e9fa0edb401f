// Camera3D: a perspective camera, the current camera of its SceneTree, and
// the interpolating camera that glides toward a target node.
//
// Current camera: every SceneTree has at most one. The first camera to enter
// a tree becomes current when none is; make_current() on a camera outside a
// tree takes effect when it enters. When the current camera leaves the tree,
// the earliest-entered camera still in the tree takes over. The bookkeeping
// is a CameraRegistry service on the tree: the first camera that enters
// creates and installs it, the last one to leave removes and deletes it, so
// nothing outlives the cameras and nothing leaks.
//
// Interpolation: with a target and interpolation enabled, every process frame
// the camera moves its global transform toward the target's global transform
// by the factor f = 1 − exp(−speed · delta) — slerp of the basis, lerp of the
// origin (and, when the target is a Camera3D, of fov, near and far). The
// factor is frame-rate independent and never overshoots; at speed · delta ≪ 1
// it is the classic speed · delta. The target is held with a weak check, so
// freeing it just stops the glide. A derived camera that overrides
// on_process must call Camera3D::on_process (or update_interpolation).
//
// Screen coordinates are window pixels: (0, 0) top left, y down.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/input_event.h"
#include "engine/scene/node_3d.h"

namespace engine {

class Camera3D;
class SceneTree;

// The cameras of one SceneTree (service on the tree; see above).
class CameraRegistry {
 public:
  Camera3D* current() const { return current_; }
  // Cameras inside the tree, in the order they entered.
  const std::vector<Camera3D*>& cameras() const { return cameras_; }

 private:
  friend class Camera3D;
  std::vector<Camera3D*> cameras_;
  Camera3D* current_ = nullptr;
};

class Camera3D : public Node3D {
 public:
  explicit Camera3D(std::string name = "Camera3D");
  ~Camera3D() override;

  // ---- lens
  // Vertical field of view in degrees.
  double fov() const { return fov_; }
  void set_fov(double degrees) { fov_ = degrees; }
  double near() const { return near_; }
  void set_near(double distance) { near_ = distance; }
  double far() const { return far_; }
  void set_far(double distance) { far_ = distance; }

  // ---- current camera
  void make_current();
  // Gives up being current; with enable_next another camera of the tree takes over.
  void clear_current(bool enable_next = true);
  bool is_current() const;
  // The current camera of a tree, or null.
  static Camera3D* current(const SceneTree* tree);

  // ---- matrices for the renderer (OpenGL clip space, −z forward)
  glm::mat4 projection(float aspect) const;
  // World to camera: the inverse of the orthonormalised global transform.
  glm::mat4 view() const;

  // ---- picking: the ray through a window pixel, and back
  Vec3 project_ray_origin(Point2 screen, Point2 viewport_size) const;
  // Unit direction in world space.
  Vec3 project_ray_normal(Point2 screen, Point2 viewport_size) const;
  // The window pixel where a world point appears (points behind the camera
  // give a mirrored position; check is_position_behind).
  Point2 unproject_position(Vec3 world, Point2 viewport_size) const;
  bool is_position_behind(Vec3 world) const;

  // ---- interpolating mode
  void set_interpolation_target(Node3D* target);
  // The target, or null when none is set or it has been freed.
  Node3D* interpolation_target() const;
  void set_interpolation_speed(double speed) { interpolation_speed_ = speed; }
  double interpolation_speed() const { return interpolation_speed_; }
  void set_interpolation_enabled(bool on) { interpolation_enabled_ = on; }
  bool is_interpolation_enabled() const { return interpolation_enabled_; }
  // One glide step of delta seconds (what on_process does).
  void update_interpolation(double delta);

 protected:
  void on_process(double delta) override;

 private:
  void entered_tree();
  void exiting_tree();
  // Orthonormal global transform (scale does not distort the view).
  Transform camera_transform() const { return global_transform().orthonormalized(); }
  // Camera-space direction through a pixel (z = −1 plane).
  Vec3 camera_space_direction(Point2 screen, Point2 viewport_size) const;

  double fov_ = 70.0;
  double near_ = 0.05;
  double far_ = 500.0;

  CameraRegistry* registry_ = nullptr;  // while inside a tree
  SceneTree* registry_tree_ = nullptr;
  bool wants_current_ = false;

  Node3D* target_ = nullptr;
  std::weak_ptr<void> target_life_;
  double interpolation_speed_ = 1.0;
  bool interpolation_enabled_ = false;
};

}  // namespace engine

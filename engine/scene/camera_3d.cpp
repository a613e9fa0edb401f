/*
 * Tracks which camera of a tree is current, converts between window pixels and world space, and
 * eases a camera toward a target. Entering a tree lists the camera in a registry shared through
 * the tree's service slot, and leaving takes it out; both run from signal handlers connected in
 * the constructor. Outside a tree a flag holds the wish to be current until the next entry.
 */
#include "engine/scene/camera_3d.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/scene_tree.h"

namespace engine {

namespace {

double safe_aspect(Point2 viewport) {
  return viewport.x > 0 && viewport.y > 0 ? static_cast<double>(viewport.x) / viewport.y : 1.0;
}

}  // namespace

Camera3D::Camera3D(std::string name) : Node3D(std::move(name)) {
  // Signals rather than on_enter_tree/on_exit_tree, so derived cameras may
  // override those hooks freely.
  tree_entered.connect([this] { entered_tree(); }, "_camera_entered", lifetime());
  tree_exiting.connect([this] { exiting_tree(); }, "_camera_exiting", lifetime());
}

Camera3D::~Camera3D() {
  // Normally the camera has left its tree by now; be safe if it has not.
  if (registry_)
    exiting_tree();
}

// ---- current

void Camera3D::entered_tree() {
  SceneTree* t = tree();
  // A registry already set means this camera is listed; going on would list it twice.
  if (!t || registry_)
    return;
  CameraRegistry* reg = t->service<CameraRegistry>();
  if (!reg) {
    reg = new CameraRegistry();
    t->set_service<CameraRegistry>(reg);
  }
  registry_ = reg;
  registry_tree_ = t;
  reg->cameras_.push_back(this);
  // A camera that asked to be current displaces the present one; otherwise it only fills a
  // vacancy, such as the one clear_current(false) leaves.
  if (wants_current_ || !reg->current_)
    reg->current_ = this;
  wants_current_ = false;
}

void Camera3D::exiting_tree() {
  CameraRegistry* reg = registry_;
  if (!reg)
    return;
  // Remember being current so the camera is current again when it comes back.
  wants_current_ = reg->current_ == this;
  auto& cams = reg->cameras_;
  cams.erase(std::remove(cams.begin(), cams.end(), this), cams.end());
  // This runs after the erase, so front() is the earliest-entered camera that remains and cannot
  // be this one.
  if (reg->current_ == this)
    reg->current_ = cams.empty() ? nullptr : cams.front();
  registry_ = nullptr;
  if (cams.empty()) {
    // The slot is emptied before the delete so the tree keeps no dangling pointer, and only if it
    // still holds this registry.
    if (registry_tree_ && registry_tree_->service<CameraRegistry>() == reg) {
      registry_tree_->set_service<CameraRegistry>(nullptr);
    }
    delete reg;
  }
  registry_tree_ = nullptr;
}

void Camera3D::make_current() {
  if (registry_) {
    registry_->current_ = this;
  } else {
    wants_current_ = true;
  }
}

void Camera3D::clear_current(bool enable_next) {
  if (!registry_) {
    wants_current_ = false;
    return;
  }
  if (registry_->current_ != this)
    return;
  registry_->current_ = nullptr;
  if (enable_next) {
    // Takes the earliest-entered other camera. If this is the only one, the tree is left without a
    // current camera.
    for (Camera3D* c : registry_->cameras_) {
      if (c != this) {
        registry_->current_ = c;
        break;
      }
    }
  }
}

bool Camera3D::is_current() const {
  return registry_ ? registry_->current_ == this : wants_current_;
}

Camera3D* Camera3D::current(const SceneTree* tree) {
  if (!tree)
    return nullptr;
  const CameraRegistry* reg = tree->service<CameraRegistry>();
  return reg ? reg->current() : nullptr;
}

// ---- matrices

glm::mat4 Camera3D::projection(float aspect) const {
  // The negated comparison also catches NaN, which would otherwise pass into the matrix.
  if (!(aspect > 0.0f))
    aspect = 1.0f;
  return glm::mat4(glm::perspective(glm::radians(fov_), static_cast<double>(aspect), near_, far_));
}

glm::mat4 Camera3D::view() const {
  return glm::mat4(to_dmat4(camera_transform().inverse()));
}

// ---- picking

Vec3 Camera3D::camera_space_direction(Point2 screen, Point2 viewport_size) const {
  const double w = viewport_size.x > 0 ? viewport_size.x : 1.0;
  const double h = viewport_size.y > 0 ? viewport_size.y : 1.0;
  // Maps pixels to −1..1 with y turned upward. In an 800×600 window, pixel (600, 150) gives (0.5,
  // 0.5); with a 90° field of view tan_half is 1, so the direction is about (0.667, 0.5, −1).
  const double ndc_x = 2.0 * screen.x / w - 1.0;
  const double ndc_y = 1.0 - 2.0 * screen.y / h;
  const double tan_half = std::tan(glm::radians(fov_) * 0.5);
  return Vec3(ndc_x * tan_half * safe_aspect(viewport_size), ndc_y * tan_half, -1.0);
}

Vec3 Camera3D::project_ray_origin(Point2 /*screen*/, Point2 /*viewport_size*/) const {
  // Perspective: every ray starts at the eye.
  return global_transform().origin;
}

Vec3 Camera3D::project_ray_normal(Point2 screen, Point2 viewport_size) const {
  return glm::normalize(camera_transform().basis * camera_space_direction(screen, viewport_size));
}

Point2 Camera3D::unproject_position(Vec3 world, Point2 viewport_size) const {
  const Vec3 p = camera_transform().inverse().xform(world);
  // Depth is positive in front of the camera. The tiny substitute prevents division by zero for a
  // point in the eye's plane, and a negative depth flips both coordinates, hence the mirrored
  // pixel.
  const double depth = std::abs(p.z) > 1e-300 ? -p.z : 1e-300;
  const double tan_half = std::tan(glm::radians(fov_) * 0.5);
  const double ndc_x = p.x / depth / (tan_half * safe_aspect(viewport_size));
  const double ndc_y = p.y / depth / tan_half;
  return Point2{static_cast<float>((ndc_x + 1.0) * 0.5 * viewport_size.x),
                static_cast<float>((1.0 - ndc_y) * 0.5 * viewport_size.y)};
}

bool Camera3D::is_position_behind(Vec3 world) const {
  const Transform g = camera_transform();
  // Measured against the near plane, not the eye: with near at 0.05, a point 0.03 ahead already
  // counts as behind.
  return glm::dot(world - g.origin, -g.basis.z()) < near_;
}

// ---- interpolation

void Camera3D::set_interpolation_target(Node3D* target) {
  target_ = target;
  // The weak pointer is what reveals that the target was freed; the raw pointer alone could not
  // tell.
  target_life_ = target ? target->lifetime() : std::weak_ptr<void>{};
}

Node3D* Camera3D::interpolation_target() const {
  return target_ && !target_life_.expired() ? target_ : nullptr;
}

void Camera3D::update_interpolation(double delta) {
  if (!interpolation_enabled_ || delta <= 0)
    return;
  Node3D* target = interpolation_target();
  // Like a node path, a target that has left the tree is not followed.
  if (!target || target == this || target->tree() != tree())
    return;
  // Splitting the time does not change the result for a still target: at speed 1, one step of 0.5
  // s covers about 0.393 of the way, and two steps of 0.25 s cover 0.221 each of what remains,
  // again 0.393 together.
  const double f = 1.0 - std::exp(-interpolation_speed_ * delta);
  set_global_transform(global_transform().interpolated(target->global_transform(), f));
  if (auto* cam = dynamic_cast<Camera3D*>(target)) {
    fov_ += (cam->fov_ - fov_) * f;
    near_ += (cam->near_ - near_) * f;
    far_ += (cam->far_ - far_) * f;
  }
}

void Camera3D::on_process(double delta) {
  update_interpolation(delta);
}

}  // namespace engine

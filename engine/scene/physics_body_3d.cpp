/*
 * Mirrors a scene node in the physics server: the tree signals register and unregister it, and
 * changes of pose, children or material are forwarded by handle in between. server_ and handle_
 * change together, and a null server_ turns the forwarding methods into no-ops, so a body can be
 * set up before it enters a tree. Simulated poses come back through the silent setter, which keeps
 * them from being sent to the server again.
 */
#include "engine/scene/physics_body_3d.h"

#include <atomic>
#include <utility>

#include "engine/core/scene_tree.h"
#include "engine/scene/collision_shape_3d.h"
#include "engine/scene/physics_server.h"

namespace engine {

namespace {

// Bodies are made on loading threads too.
std::uint64_t next_body_id() {
  // The atomic increment gives bodies made at the same time on different threads distinct numbers,
  // starting at 1.
  static std::atomic<std::uint64_t> counter{0};
  return ++counter;
}

}  // namespace

PhysicsBody3D::PhysicsBody3D(std::string name) : Node3D(std::move(name)), body_id_(next_body_id()) {
  // Signals rather than the enter/exit hooks, so behaviours may override those freely.
  tree_entered.connect([this] { join_world(); }, "_physics_body_entered", lifetime());
  tree_exiting.connect([this] { leave_world(); }, "_physics_body_exiting", lifetime());
}

PhysicsBody3D::~PhysicsBody3D() {
  // Normally the body has left its tree by now; be safe if it has not.
  leave_world();
  // The material is shared and may outlive this body, while the connected callback captures this.
  if (material_)
    material_->changed.disconnect(material_connection_);
}

std::vector<CollisionShape3D*> PhysicsBody3D::collision_shapes() const {
  std::vector<CollisionShape3D*> out;
  for (std::size_t i = 0; i < child_count(); ++i) {
    if (auto* s = dynamic_cast<CollisionShape3D*>(child(i)))
      out.push_back(s);
  }
  return out;
}

// Counts only the shape children, so with children shape, plain node, shape, index 1 is the third
// child. An index past the last shape gives null.
CollisionShape3D* PhysicsBody3D::collision_shape(int shape_index) const {
  if (shape_index < 0)
    return nullptr;
  int k = 0;
  for (std::size_t i = 0; i < child_count(); ++i) {
    if (auto* s = dynamic_cast<CollisionShape3D*>(child(i))) {
      if (k++ == shape_index)
        return s;
    }
  }
  return nullptr;
}

void PhysicsBody3D::set_physics_material_override(std::shared_ptr<PhysicsMaterial> material) {
  if (material == material_)
    return;
  if (material_)
    material_->changed.disconnect(material_connection_);
  material_ = std::move(material);
  material_connection_ = 0;
  if (material_)
    material_connection_ = material_->changed.connect([this] { params_changed(); }, {}, lifetime());
  // The material's signal reports only later edits, so the swap itself, including one to null, is
  // announced here.
  params_changed();
}

// Without a material the struct's defaults stand. The body stays non-dynamic unless a derived
// class overrides this.
PhysicsBodyParams PhysicsBody3D::physics_params() const {
  PhysicsBodyParams p;
  if (material_) {
    p.friction = material_->friction();
    p.bounce = material_->bounce();
  }
  return p;
}

void PhysicsBody3D::shapes_changed() {
  if (server_)
    server_->body_shapes_changed(handle_);
}

void PhysicsBody3D::params_changed() {
  if (server_)
    server_->body_params_changed(handle_);
}

void PhysicsBody3D::on_transform_changed() {
  if (server_)
    server_->body_set_transform(handle_, global_transform());
}

void PhysicsBody3D::on_children_changed() {
  Node3D::on_children_changed();
  shapes_changed();
}

void PhysicsBody3D::join_world() {
  if (server_ || !tree())
    return;
  PhysicsServer* s = tree()->service<PhysicsServer>();
  if (!s)
    return;
  // server_ is set only once the handle exists, so a change made during creation is not forwarded
  // with handle -1. The hook comes last, when both are valid.
  handle_ = s->body_create(*this);
  server_ = s;
  on_physics_registered();
}

void PhysicsBody3D::leave_world() {
  if (!server_)
    return;
  // The hook runs while the handle is still valid. Both members are then cleared before the
  // destroy call, so anything it triggers finds this body unregistered. From the destructor the
  // call reaches this class's own hook, as the derived part is already gone.
  on_physics_unregistering();
  PhysicsServer* s = server_;
  const int h = handle_;
  server_ = nullptr;
  handle_ = -1;
  s->body_destroy(h);
}

void PhysicsBody3D::take_simulated_pose(const Transform& global) {
  set_global_transform_silent(global);
}

void PhysicsBody3D::receive_input_event(const InputEvent& event, Vec3 position, Vec3 normal,
                                        int shape_index) {
  on_input_event(event, position, normal, shape_index);
  input_event.emit(event, position, normal, shape_index);
}

}  // namespace engine

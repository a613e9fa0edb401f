#include "engine/physics/bullet_world.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include <BulletCollision/CollisionDispatch/btConvexConvexAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>
#include <btBulletDynamicsCommon.h>

#include "engine/core/log.h"
#include "engine/core/scene_tree.h"
#include "engine/physics/bullet_compound.h"
#include "engine/physics/bullet_convert.h"
#include "engine/physics/hull_pair_contact.h"
#include "engine/physics/sphere_hull_contact.h"
#include "engine/scene/physics_body_3d.h"
#include "engine/scene/rigid_body_3d.h"

namespace engine {

struct BulletWorld::Record {
  int slot = -1;
  std::uint32_t generation = 0;
  PhysicsBody3D* node = nullptr;  // null: a free slot
  RigidBody3D* rigid = nullptr;   // the same node when it is a RigidBody3D
  std::unique_ptr<btRigidBody> body;
  BulletCompound compound;
  // The body's global basis without its rotation (scale, shear, mirror),
  // baked into the compound's children.
  glm::dmat3 frame{1.0};
  bool dynamic = false;
  double mass = 0;
  bool in_world = false;
  bool shapes_dirty = false;
  // Impulses given while the body rested (asleep or about to fall asleep),
  // held back until the step decides whether its contacts hold them.
  btVector3 held_impulse{0, 0, 0};
  bool impulse_waiting = false;
  // The central impulses given since the last step, and those given before
  // it, which a resting body keeps as the pull it rests under.
  btVector3 given{0, 0, 0};
  btVector3 rests_under{0, 0, 0};
  // The pose its node holds, as the simulation last wrote it (or it was placed).
  btTransform written = btTransform::getIdentity();
  // Read from the node once a tick before the contacts are collected, so the
  // pass over the manifolds stays within the records.
  bool reports = false;
  std::uint64_t id = 0;
};

namespace {

// A piece counts as resting below these speeds (units and radians a second);
// after Bullet's two seconds of rest it sleeps until something moves it.
// Well below the slowest push the game gives, so a pushed piece never dozes.
constexpr btScalar kSleepingLinearSpeed = 0.05f;
constexpr btScalar kSleepingAngularSpeed = 0.1f;

// A resting body stays asleep under an impulse this close (a share of it) to
// the one it came to rest under: the pull its contacts already hold. Any other
// push wakes it, and the simulation decides whether it moves.
constexpr btScalar kSameImpulse = 0.01f;

bool overlaps(const btBroadphaseProxy& a, const btBroadphaseProxy& b) {
  return TestAabbAgainstAabb2(a.m_aabbMin, a.m_aabbMax, b.m_aabbMin, b.m_aabbMax);
}

// Bullet damps by v ← v · (1 − d)^Δt; ours is v ← v · max(0, 1 − damp · Δt) per tick.
btScalar to_bullet_damping(double damp) {
  const double dt = SceneTree::kPhysicsDelta;
  const double keep = std::max(0.0, 1.0 - damp * dt);
  return static_cast<btScalar>(1.0 - std::pow(keep, 1.0 / dt));
}

bool nearly_equal(const glm::dmat3& a, const glm::dmat3& b) {
  for (int c = 0; c < 3; ++c) {
    for (int r = 0; r < 3; ++r) {
      if (std::abs(a[c][r] - b[c][r]) > 1e-9)
        return false;
    }
  }
  return true;
}

// The rotation in a basis; a mirrored basis gives the rotation of its unmirrored twin.
glm::dmat3 rotation_of(const Basis& basis) {
  glm::dmat3 r = basis.orthonormalized().m;
  if (glm::determinant(r) < 0)
    r[2] = -r[2];
  return r;
}

// The closest hit, remembering which compound child it was.
struct ClosestHitWithChild : btCollisionWorld::ClosestRayResultCallback {
  using ClosestRayResultCallback::ClosestRayResultCallback;
  int child = -1;
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& hit, bool normal_in_world) override {
    // Bullet reports a compound's child through the triangle index.
    child = hit.m_localShapeInfo ? hit.m_localShapeInfo->m_triangleIndex : -1;
    return ClosestRayResultCallback::addSingleResult(hit, normal_in_world);
  }
};

// Two surfaces in contact grip as the smoother of them does.
btScalar lower_friction(const btCollisionObject* a, const btCollisionObject* b) {
  return std::min(a->getFriction(), b->getFriction());
}

// Islands of bodies that touch. Bullet joins every pair whose bounds
// overlap, and on a globe the bounds of pieces lying side by side overlap
// far and wide: one piece still rocking would keep dozens awake. Here only a
// manifold with contact points joins two bodies.
class TouchingIslands final : public btSimulationIslandManager {
 public:
  void updateActivationState(btCollisionWorld* world, btDispatcher* dispatcher) override {
    // As Bullet numbers them: moving bodies get an island tag, static ones none.
    int index = 0;
    btCollisionObjectArray& objects = world->getCollisionObjectArray();
    for (int i = 0; i < objects.size(); ++i) {
      btCollisionObject* object = objects[i];
      if (!object->isStaticOrKinematicObject())
        object->setIslandTag(index++);
      object->setCompanionId(-1);
      object->setHitFraction(1);
    }
    initUnionFind(index);
    for (int i = 0; i < dispatcher->getNumManifolds(); ++i) {
      const btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
      if (m->getNumContacts() == 0)
        continue;
      const btCollisionObject* a = m->getBody0();
      const btCollisionObject* b = m->getBody1();
      if (a->mergesSimulationIslands() && b->mergesSimulationIslands())
        getUnionFind().unite(a->getIslandTag(), b->getIslandTag());
    }
  }
};

// The dynamics world with islands of touching bodies.
class DriftDynamicsWorld final : public btDiscreteDynamicsWorld {
 public:
  explicit DriftDynamicsWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase,
                              btConstraintSolver* solver, btCollisionConfiguration* config)
      : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, config) {
    // The world owns its island manager and frees it as it made it.
    m_islandManager->~btSimulationIslandManager();
    btAlignedFree(m_islandManager);
    m_islandManager = new (btAlignedAlloc(sizeof(TouchingIslands), 16)) TouchingIslands;
  }
};

}  // namespace

// ---- lifetime

BulletWorld::BulletWorld()
    : config_(std::make_unique<btDefaultCollisionConfiguration>()),
      sphere_hull_(std::make_unique<SphereHullDispatch>()),
      hull_pair_(std::make_unique<HullPairDispatch>()),
      dispatcher_(std::make_unique<btCollisionDispatcher>(config_.get())),
      broadphase_(std::make_unique<btDbvtBroadphase>()),
      solver_(std::make_unique<btSequentialImpulseConstraintSolver>()),
      world_(std::make_unique<DriftDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                  config_.get())) {
  world_->setGravity(btVector3(0, 0, 0));
  // Bullet's own rule multiplies the two: a light island's fivefold friction would grip the globe five times
  // as hard, harder than a push can move it. Every world in the process takes the same rule.
  gCalculateCombinedFrictionCallback = &lower_friction;
  // Every body is a compound, so the globe meets the pieces as compound against compound.
  sphere_hull_->general =
      config_->getCollisionAlgorithmCreateFunc(COMPOUND_SHAPE_PROXYTYPE, COMPOUND_SHAPE_PROXYTYPE);
  dispatcher_->registerCollisionCreateFunc(COMPOUND_SHAPE_PROXYTYPE, COMPOUND_SHAPE_PROXYTYPE,
                                           sphere_hull_.get());
  // Hulls of neighbouring pieces: Bullet's convex algorithm, passed over while a face keeps them apart.
  hull_pair_->general =
      config_->getCollisionAlgorithmCreateFunc(CONVEX_HULL_SHAPE_PROXYTYPE, CONVEX_HULL_SHAPE_PROXYTYPE);
  assert(dynamic_cast<btConvexConvexAlgorithm::CreateFunc*>(hull_pair_->general) &&
         "BulletWorld: hull pairs are expected to take Bullet's convex-convex algorithm");
  dispatcher_->registerCollisionCreateFunc(CONVEX_HULL_SHAPE_PROXYTYPE, CONVEX_HULL_SHAPE_PROXYTYPE,
                                           hull_pair_.get());
  // Static bodies only move through place(), which updates their bounds itself.
  world_->setForceUpdateAllAabbs(false);
  limit_ = [this](std::uint32_t slot, std::uint32_t generation) { return contact_limit(slot, generation); };
  records_.reserve(64);
  dirty_shapes_.reserve(64);
  waiting_impulses_.reserve(64);
}

BulletWorld::~BulletWorld() {
  detach();
  // Bodies registered without the tree (none in normal use) are let go too,
  // so no Bullet object outlives the world that holds it.
  for (auto& r : records_) {
    if (r->node)
      leave(*r->node);
  }
  records_.clear();
}

void BulletWorld::attach(SceneTree& tree) {
  assert(!tree_ && "BulletWorld::attach: already attached to a tree");
  tree_ = &tree;
  tree.set_service<PhysicsServer>(this);
  stepper_id_ = tree.add_physics_stepper([this](double delta) { step(delta); });
  // The tree may go first: then its bodies have left already and only the link remains to drop.
  tree.root()->tree_exiting.connect(
      [this] {
        tree_ = nullptr;
        stepper_id_ = -1;
      },
      "_bullet_world_tree_gone", life_);
  std::vector<Node*> stack{tree.root()};
  while (!stack.empty()) {
    Node* n = stack.back();
    stack.pop_back();
    if (auto* body = dynamic_cast<PhysicsBody3D*>(n))
      join(*body);
    for (std::size_t i = n->child_count(); i-- > 0;)
      stack.push_back(n->child(i));
  }
}

void BulletWorld::detach() {
  if (!tree_)
    return;
  for (std::size_t i = 0; i < records_.size(); ++i) {
    if (records_[i]->node)
      leave(*records_[i]->node);
  }
  tree_->remove_physics_stepper(stepper_id_);
  tree_->root()->tree_exiting.disconnect(std::string("_bullet_world_tree_gone"));
  if (tree_->service<PhysicsServer>() == this)
    tree_->set_service<PhysicsServer>(nullptr);
  tree_ = nullptr;
  stepper_id_ = -1;
}

int BulletWorld::bodies_in_simulation() const {
  int n = 0;
  for (const auto& r : records_)
    n += r->node && r->in_world ? 1 : 0;
  return n;
}

int BulletWorld::bodies_awake() const {
  int n = 0;
  for (const auto& r : records_)
    n += r->node && r->in_world && r->dynamic && r->body->isActive() ? 1 : 0;
  return n;
}

void BulletWorld::set_fast_sphere_contacts(bool on) {
  if (sphere_hull_->enabled == on && hull_pair_->enabled == on)
    return;
  sphere_hull_->enabled = on;
  hull_pair_->enabled = on;
  restart_pairs();
}

void BulletWorld::set_fast_hull_pairs(bool on) {
  if (hull_pair_->enabled == on)
    return;
  hull_pair_->enabled = on;
  restart_pairs();
}

void BulletWorld::restart_pairs() {
  ++pairs_epoch_;
  // Dropping the pairs' algorithms makes the next step choose them anew.
  for (const auto& r : records_) {
    if (r->node && r->in_world)
      world_->getPairCache()->cleanProxyFromPairs(r->body->getBroadphaseHandle(), dispatcher_.get());
  }
}

bool BulletWorld::fast_sphere_contacts() const {
  return sphere_hull_->enabled;
}

std::vector<ContactPoint> BulletWorld::contact_points(const PhysicsBody3D& body) const {
  std::vector<ContactPoint> out;
  const auto found =
      std::find_if(records_.begin(), records_.end(), [&](const auto& r) { return r->node == &body; });
  if (found == records_.end())
    return out;
  const Record* self = found->get();
  for (int i = 0; i < dispatcher_->getNumManifolds(); ++i) {
    const btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
    const bool first = m->getBody0() == self->body.get();
    if (!first && m->getBody1() != self->body.get())
      continue;
    const Record* other = live((first ? m->getBody1() : m->getBody0())->getUserIndex());
    if (!other)
      continue;
    for (int p = 0; p < m->getNumContacts(); ++p) {
      const btManifoldPoint& pt = m->getContactPoint(p);
      ContactPoint c;
      c.other = other->node;
      c.local_shape = self->compound.shape_index_of(first ? pt.m_index0 : pt.m_index1);
      c.other_shape = other->compound.shape_index_of(first ? pt.m_index1 : pt.m_index0);
      c.position = from_bt(first ? pt.getPositionWorldOnA() : pt.getPositionWorldOnB());
      // Bullet's normal points from body 1 at body 0.
      c.normal = from_bt(first ? pt.m_normalWorldOnB : -pt.m_normalWorldOnB);
      c.distance = pt.getDistance();
      out.push_back(c);
    }
  }
  return out;
}

// ---- records

BulletWorld::Record* BulletWorld::live(int handle) {
  if (handle < 0 || handle >= static_cast<int>(records_.size()))
    return nullptr;
  Record* r = records_[static_cast<std::size_t>(handle)].get();
  return r->node ? r : nullptr;
}

const BulletWorld::Record* BulletWorld::live(int handle) const {
  return const_cast<BulletWorld*>(this)->live(handle);
}

int BulletWorld::body_create(PhysicsBody3D& body) {
  int slot;
  if (!free_slots_.empty()) {
    slot = free_slots_.back();
    free_slots_.pop_back();
  } else {
    slot = static_cast<int>(records_.size());
    records_.push_back(std::make_unique<Record>());
  }
  Record& r = *records_[static_cast<std::size_t>(slot)];
  r.slot = slot;
  r.node = &body;
  r.rigid = dynamic_cast<RigidBody3D*>(&body);
  r.compound = BulletCompound{};
  r.compound.shape = std::make_unique<btCompoundShape>(true);
  r.body = std::make_unique<btRigidBody>(
      btRigidBody::btRigidBodyConstructionInfo(0, nullptr, r.compound.shape.get(), btVector3(0, 0, 0)));
  r.body->setUserIndex(slot);
  r.body->setSleepingThresholds(kSleepingLinearSpeed, kSleepingAngularSpeed);
  r.held_impulse.setZero();
  r.impulse_waiting = false;
  r.given.setZero();
  r.rests_under.setZero();
  r.frame = glm::dmat3(1.0);
  r.dynamic = false;
  r.mass = 0;
  r.in_world = false;
  r.shapes_dirty = false;
  ++live_count_;

  place(r, body.global_transform());
  rebuild_shapes(r);
  apply_params(r, true);
  return slot;
}

void BulletWorld::body_destroy(int handle) {
  Record* r = live(handle);
  if (!r)
    return;
  remove_from_world(*r);
  r->body.reset();
  r->compound = BulletCompound{};
  r->node = nullptr;
  r->rigid = nullptr;
  r->shapes_dirty = false;
  r->impulse_waiting = false;
  ++r->generation;
  free_slots_.push_back(handle);
  --live_count_;
}

void BulletWorld::remove_from_world(Record& r) {
  if (!r.in_world)
    return;
  ++pairs_epoch_;
  // Whatever rested on it must fall now.
  wake_touching(r);
  world_->removeRigidBody(r.body.get());
  r.in_world = false;
}

void BulletWorld::insert_into_world(Record& r) {
  // A body without geometry waits outside until it has some.
  if (r.in_world || r.compound.shape->getNumChildShapes() == 0)
    return;
  ++pairs_epoch_;
  world_->addRigidBody(r.body.get());
  r.in_world = true;
  if (r.dynamic)
    r.body->activate(true);
  // A body appearing among sleeping ones wakes them, even a static one, which
  // Bullet's islands would not.
  wake_touching(r);
}

void BulletWorld::wake_touching(const Record& r) {
  const btBroadphaseProxy* own = r.body->getBroadphaseHandle();
  if (!r.in_world || !own)
    return;
  for (const auto& other : records_) {
    if (other.get() == &r || !other->node || !other->dynamic || !other->in_world)
      continue;
    const int state = other->body->getActivationState();
    if (state != ISLAND_SLEEPING && state != WANTS_DEACTIVATION)
      continue;
    if (overlaps(*own, *other->body->getBroadphaseHandle()))
      other->body->activate(true);
  }
}

void BulletWorld::place(Record& r, const Transform& global) {
  const double det = global.basis.determinant();
  const Vec3 o = global.origin;
  if (!(std::abs(det) > 1e-12) || !std::isfinite(det) || !std::isfinite(o.x + o.y + o.z)) {
    log_warning("physics", "PhysicsBody3D ", r.node->name(),
                ": degenerate or non-finite transform, body not moved");
    return;
  }
  const glm::dmat3 rot = rotation_of(global.basis);
  const glm::dmat3 frame = glm::transpose(rot) * global.basis.m;
  if (!nearly_equal(frame, r.frame)) {
    r.frame = frame;
    body_shapes_changed(r.slot);
  }
  btTransform t(to_bt(rot), to_bt(global.origin));
  // Bodies resting on it where it was, and those it lands among, wake.
  wake_touching(r);
  r.body->setWorldTransform(t);
  r.written = t;
  r.body->setInterpolationWorldTransform(t);
  r.body->updateInertiaTensor();
  // Rays and contacts see the new place at once, not after the next step.
  if (r.in_world) {
    world_->updateSingleAabb(r.body.get());
    wake_touching(r);
  }
  if (r.dynamic)
    r.body->activate(true);
}

void BulletWorld::rebuild_shapes(Record& r) {
  remove_from_world(r);
  BulletCompound fresh = build_compound(*r.node, r.frame);
  r.body->setCollisionShape(fresh.shape.get());
  r.compound = std::move(fresh);
  r.shapes_dirty = false;
  if (r.dynamic) {
    set_dynamic_mass(r);
    r.body->updateInertiaTensor();
  }
  insert_into_world(r);
}

void BulletWorld::set_dynamic_mass(Record& r) {
  // The inertia follows the compound; a body without shapes has none yet.
  btVector3 inertia(0, 0, 0);
  if (r.compound.shape->getNumChildShapes() > 0) {
    r.compound.shape->calculateLocalInertia(static_cast<btScalar>(r.mass), inertia);
  }
  r.body->setMassProps(static_cast<btScalar>(r.mass), inertia);
}

void BulletWorld::apply_params(Record& r, bool reinsert) {
  const PhysicsBodyParams p = r.node->physics_params();
  r.body->setFriction(static_cast<btScalar>(p.friction));
  r.body->setRestitution(static_cast<btScalar>(p.bounce));
  r.body->setDamping(to_bullet_damping(p.linear_damp), to_bullet_damping(p.angular_damp));
  const bool mode_changed = p.dynamic != r.dynamic;
  if (!reinsert && !mode_changed && (!p.dynamic || p.mass == r.mass))
    return;

  // Mass and the static flag decide the broadphase group: out and back in.
  remove_from_world(r);
  r.dynamic = p.dynamic;
  r.mass = p.dynamic ? p.mass : 0;
  int flags = r.body->getCollisionFlags();
  if (r.dynamic) {
    r.body->setCollisionFlags(flags & ~btCollisionObject::CF_STATIC_OBJECT);
    set_dynamic_mass(r);
  } else {
    r.body->setCollisionFlags(flags | btCollisionObject::CF_STATIC_OBJECT);
    r.body->setMassProps(0, btVector3(0, 0, 0));
  }
  if (mode_changed) {
    // Either way the body starts from rest exactly where its node is.
    r.body->setLinearVelocity(btVector3(0, 0, 0));
    r.body->setAngularVelocity(btVector3(0, 0, 0));
    r.body->clearForces();
    place(r, r.node->global_transform());
  }
  r.body->updateInertiaTensor();
  insert_into_world(r);
}

// ---- body calls

void BulletWorld::body_set_transform(int handle, const Transform& global) {
  if (Record* r = live(handle))
    place(*r, global);
}

void BulletWorld::body_shapes_changed(int handle) {
  Record* r = live(handle);
  if (!r || r->shapes_dirty)
    return;
  r->shapes_dirty = true;
  dirty_shapes_.push_back(handle);
}

void BulletWorld::body_params_changed(int handle) {
  if (Record* r = live(handle))
    apply_params(*r, false);
}

void BulletWorld::body_apply_central_impulse(int handle, Vec3 impulse) {
  Record* r = live(handle);
  if (!r || !r->dynamic)
    return;
  settle_shapes(*r);
  if (!r->in_world) {
    r->body->activate(true);
    r->body->applyCentralImpulse(to_bt(impulse));
    return;
  }
  // A resting body keeps the impulse aside: the pull toward the centre that
  // the game gives every piece every tick must not keep it from sleeping.
  r->given += to_bt(impulse);
  const int state = r->body->getActivationState();
  if (state == ISLAND_SLEEPING || state == WANTS_DEACTIVATION) {
    if (!r->impulse_waiting) {
      r->impulse_waiting = true;
      r->held_impulse.setZero();
      waiting_impulses_.push_back(handle);
    }
    r->held_impulse += to_bt(impulse);
    return;
  }
  // Awake already: waking it again would restart its count toward sleep.
  r->body->applyCentralImpulse(to_bt(impulse));
}

void BulletWorld::body_apply_torque(int handle, Vec3 torque) {
  // Forces are cleared by the step, which only visits bodies in the world.
  Record* r = live(handle);
  if (!r || !r->dynamic)
    return;
  settle_shapes(*r);
  if (!r->in_world)
    return;
  r->body->activate(true);
  r->body->applyTorque(to_bt(torque));
}

void BulletWorld::body_apply_torque_impulse(int handle, Vec3 impulse) {
  Record* r = live(handle);
  if (!r || !r->dynamic)
    return;
  settle_shapes(*r);
  r->body->activate(true);
  r->body->applyTorqueImpulse(to_bt(impulse));
}

Vec3 BulletWorld::body_linear_velocity(int handle) const {
  const Record* r = live(handle);
  return r && r->dynamic ? from_bt(r->body->getLinearVelocity()) : Vec3(0.0);
}

void BulletWorld::body_set_linear_velocity(int handle, Vec3 velocity) {
  Record* r = live(handle);
  if (!r || !r->dynamic)
    return;
  r->body->activate(true);
  r->body->setLinearVelocity(to_bt(velocity));
}

Vec3 BulletWorld::body_angular_velocity(int handle) const {
  const Record* r = live(handle);
  return r && r->dynamic ? from_bt(r->body->getAngularVelocity()) : Vec3(0.0);
}

void BulletWorld::body_set_angular_velocity(int handle, Vec3 velocity) {
  Record* r = live(handle);
  if (!r || !r->dynamic)
    return;
  r->body->activate(true);
  r->body->setAngularVelocity(to_bt(velocity));
}

// ---- queries

std::optional<RayHit> BulletWorld::intersect_ray(Vec3 from, Vec3 to) {
  flush_dirty_shapes();
  const btVector3 a = to_bt(from);
  const btVector3 b = to_bt(to);
  ClosestHitWithChild hit(a, b);
  world_->rayTest(a, b, hit);
  if (!hit.hasHit() || !hit.m_collisionObject)
    return std::nullopt;
  const Record* r = live(hit.m_collisionObject->getUserIndex());
  if (!r)
    return std::nullopt;
  RayHit out;
  out.body = r->node;
  out.position = from_bt(hit.m_hitPointWorld);
  out.normal = glm::normalize(from_bt(hit.m_hitNormalWorld));
  out.shape_index = r->compound.shape_index_of(hit.child);
  return out;
}

// ---- the step

void BulletWorld::step(double delta) {
  flush_dirty_shapes();
  settle_waiting_impulses();
  if (!world_sleeps()) {
    stepped_epoch_ = pairs_epoch_;
    // One step of exactly delta: the tree already runs a fixed 60 Hz clock.
    world_->stepSimulation(static_cast<btScalar>(delta), 0);
    // Bullet updates bounds before it integrates; queries until the next tick want the new ones.
    world_->updateAabbs();
    write_back_poses();
  }
  collect_contacts();
  emit_contacts();
}

bool BulletWorld::world_sleeps() const {
  // A body that went in or out since the last step leaves pairs for the broadphase to settle.
  if (stepped_epoch_ != pairs_epoch_)
    return false;
  // Every push, turn, new place or velocity wakes the body it is given to,
  // and a sleeping body stands still: a step of a world fast asleep would
  // move nothing and read no pair, only pass over every body and manifold.
  for (const auto& r : records_) {
    if (r->node && r->in_world && r->dynamic && r->body->getActivationState() != ISLAND_SLEEPING)
      return false;
  }
  return true;
}

void BulletWorld::settle_shapes(Record& r) {
  // Shapes just added to a body (the usual order: body first, then its
  // shapes) must be in place before a push or a turn needs its inertia.
  if (r.shapes_dirty)
    rebuild_shapes(r);
}

void BulletWorld::flush_dirty_shapes() {
  // A rebuild can mark nothing new, so one pass empties the list.
  for (std::size_t i = 0; i < dirty_shapes_.size(); ++i) {
    Record* r = live(dirty_shapes_[i]);
    if (r && r->shapes_dirty)
      rebuild_shapes(*r);
  }
  dirty_shapes_.clear();
}

void BulletWorld::settle_waiting_impulses() {
  for (const int slot : waiting_impulses_) {
    Record& r = *records_[static_cast<std::size_t>(slot)];
    if (!r.node || !r.impulse_waiting)
      continue;
    r.impulse_waiting = false;
    const btScalar same = kSameImpulse * r.rests_under.length();
    const bool held = r.held_impulse.fuzzyZero() || (r.held_impulse - r.rests_under).length2() <= same * same;
    if (!held) {
      r.body->activate(true);
      r.body->applyCentralImpulse(r.held_impulse);
    } else if (r.body->getActivationState() != ISLAND_SLEEPING) {
      // About to sleep, still in this step: the contact takes the impulse as usual.
      r.body->applyCentralImpulse(r.held_impulse);
    }
  }
  waiting_impulses_.clear();
  // A sleeping body keeps the pull it fell asleep under; the others take this tick's.
  for (const auto& r : records_) {
    if (!r->node || !r->dynamic)
      continue;
    if (r->body->getActivationState() != ISLAND_SLEEPING)
      r->rests_under = r->given;
    r->given.setZero();
  }
}

void BulletWorld::write_back_poses() {
  // Index loop: a node hearing of its new pose may add or remove bodies.
  for (std::size_t i = 0; i < records_.size(); ++i) {
    Record& r = *records_[i];
    if (!r.node || !r.dynamic || !r.in_world || !r.body->isActive())
      continue;
    const btTransform& t = r.body->getWorldTransform();
    // A body awake but still (about to doze, or held by its contacts) tells its node nothing.
    if (t == r.written)
      continue;
    r.written = t;
    write_pose(*r.node, Transform(Basis(from_bt(t.getBasis()) * r.frame), from_bt(t.getOrigin())));
  }
}

BulletWorld::Record* BulletWorld::live(std::uint32_t slot, std::uint32_t generation) const {
  if (slot >= records_.size())
    return nullptr;
  Record* r = records_[slot].get();
  return r->node && r->generation == generation ? r : nullptr;
}

int BulletWorld::contact_limit(std::uint32_t slot, std::uint32_t generation) const {
  const Record* r = live(slot, generation);
  if (!r || !r->rigid || !r->rigid->reports_contacts())
    return 0;
  return r->rigid->max_contacts_reported();
}

void BulletWorld::collect_contacts() {
  const int manifolds = dispatcher_->getNumManifolds();
  // While every body sleeps Bullet touches no manifold: when they all slept
  // at the last reading too, no body went in or out and every body reports
  // as it did, the last tick's pairs stand as they were.
  bool unchanged = read_all_asleep_ && read_epoch_ == pairs_epoch_ && read_manifolds_ == manifolds;
  bool all_asleep = true;
  for (const auto& r : records_) {
    if (!r->node)
      continue;
    const bool reports = r->rigid && r->rigid->reports_contacts();
    const std::uint64_t id = r->node->body_id();
    unchanged = unchanged && reports == r->reports && id == r->id;
    r->reports = reports;
    r->id = id;
    all_asleep = all_asleep && !(r->in_world && r->body->isActive());
  }
  read_epoch_ = pairs_epoch_;
  read_manifolds_ = manifolds;
  read_all_asleep_ = all_asleep;
  if (unchanged && all_asleep) {
    contacts_.repeat_last_tick(limit_);
    return;
  }
  std::vector<ContactKey>& now = contacts_.begin_tick();
  const std::vector<ContactKey>& before = contacts_.last_input();
  manifold_reads_.resize(static_cast<std::size_t>(manifolds));
  for (int i = 0; i < manifolds; ++i) {
    ManifoldRead& read = manifold_reads_[static_cast<std::size_t>(i)];
    const ManifoldRead was = read;
    read = ManifoldRead{};
    const btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
    // Every point Bullet keeps counts: its breaking threshold is the
    // hysteresis that stops a resting contact from flickering.
    const int points = m->getNumContacts();
    if (points == 0)
      continue;
    const Record* a = live(m->getBody0()->getUserIndex());
    const Record* b = live(m->getBody1()->getUserIndex());
    if (!a || !b)
      continue;
    const bool a_reports = a->reports;
    const bool b_reports = b->reports;
    if (!a_reports && !b_reports)
      continue;
    const bool asleep = !a->body->isActive() && !b->body->isActive();
    read = {m, a, b, a->generation, b->generation, a->id, b->id, a_reports, b_reports, asleep, now.size(), 0};
    // Asleep then and now, between the same bodies reporting as they did:
    // nothing has touched the manifold since it was read.
    if (asleep && was.asleep && was.manifold == read.manifold && was.a == a && was.b == b &&
        was.a_generation == read.a_generation && was.b_generation == read.b_generation &&
        was.a_id == read.a_id && was.b_id == read.b_id && was.a_reports == a_reports &&
        was.b_reports == b_reports && was.first + was.count <= before.size()) {
      const auto from = before.begin() + static_cast<std::ptrdiff_t>(was.first);
      now.insert(now.end(), from, from + static_cast<std::ptrdiff_t>(was.count));
      read.count = was.count;
      continue;
    }
    int last_a = -2, last_b = -2;
    for (int p = 0; p < points; ++p) {
      const btManifoldPoint& pt = m->getContactPoint(p);
      // A manifold's points mostly name one pair of children: each pair is enough once.
      if (pt.m_index0 == last_a && pt.m_index1 == last_b)
        continue;
      last_a = pt.m_index0;
      last_b = pt.m_index1;
      // m_index0/m_index1 are the compound children on the manifold's body 0 and body 1.
      const int shape_a = a->compound.shape_index_of(pt.m_index0);
      const int shape_b = b->compound.shape_index_of(pt.m_index1);
      const auto sa = static_cast<std::uint32_t>(a->slot);
      const auto sb = static_cast<std::uint32_t>(b->slot);
      if (a_reports)
        now.push_back({sa, a->generation, sb, b->generation, shape_b, shape_a, b->id});
      if (b_reports)
        now.push_back({sb, b->generation, sa, a->generation, shape_a, shape_b, a->id});
    }
    read.count = now.size() - read.first;
  }
  contacts_.end_tick(limit_);
}

void BulletWorld::emit_contacts() {
  // Handlers may add, move or remove bodies: every report looks both bodies up again.
  for (const ContactKey& k : contacts_.exited()) {
    Record* self = live(k.self_slot, k.self_generation);
    if (!self || !self->rigid || !self->rigid->reports_contacts())
      continue;
    Record* other = live(k.other_slot, k.other_generation);
    self->rigid->body_shape_exited.emit(k.other_id, other ? other->node : nullptr, k.other_shape,
                                        k.local_shape);
  }
  for (const ContactKey& k : contacts_.entered()) {
    Record* self = live(k.self_slot, k.self_generation);
    if (!self || !self->rigid || !self->rigid->reports_contacts())
      continue;
    Record* other = live(k.other_slot, k.other_generation);
    if (!other)
      continue;
    self->rigid->body_shape_entered.emit(k.other_id, other->node, k.other_shape, k.local_shape);
  }
}

}  // namespace engine

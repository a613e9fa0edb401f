// BulletWorld: the PhysicsServer on Bullet. One btDiscreteDynamicsWorld with
// no global gravity (the game pulls pieces toward the centre itself).
// attach(tree) hangs it on the tree as its PhysicsServer and as a physics
// stepper: each 60 Hz tick is one Bullet step of that length. After a step
// the simulated poses go back to the bodies (silently) and the contact
// signals are emitted from the diff of touching shape pairs.
//
// Bodies: a compound shape per body (one child per CollisionShape3D with
// geometry); a static body, or a rigid body in static mode, is a zero-mass
// static object that holds the pose its node has. Either this world or the
// tree may be destroyed first. Two surfaces in contact take the lower of
// their frictions (Bullet's own rule multiplies them). Needs engine_scene and Bullet.
//
// Resting bodies sleep (Bullet's deactivation, at low speeds) although the
// game pulls them toward the centre every tick: an impulse given to a
// resting body waits for the step, which drops it when it is the impulse the
// body came to rest under (the same pull its contacts already hold) and
// wakes the body with it otherwise: any push wakes a piece. Turns, set velocities and new places wake a body,
// and a body that appears, moves or leaves wakes the sleeping ones its bounds overlap. Islands (the bodies
// that sleep and wake together) are made of bodies that touch, not of bodies whose bounds overlap as in
// Bullet. While every moving body sleeps and none has come or gone, a tick
// takes no Bullet step at all: nothing would move and no pair would be read.
//
// Contacts against a body that is one sphere (the globe) take the sphere
// contact of sphere_hull_contact.h, two pieces of hulls meet through
// piece_pair_contact.h (Bullet's compound contact at less cost), and hulls
// of two bodies take Bullet's convex algorithm through hull_pair_contact.h,
// which passes over the pairs a face keeps apart and starts its search where
// the last one ended. set_fast_sphere_contacts(false) sends every pair
// through Bullet's own general path instead (what those are measured and
// tested against).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/physics/contact_tracker.h"
#include "engine/scene/physics_server.h"

class btBroadphaseInterface;
class btCollisionDispatcher;
class btDefaultCollisionConfiguration;
class btDiscreteDynamicsWorld;
class btRigidBody;
class btSequentialImpulseConstraintSolver;

namespace engine {

class RigidBody3D;
struct BulletCompound;
struct SphereHullDispatch;
struct HullPairDispatch;

// One point of a manifold as a body sees it (BulletWorld::contact_points).
struct ContactPoint {
  const PhysicsBody3D* other = nullptr;
  int local_shape = -1;  // shape indices on this body and the other
  int other_shape = -1;
  Vec3 position{0.0};   // on this body's surface, world space
  Vec3 normal{0.0};     // unit, world space, pointing from the other body at this one
  double distance = 0;  // negative when the bodies overlap
};

class BulletWorld final : public PhysicsServer {
 public:
  // Bullet grows convex hulls by this much; it must stay small beside the
  // 0.25-thick slabs, or pieces float visibly above the globe.
  static constexpr double kHullMargin = 0.01;

  BulletWorld();
  ~BulletWorld() override;
  BulletWorld(const BulletWorld&) = delete;
  BulletWorld& operator=(const BulletWorld&) = delete;

  // Becomes the tree's PhysicsServer and steps with its physics ticks; bodies
  // already in the tree join now. One tree at a time.
  void attach(SceneTree& tree);
  // Lets every body go and leaves the tree.
  void detach();
  SceneTree* attached_tree() const { return tree_; }

  // One simulation step of delta seconds, then poses and contact signals
  // (what the tree's tick calls).
  void step(double delta);

  // Bodies registered now, and of those the ones taking part in collisions (with geometry).
  int body_count() const { return live_count_; }
  int bodies_in_simulation() const;
  // Of the moving bodies in the simulation, those awake (not resting asleep).
  int bodies_awake() const;

  // The sphere contact for bodies against a lone sphere, and the piece and
  // hull pair contacts (on by default); off, every pair takes Bullet's
  // general path. Pairs in contact now start afresh.
  void set_fast_sphere_contacts(bool on);
  bool fast_sphere_contacts() const;
  // The hull pair contact alone (set with the others above): on beside
  // Bullet's general path, the two compound paths meet hulls alike.
  void set_fast_hull_pairs(bool on);

  // The contact points a body holds after the last step, with every other body.
  std::vector<ContactPoint> contact_points(const PhysicsBody3D& body) const;

  // ---- PhysicsServer
  int body_create(PhysicsBody3D& body) override;
  void body_destroy(int handle) override;
  void body_set_transform(int handle, const Transform& global) override;
  void body_shapes_changed(int handle) override;
  void body_params_changed(int handle) override;
  void body_apply_central_impulse(int handle, Vec3 impulse) override;
  void body_apply_torque(int handle, Vec3 torque) override;
  void body_apply_torque_impulse(int handle, Vec3 impulse) override;
  Vec3 body_linear_velocity(int handle) const override;
  void body_set_linear_velocity(int handle, Vec3 velocity) override;
  Vec3 body_angular_velocity(int handle) const override;
  void body_set_angular_velocity(int handle, Vec3 velocity) override;
  std::optional<RayHit> intersect_ray(Vec3 from, Vec3 to) override;

 private:
  struct Record;

  Record* live(int handle);
  const Record* live(int handle) const;
  // The body a contact key names, or null once that body has gone (its slot freed or reused).
  Record* live(std::uint32_t slot, std::uint32_t generation) const;
  void place(Record& r, const Transform& global);
  void rebuild_shapes(Record& r);
  // Mass props of a dynamic body: its mass and the inertia of its compound.
  void set_dynamic_mass(Record& r);
  void apply_params(Record& r, bool reinsert);
  void remove_from_world(Record& r);
  void insert_into_world(Record& r);
  void settle_shapes(Record& r);
  // Wakes the sleeping bodies whose bounds overlap this body's.
  void wake_touching(const Record& r);
  // Impulses given to resting bodies: dropped when the body rests under them already, else it wakes with
  // them.
  void settle_waiting_impulses();
  void flush_dirty_shapes();
  // Drops every pair's algorithm: the next step chooses them anew.
  void restart_pairs();
  // True when every moving body sleeps and none went in or out since the last step: the step is passed over.
  bool world_sleeps() const;
  void write_back_poses();
  void collect_contacts();
  void emit_contacts();
  int contact_limit(std::uint32_t slot, std::uint32_t generation) const;

  std::unique_ptr<btDefaultCollisionConfiguration> config_;
  std::unique_ptr<SphereHullDispatch> sphere_hull_;
  std::unique_ptr<HullPairDispatch> hull_pair_;
  std::unique_ptr<btCollisionDispatcher> dispatcher_;
  std::unique_ptr<btBroadphaseInterface> broadphase_;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
  std::unique_ptr<btDiscreteDynamicsWorld> world_;

  std::vector<std::unique_ptr<Record>> records_;  // by slot; a Record never moves
  std::vector<int> free_slots_;
  std::vector<int> dirty_shapes_;
  std::vector<int> waiting_impulses_;  // slots whose impulse waits for the step
  int live_count_ = 0;

  ContactTracker contacts_;
  ContactTracker::Limit limit_;
  // What the last tick read from each manifold, by its index. Bullet leaves
  // the manifold of two sleeping bodies alone, so a pair that slept then and
  // sleeps now hands in the keys it handed in then.
  struct ManifoldRead {
    const void* manifold = nullptr;
    const Record* a = nullptr;
    const Record* b = nullptr;
    std::uint32_t a_generation = 0, b_generation = 0;
    std::uint64_t a_id = 0, b_id = 0;
    bool a_reports = false, b_reports = false;
    bool asleep = false;
    std::size_t first = 0, count = 0;  // its keys in the last tick's input
  };
  std::vector<ManifoldRead> manifold_reads_;
  // Bumped whenever a body goes into or out of Bullet's world, or the pairs
  // are dropped: manifolds may have gone then without any body waking.
  std::uint64_t pairs_epoch_ = 0;
  // The epoch of the last step Bullet took (one less than any epoch, so the first tick steps).
  std::uint64_t stepped_epoch_ = ~std::uint64_t{0};
  // The last reading: its epoch and manifold count, and whether every body
  // in the world slept then.
  std::uint64_t read_epoch_ = 0;
  int read_manifolds_ = -1;
  bool read_all_asleep_ = false;

  SceneTree* tree_ = nullptr;
  int stepper_id_ = -1;
  std::shared_ptr<int> life_ = std::make_shared<int>(0);
};

}  // namespace engine

// The globe: a static sphere of radius 10 holds the slabs that the game pulls
// toward the centre every tick, wherever on the sphere they lie.
#include <cmath>

#include "engine/scene/physics_material.h"
#include "tests/physics/physics_fixture.h"

namespace engine::physics_test {
namespace {

// A piece 0.25 thick; its centre rests at 10.125 plus the hull margin.
constexpr double kHalfThickness = 0.125;
constexpr double kRestRadius = 10.0 + kHalfThickness + BulletWorld::kHullMargin;

class GlobeTest : public PhysicsTest {
 protected:
  GlobeTest() {
    globe = fixed("earth", Vec3(0.0));
    add_sphere(globe, 10.0);
  }

  // A slab whose origin sits on the surface in direction `up`, a little above it.
  RigidBody3D* slab_at(const std::string& name, Vec3 up, double mass) {
    RigidBody3D* slab = rigid(name, Vec3(0.0), mass);
    slab->set_linear_damp(0.1);
    slab->set_angular_damp(0.1);
    add_box(slab, Vec3(1, 1, kHalfThickness));
    const Vec3 out = glm::normalize(up);
    slab->set_global_transform(Transform(Basis::looking_at(-out), out * (kRestRadius + 0.2)));
    return slab;
  }

  StaticBody3D* globe = nullptr;
};

TEST_F(GlobeTest, HoldsSlabsPulledTowardItsCentre) {
  const Vec3 places[] = {{0, 0, 1}, {0, 1, 0}, {1, -1, 0.5}, {-0.3, 0.2, -1}};
  std::vector<RigidBody3D*> slabs;
  for (Vec3 up : places) {
    const int n = static_cast<int>(slabs.size());
    slabs.push_back(slab_at("slab" + std::to_string(n), up, 1.0 + n));
  }

  for (int tick = 0; tick < 300; ++tick) {
    for (RigidBody3D* s : slabs) {
      s->apply_central_impulse((Vec3(0.0) - s->global_position()) * s->mass() * SceneTree::kPhysicsDelta);
    }
    tree.run_ticks(1);
  }
  for (std::size_t i = 0; i < slabs.size(); ++i) {
    RigidBody3D* s = slabs[i];
    const Vec3 p = s->global_position();
    // Resting on the surface where it was put.
    EXPECT_NEAR(glm::length(p), kRestRadius, 0.01) << s->name();
    EXPECT_GT(glm::dot(glm::normalize(p), glm::normalize(places[i])), 0.999) << s->name();
    EXPECT_LT(glm::length(s->linear_velocity()), 0.05) << s->name();
    // Still lying flat: its +z points away from the centre.
    EXPECT_GT(glm::dot(s->global_transform().basis.z(), glm::normalize(p)), 0.999) << s->name();
  }
}

TEST_F(GlobeTest, FrictionFromASharedMaterialReachesEveryBodyAtOnce) {
  auto ice = std::make_shared<PhysicsMaterial>("continent_material");
  ice->set_friction(0.0);
  globe->set_physics_material_override(ice);
  RigidBody3D* a = slab_at("a", Vec3(0, 0, 1), 1.0);
  RigidBody3D* b = slab_at("b", Vec3(0, 0, -1), 1.0);
  a->set_physics_material_override(ice);
  b->set_physics_material_override(ice);
  const auto pull = [&](int ticks) {
    for (int t = 0; t < ticks; ++t) {
      for (RigidBody3D* s : {a, b}) {
        s->apply_central_impulse(-s->global_position() * s->mass() * SceneTree::kPhysicsDelta);
      }
      tree.run_ticks(1);
    }
  };
  pull(60);
  // Sent sliding along the surface on ice, it keeps going; on rough ground it stops.
  a->set_linear_velocity(Vec3(1, 0, 0));
  pull(30);
  EXPECT_GT(glm::length(a->linear_velocity()), 0.8);

  ice->set_friction(1.0);
  pull(30);
  EXPECT_LT(glm::length(a->linear_velocity()), 0.05);
  // b shares the material: it stops as soon as it is sent sliding.
  b->set_linear_velocity(Vec3(0, 1, 0));
  pull(30);
  EXPECT_LT(glm::length(b->linear_velocity()), 0.05);
}

TEST_F(GlobeTest, TwoSurfacesGripWithTheLowerOfTheirFrictions) {
  auto ground = std::make_shared<PhysicsMaterial>("ground");
  ground->set_friction(1.0);
  globe->set_physics_material_override(ground);
  // Slabs of their own surfaces at three places, each pushed along the globe by the same
  // impulse a tick: more than a grip of 1 holds, less than a grip of 5 would.
  struct Slab {
    double friction;
    Vec3 up;
    RigidBody3D* body = nullptr;
    Vec3 from{0.0};
  };
  Slab slabs[] = {{.friction = 1.0, .up = {0, 0, 1}},
                  {.friction = 5.0, .up = {0, 0, -1}},
                  {.friction = 0.3, .up = {0, 1, 0}}};
  for (Slab& slab : slabs) {
    slab.body = slab_at("slab" + std::to_string(slab.friction), slab.up, 1.0);
    auto surface = std::make_shared<PhysicsMaterial>("surface");
    surface->set_friction(slab.friction);
    slab.body->set_physics_material_override(surface);
  }
  const auto pull = [&](int ticks, double push) {
    for (int t = 0; t < ticks; ++t) {
      for (Slab& slab : slabs) {
        RigidBody3D* s = slab.body;
        s->apply_central_impulse(-s->global_position() * s->mass() * SceneTree::kPhysicsDelta +
                                 Vec3(push, 0, 0));
      }
      tree.run_ticks(1);
    }
  };
  pull(60, 0.0);
  for (Slab& slab : slabs)
    slab.from = slab.body->global_position();
  pull(30, 0.25);
  double moved[3];
  for (int i = 0; i < 3; ++i)
    moved[i] = glm::length(slabs[i].body->global_position() - slabs[i].from);

  // The rough slab on the smoother globe slides as far as the smooth one; the slick one further.
  EXPECT_GT(moved[0], 0.3);
  EXPECT_NEAR(moved[1], moved[0], 0.05 * moved[0]);
  EXPECT_GT(moved[2], 1.5 * moved[0]);
}

}  // namespace
}  // namespace engine::physics_test

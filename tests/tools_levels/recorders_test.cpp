// The game's recorders, which the levels stage records with too, measure
// what the game compares against: converted positions
// (not plain global positions), Euler angles of the rotation, the mesh pose
// for ghost markers, and the broken scene laid over its continent first.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/scene/collision_shape_3d.h"
#include "engine/scene/mesh_instance_3d.h"
#include "engine/scene/rigid_body_3d.h"
#include "engine/scene/static_body_3d.h"
#include "level_fixtures.h"
#include "tests/support/near.h"
#include "universe/recorders.h"

namespace drift::tools {
namespace {

using engine::Basis;
using engine::near;
using engine::Transform;
using engine::Vec3;

// Each test builds a small node tree, passes it to one of the recorders and compares the returned
// dictionary, keys in order and then values, with poses worked out from the nodes themselves. The
// shared tilted pose has both a turn and an offset, so leaving out the basis or applying it once
// too often gives a different answer. The fragment test must call its recorder before it looks at
// the root's global pose, because that call is what moves the root.
const Transform kTilted(Basis::from_euler(Vec3(0.4, -1.1, 0.25)), Vec3(3.0, 9.0, -2.0));

TEST(InitialPositions, RecordsEveryWholeRigidBodyWithItsConvertedPosition) {
  engine::Node3D world("universe");
  world.make_child<engine::StaticBody3D>("earth");
  auto* africa = world.make_child<engine::RigidBody3D>("africa");
  africa->set_transform(kTilted);
  // Neither this broken scene's root, though a rigid body, nor the static body nor the plain node
  // may appear in the keys checked below.
  world.make_child<engine::RigidBody3D>("africa_broken_2");
  world.make_child<engine::Node3D>("camera_pointer");
  world.make_child<engine::RigidBody3D>("cuba")->set_position(Vec3(0, 0, 10));

  const engine::Dictionary positions = record_initial_positions(world);
  EXPECT_EQ(positions.keys(), (std::vector<std::string>{"africa", "cuba"}));
  ASSERT_NE(positions.find("africa"), nullptr);
  const engine::Value& record = *positions.find("africa");
  EXPECT_EQ(record.as_dictionary().keys(),
            (std::vector<std::string>{"transform", "translation", "rotation"}));
  EXPECT_TRUE(near(record.get("transform").as_transform(), kTilted));
  // G(B·t + t): the position passed once more through the body's own basis.
  EXPECT_TRUE(near(record.get("translation").as_vec3(), kTilted.basis * kTilted.origin + kTilted.origin));
  // The looser tolerance of 1e-3 makes this a real difference: a recorder that stored the plain
  // global position would fail here.
  EXPECT_FALSE(near(record.get("translation").as_vec3(), kTilted.origin, 1e-3));
  // All three angles lie within ±π/2, so reading them back from the basis gives the same triple
  // and not another one for the same rotation.
  EXPECT_TRUE(near(record.get("rotation").as_vec3(), Vec3(0.4, -1.1, 0.25)));
  EXPECT_TRUE(record.get("rotation").is_vec3());
  // Without a turn the basis leaves the offset as it is, so the converted position is twice the
  // origin: (0, 0, 10) + (0, 0, 10) = (0, 0, 20).
  EXPECT_TRUE(near(positions.find("cuba")->get("translation").as_vec3(), Vec3(0, 0, 20)));
}

TEST(MarkerPositions, FollowTheBodysLastMeshSoTheGhostCoversIt) {
  engine::Node3D world("universe");
  auto* body = world.make_child<engine::RigidBody3D>("iceland");
  body->set_transform(kTilted);
  body->make_child<engine::CollisionShape3D>("CollisionShape1");
  // A mesh at the body's own pose, placed before the one that counts: a recorder that took the
  // first mesh would return kTilted and fail.
  body->make_child<engine::MeshInstance3D>("old_mesh");
  auto* mesh = body->make_child<engine::MeshInstance3D>("iceland");
  const Transform mesh_local(Basis::from_axis_angle(Vec3(0, 1, 0), 0.3), Vec3(0.1, 0.0, -0.2));
  mesh->set_transform(mesh_local);
  // The game removes these cylinders at start-up, so the marker must not follow one.
  body->make_child<engine::MeshInstance3D>("AzijaCilindar001")->set_position(Vec3(5, 0, 0));
  world.make_child<engine::RigidBody3D>("cuba")->set_transform(kTilted);

  const engine::Dictionary markers = record_marker_positions(world);
  // Iceland comes before cuba, so the keys follow the order of the children and not the alphabet.
  ASSERT_EQ(markers.keys(), (std::vector<std::string>{"iceland", "cuba"}));
  const Transform pose = markers.find("iceland")->get("transform").as_transform();
  EXPECT_TRUE(near(pose, kTilted * mesh_local));
  // The angles belong to the body's turn combined with the mesh's own 0.3 radians, not to the body
  // alone.
  EXPECT_TRUE(near(markers.find("iceland")->get("rotation").as_vec3(), pose.basis.get_euler()));
  // Without a mesh, the body's own pose.
  EXPECT_TRUE(near(markers.find("cuba")->get("transform").as_transform(), kTilted));
}

TEST(FragmentTargets, LayTheBrokenSceneOverItsContinentAndRecordEveryPart) {
  std::unique_ptr<engine::Node> world = test::make_world();
  const auto* continent = dynamic_cast<engine::Node3D*>(world->get_node_or_null("south_america"));
  // The two boxes meet at latitude -15. Each yields a mesh, two pins and two shapes, so with the
  // explosion the recorder must return 2 × 5 + 1 = 11 keys.
  test::BrokenFixture broken =
      test::make_broken(*world, "south_america", 1, {{-35, -15, -75, -57.5}, {-15, 5, -75, -57.5}});
  engine::Node3D& root = *broken.root;
  const engine::Dictionary targets = record_fragment_targets(root, *continent);

  // The half scale of preparation is gone: the root lies exactly over the continent.
  EXPECT_TRUE(near(root.global_transform(), continent->global_transform()));
  EXPECT_EQ(targets.keys(), (std::vector<std::string>{"Sphere001", "pin1", "pin2", "CollisionShape1",
                                                      "CollisionShape2", "Sphere002", "pin3", "pin4",
                                                      "CollisionShape3", "CollisionShape4", "explosion1"}));
  const auto* mesh = dynamic_cast<engine::Node3D*>(root.get_node_or_null("Sphere002"));
  const Transform mesh_global = continent->global_transform() * mesh->transform();
  EXPECT_TRUE(near(targets.find("Sphere002")->as_transform(), mesh_global));
  // Pin numbers run on across fragments, so the second mesh holds pin3 and pin4. Pins are children
  // of their mesh, while the collision shapes are children of the root.
  const auto* pin = dynamic_cast<engine::Node3D*>(mesh->get_node_or_null("pin4"));
  const Transform& pin_local = pin->transform();
  ASSERT_TRUE(targets.find("pin4")->is_vec3());
  // A pin's target is a point, not a pose: the pin's offset goes through its own basis once more,
  // as for whole bodies, and then through the mesh's global pose.
  EXPECT_TRUE(near(targets.find("pin4")->as_vec3(),
                   mesh_global.xform(pin_local.basis * pin_local.origin + pin_local.origin)));
  const auto* shape = dynamic_cast<engine::Node3D*>(root.get_node_or_null("CollisionShape3"));
  EXPECT_TRUE(near(targets.find("CollisionShape3")->as_transform(),
                   continent->global_transform() * shape->transform()));
  EXPECT_TRUE(targets.find("explosion1")->is_transform());
}

}  // namespace
}  // namespace drift::tools

// The world scene as the game loads it: every node the world's start-up and
// behaviours look up, the 22 bodies at their real places with convex shapes,
// the camera rig and its direction markers, the ocean and its shockwave.
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "engine/assets/generated_texture.h"
#include "engine/scene/animation_player.h"
#include "engine/scene/camera_3d.h"
#include "engine/scene/collision_shape_3d.h"
#include "engine/scene/directional_light_3d.h"
#include "engine/scene/mesh_instance_3d.h"
#include "engine/scene/rigid_body_3d.h"
#include "engine/scene/static_body_3d.h"
#include "tests/tools_world/world_content.h"
#include "tools/world/world_layout.h"

namespace drift::tools {
namespace {

// The world's body lists, letter for letter, in the world's order.
const std::vector<std::string> kContinents = {"africa",    "south_america", "north_america",
                                              "australia", "antartica",     "euroasia"};
// Sixteen names, which body_names appends to the six continents to make 22. Spelling and order
// both matter: the names are node paths, and the scene's children must follow this order.
const std::vector<std::string> kIslands = {"cuba",          "greenland",   "nunavut",     "banks_victoria",
                                           "north_islands", "madagascar",  "new_zealand", "indonesia_1",
                                           "indonesia_2",   "indonesia_3", "sulawesi",    "philipines",
                                           "new_guinea",    "japan",       "uk_ireland",  "iceland"};

constexpr double kPi = 3.14159265358979323846;

// Loads and instances the scene once for the whole suite, because the tests mostly read it. The
// instance is shared, so a test that moves a node must put it back before it ends.
class WorldScene : public ::testing::Test {
 protected:
  // release() hands the instance to world_, which owns it until TearDownTestSuite. If loading
  // fails, world_ stays null and SetUp stops the tests.
  static void SetUpTestSuite() {
    keep_ = load_world_scene("universe/universe.glb");
    scene_ = keep_.get();
    if (scene_) {
      world_ = scene_->instantiate().release();
    }
  }
  // The instance goes first and the packed scene it came from after it.
  static void TearDownTestSuite() {
    delete world_;
    world_ = nullptr;
    keep_.reset();
  }
  // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests use world_ and
  // scene_ without checking them again.
  void SetUp() override { ASSERT_NE(world_, nullptr); }

  // Finds a node by its path below the scene's root. A missing node or one of another type is
  // reported without stopping the test, so a run of lookups names several faults at once. The
  // result can be null, and the instance keeps ownership.
  template <typename T>
  static T* node(const std::string& path) {
    T* found = world_->get_node_as<T>(path);
    EXPECT_NE(found, nullptr) << path << " is missing or of another kind";
    return found;
  }

  static std::vector<std::string> body_names() {
    std::vector<std::string> names = kContinents;
    names.insert(names.end(), kIslands.begin(), kIslands.end());
    return names;
  }

  // A borrowed pointer to what keep_ holds, good only as long as keep_ is.
  static const engine::PackedScene* scene_;
  static std::shared_ptr<const engine::PackedScene> keep_;
  // Owned by the suite and deleted by hand, since a static raw pointer frees nothing by itself.
  static engine::Node* world_;
};

const engine::PackedScene* WorldScene::scene_ = nullptr;
std::shared_ptr<const engine::PackedScene> WorldScene::keep_;
engine::Node* WorldScene::world_ = nullptr;

// Starts below the root, so it leaves out "universe". The light, the center node and the direction
// markers are found by adding to it.
const std::string kCamera = "earth/camera_target/camera_int";

// Most results are dropped here because node() already records a failure for a wrong path or type.
TEST_F(WorldScene, HoldsEveryNodeTheWorldLooksUpAsItsKind) {
  EXPECT_EQ(world_->name(), "universe");
  node<engine::StaticBody3D>("earth");
  node<engine::CollisionShape3D>("earth/CollisionShape");
  node<engine::MeshInstance3D>("earth/Sphere002");
  node<engine::AnimationPlayer>("earth/AnimationPlayer");
  node<engine::MeshInstance3D>("earth/clouds");
  node<engine::Node3D>("earth/camera_target");
  node<engine::Camera3D>(kCamera);
  node<engine::DirectionalLight3D>(kCamera + "/light_source");
  node<engine::Node3D>(kCamera + "/center");
  for (const char* d : {"n", "s", "e", "w"}) {
    node<engine::Node3D>(kCamera + "/main_directions/direction_" + d);
  }
  for (const char* d : {"nw", "ne", "sw", "se"}) {
    node<engine::Node3D>(kCamera + "/additional_directions/direction_" + d);
  }
  node<engine::Node3D>("camera_pointer");
  node<engine::Node3D>("rotator/rotation_marker");

  // The camera is the scene's current one, so the instanced world shows through it.
  const auto* camera = node<engine::Camera3D>(kCamera);
  ASSERT_NE(camera, nullptr);
  EXPECT_TRUE(camera->is_current());
}

// Behaviours are not nodes but extras kept in the packed scene, so this test asks scene_ by node
// path, with "." for the root, instead of the instance.
TEST_F(WorldScene, NamesTheBehavioursTheGameAttaches) {
  ASSERT_NE(scene_->meta("."), nullptr);
  EXPECT_EQ(scene_->meta(".")->find("behaviour")->as_text(), "universe");
  ASSERT_NE(scene_->meta("earth"), nullptr);
  EXPECT_EQ(scene_->meta("earth")->find("behaviour")->as_text(), "earth");
  for (const std::string& name : body_names()) {
    const engine::Dictionary* extras = scene_->meta(name);
    ASSERT_NE(extras, nullptr) << name;
    EXPECT_EQ(extras->find("behaviour")->as_text(), "continent") << name;
    EXPECT_TRUE(extras->find("contact_monitor")->as_bool()) << name;
    EXPECT_EQ(extras->find("max_contacts_reported")->as_int(), 100) << name;
  }
  // Only the six continents are wired to their collision-break handlers.
  for (const std::string& name : kContinents) {
    // The handler name is built from the body's name, as in _on_africa_body_shape_entered, so
    // renaming a continent changes both.
    const engine::Value* handler = scene_->meta(name)->find("body_shape_entered");
    ASSERT_NE(handler, nullptr) << name;
    EXPECT_EQ(handler->as_text(), "_on_" + name + "_body_shape_entered");
  }
  for (const std::string& name : kIslands) {
    EXPECT_EQ(scene_->meta(name)->find("body_shape_entered"), nullptr) << name;
  }
}

// Comparing whole lists catches an extra, missing or misplaced child. The globe, the pointer, 22
// bodies and the rotator make 25.
TEST_F(WorldScene, HoldsTheBodiesInTheWorldsOrderAfterTheGlobeAndPointer) {
  std::vector<std::string> children;
  for (const engine::Node* child : world_->children()) {
    children.push_back(child->name());
  }
  std::vector<std::string> expected = {"earth", "camera_pointer"};
  for (const std::string& name : body_names()) {
    expected.push_back(name);
  }
  expected.push_back("rotator");
  EXPECT_EQ(children, expected);
}

// Checks a body from the outside in: its frame on the globe, its material, its mesh, then its hull
// points against both the globe and the mesh's box.
TEST_F(WorldScene, BodiesLieOnTheGlobeInTheirFramesWithConvexShapesOverTheirSlabs) {
  for (const std::string& name : body_names()) {
    SCOPED_TRACE(name);
    const auto* body = node<engine::RigidBody3D>(name);
    ASSERT_NE(body, nullptr);
    const engine::Transform frame = body->global_transform();
    EXPECT_NEAR(glm::length(frame.origin), 10.0, 1e-4);
    // +y radial, and a rotation (no scale, no mirror).
    EXPECT_GT(glm::dot(frame.basis.y(), glm::normalize(frame.origin)), 1.0 - 1e-6);
    // A mirror would give -1, and scaling evenly by 1.01 would give about 1.03, far outside this
    // tolerance.
    EXPECT_NEAR(frame.basis.determinant(), 1.0, 1e-5);
    EXPECT_EQ(body->mode(), engine::RigidBody3D::Mode::Rigid);
    ASSERT_NE(body->physics_material_override(), nullptr);
    EXPECT_DOUBLE_EQ(body->physics_material_override()->friction(), 1.0);

    const auto* mesh = body->get_node_as<engine::MeshInstance3D>(name + "_mesh");
    ASSERT_NE(mesh, nullptr);
    // The box check below relies on this: with an identity transform the mesh's box is already in
    // the body's coordinates.
    EXPECT_EQ(mesh->transform(), engine::Transform());
    ASSERT_NE(mesh->mesh(), nullptr);
    const engine::Aabb box = mesh->mesh()->aabb();

    const std::vector<engine::CollisionShape3D*> shapes = body->collision_shapes();
    ASSERT_FALSE(shapes.empty());
    for (const engine::CollisionShape3D* shape : shapes) {
      ASSERT_EQ(shape->kind(), engine::CollisionShape3D::Kind::ConvexHull);
      // Four points are the fewest that can enclose a volume.
      ASSERT_GE(shape->points().size(), 4u);
      // Two views of the same points: this one places them on the globe to measure their distance
      // from its centre, the next places them in the body to compare them with the mesh's box.
      const engine::Transform place = shape->global_transform();
      const engine::Transform in_body = shape->transform();
      for (const engine::Vec3& p : shape->points()) {
        // On the globe, no higher than the slab's top, and inside the slab's own box.
        const double r = glm::length(place.xform(p));
        // The globe's surface is at 10, so a hull may dip less than 0.05 below it and must stay
        // less than 0.3 above it.
        ASSERT_GT(r, 9.95);
        ASSERT_LT(r, 10.3);
        const glm::vec3 local(in_body.xform(p));
        // The slack of 0.05 on each side lets a hull be slightly larger than the mesh it covers.
        ASSERT_TRUE(glm::all(glm::greaterThanEqual(local, box.min - 0.05f)) &&
                    glm::all(glm::lessThanEqual(local, box.max + 0.05f)));
      }
    }
  }
}

TEST_F(WorldScene, BodiesSitWhereTheLandReallyIs) {
  struct Place {
    const char* name;
    double lat, lon, within_degrees;
  };
  // Middles of the land from an atlas, not from the geography stage.
  const Place places[] = {
      {"africa", 5, 20, 10},        {"south_america", -15, -60, 10}, {"australia", -25, 134, 6},
      {"euroasia", 50, 85, 15},     {"north_america", 50, -100, 12}, {"greenland", 73, -40, 5},
      {"iceland", 65, -18.5, 2},    {"madagascar", -19, 46.8, 2},    {"japan", 37, 138, 4},
      {"uk_ireland", 54, -4, 3},    {"new_zealand", -41, 173, 4},    {"cuba", 21.5, -79, 3},
      {"new_guinea", -5.5, 142, 4}, {"indonesia_3", 0.5, 114, 3},
  };
  for (const Place& place : places) {
    const auto* body = node<engine::RigidBody3D>(place.name);
    ASSERT_NE(body, nullptr);
    const double lat = place.lat * kPi / 180, lon = place.lon * kPi / 180;
    // The scene's axes: +y is the North Pole, longitude 0 on the equator is +z and 90° east is +x.
    // Latitude 0, longitude 90 gives (1, 0, 0).
    const engine::Vec3 expected(std::cos(lat) * std::sin(lon), std::sin(lat), std::cos(lat) * std::cos(lon));
    // Rounding can push the dot product of two equal directions just above 1, where acos gives
    // NaN; min keeps it in range. Both vectors have length 1, so the result is the angle between
    // them.
    const double off = std::acos(std::min(1.0, glm::dot(glm::normalize(body->global_position()), expected)));
    EXPECT_LT(off * 180 / kPi, place.within_degrees) << place.name;
  }
  // Antarctica sits over the South Pole.
  EXPECT_LT(node<engine::RigidBody3D>("antartica")->global_position().y, -9.5);
}

// Tests ranges and order, not exact masses, so the mass formula can be tuned as long as these
// relations hold.
TEST_F(WorldScene, MassesGrowWithSizeContinentsOneToSixMostIslandsUnderOne) {
  double heaviest_island = 0;
  int light_islands = 0;
  for (const std::string& name : kIslands) {
    const double mass = node<engine::RigidBody3D>(name)->mass();
    EXPECT_GT(mass, 0.0) << name;
    // Gathered over the islands first, so that below even the lightest continent must outweigh the
    // heaviest island.
    heaviest_island = std::max(heaviest_island, mass);
    light_islands += mass < 1.0 ? 1 : 0;
  }
  // Twelve of the sixteen islands must weigh less than 1.
  EXPECT_GE(light_islands, 12);
  for (const std::string& name : kContinents) {
    const double mass = node<engine::RigidBody3D>(name)->mass();
    EXPECT_GE(mass, 1.0) << name;
    EXPECT_LE(mass, 6.0) << name;
    EXPECT_GT(mass, heaviest_island) << name;
  }
  const auto mass = [&](const char* name) { return node<engine::RigidBody3D>(name)->mass(); };
  EXPECT_GT(mass("euroasia"), mass("africa"));
  EXPECT_GT(mass("africa"), mass("australia"));
  EXPECT_GT(mass("greenland"), mass("madagascar"));
  EXPECT_GT(mass("madagascar"), mass("iceland"));
}

TEST_F(WorldScene, TheGlobeIsARadiusTenSphereWithTheOceanAndItsShockwave) {
  const auto* shape = node<engine::CollisionShape3D>("earth/CollisionShape");
  ASSERT_NE(shape, nullptr);
  EXPECT_EQ(shape->kind(), engine::CollisionShape3D::Kind::Sphere);
  EXPECT_DOUBLE_EQ(shape->radius(), 10.0);
  // The globe must sit exactly at the origin, because the other tests take a position's length as
  // its distance from the globe's centre.
  EXPECT_EQ(node<engine::StaticBody3D>("earth")->global_position(), engine::Vec3(0.0));

  const auto* ocean = node<engine::MeshInstance3D>("earth/Sphere002");
  ASSERT_NE(ocean, nullptr);
  // The box's width is the diameter, so the drawn ocean has the same radius of 10 as the collision
  // sphere.
  EXPECT_NEAR(ocean->mesh()->aabb().size().x, 20.0, 1e-3);
  auto material = std::dynamic_pointer_cast<engine::ShaderMaterial>(ocean->get_active_material(0));
  ASSERT_NE(material, nullptr);
  EXPECT_EQ(material->shader_name(), "ocean");
  // The material carries the image's file name and the shader parameter it belongs to, so both are
  // checked without reading an image.
  const auto texture = engine::generated_texture_of(*material);
  ASSERT_TRUE(texture.has_value());
  EXPECT_EQ(texture->file, "ocean.png");
  EXPECT_EQ(texture->parameter, "color_texture");
  // Nothing shows until a snap sets the wave off.
  EXPECT_EQ(material->get_shader_parameter_real("shockwave_strength", -1), 0.0);
  EXPECT_GT(material->get_shader_parameter_real("shockwave_width"), 0.0);

  const auto* player = node<engine::AnimationPlayer>("earth/AnimationPlayer");
  ASSERT_NE(player, nullptr);
  const engine::Animation* shockwave = player->animation("Shockwave");
  ASSERT_NE(shockwave, nullptr);
  EXPECT_NEAR(shockwave->length(), 1.5, 0.25);
  EXPECT_FALSE(shockwave->loop());
  bool radius = false, strength = false;
  for (int i = 0; i < shockwave->track_count(); ++i) {
    const engine::AnimationTrack& track = shockwave->track(i);
    // Fatal, because the lines below read the track as a shader parameter holding a number. The
    // material check that follows compares pointers: an equal copy would not do, as animating it
    // would leave the drawn ocean unchanged.
    ASSERT_EQ(track.target, engine::AnimationTrack::Target::ShaderParameter);
    // The very material the ocean is drawn with.
    EXPECT_EQ(track.material, material);
    // Only the values at the two ends are tested, so the curve between them is free to change. A
    // track holding something other than a double makes std::get throw, which fails the test.
    const double first = std::get<double>(*track.sample(0.0));
    const double last = std::get<double>(*track.sample(shockwave->length()));
    if (track.parameter == "shockwave_radius") {
      radius = true;
      EXPECT_EQ(first, 0.0);
      // The wave must grow from nothing to between 22 and 28.
      EXPECT_NEAR(last, 25.0, 3.0);
    } else if (track.parameter == "shockwave_strength") {
      strength = true;
      EXPECT_GT(first, 0.5);
      // Ends on the material's resting value of 0, so the wave is invisible again once the
      // animation has played.
      EXPECT_EQ(last, 0.0);
    }
  }
  // The loop passes over other parameters and would accept an empty animation, so the two needed
  // tracks are required here.
  EXPECT_TRUE(radius && strength);
}

TEST_F(WorldScene, CloudsAndLandNameTheirGeneratedImagesAndTheWallsAreRock) {
  const auto* clouds = node<engine::MeshInstance3D>("earth/clouds");
  ASSERT_NE(clouds, nullptr);
  const double radius = clouds->mesh()->aabb().size().x / 2;
  // The hull points of the bodies must stay below 10.3, so this lower limit keeps the clouds above
  // the land.
  EXPECT_GT(radius, 10.3);
  EXPECT_LT(radius, 11.0);
  const auto material = clouds->get_active_material(0);
  ASSERT_NE(material, nullptr);
  EXPECT_TRUE(material->is_transparent());
  ASSERT_TRUE(engine::generated_texture_of(*material).has_value());
  EXPECT_EQ(engine::generated_texture_of(*material)->file, "clouds.png");

  // One continent and one island stand for the rest. Surface 0 is the land with its image, surface
  // 1 the walls.
  for (const char* name : {"africa", "iceland"}) {
    const auto* mesh = node<engine::MeshInstance3D>(std::string(name) + "/" + name + "_mesh");
    ASSERT_NE(mesh, nullptr);
    const auto land = mesh->get_active_material(0);
    ASSERT_NE(land, nullptr);
    ASSERT_TRUE(engine::generated_texture_of(*land).has_value());
    EXPECT_EQ(engine::generated_texture_of(*land)->file, "earth.jpg");
    EXPECT_FALSE(mesh->mesh()->surface(0).uvs.empty());
    // The walls are lit rock in their own colours, no image.
    ASSERT_EQ(mesh->mesh()->surface_count(), 2);
    const auto rock = std::dynamic_pointer_cast<engine::StandardMaterial3D>(mesh->get_active_material(1));
    ASSERT_NE(rock, nullptr);
    EXPECT_FALSE(engine::generated_texture_of(*rock).has_value());
    EXPECT_TRUE(rock->vertex_color_use_as_albedo());
    EXPECT_FALSE(rock->unshaded());
    const engine::MeshSurface& walls = mesh->mesh()->surface(1);
    EXPECT_TRUE(walls.uvs.empty());
    // One colour and one normal per vertex: the colours replace the image and the normals are
    // needed for lighting.
    ASSERT_EQ(walls.colors.size(), walls.positions.size());
    ASSERT_EQ(walls.normals.size(), walls.positions.size());
  }
}

TEST_F(WorldScene, CameraStartsForTheOpeningAndThePointerAtTheFollowingDistance) {
  const auto* camera = node<engine::Camera3D>(kCamera);
  const auto* pointer = node<engine::Node3D>("camera_pointer");
  ASSERT_NE(camera, nullptr);
  ASSERT_NE(pointer, nullptr);
  // The pointer at 2.2 × a piece's radius of 10; the camera where the opening glide starts.
  const std::pair<const engine::Node3D*, double> starts[] = {{camera, drift::tools::kInitialCameraDistance},
                                                             {pointer, 22.0}};
  for (const auto& [n, distance] : starts) {
    // The camera sits deep inside the globe's nodes while the pointer hangs from the root, so
    // global transforms are what makes the two comparable.
    const engine::Transform t = n->global_transform();
    EXPECT_NEAR(glm::length(t.origin), distance, 1e-6) << n->name();
    // Looking (−z) at the centre.
    EXPECT_GT(glm::dot(-t.basis.z(), glm::normalize(-t.origin)), 1.0 - 1e-9) << n->name();
  }
  // The light comes from the viewer's side, so the face the camera sees is lit.
  const auto* light = node<engine::DirectionalLight3D>(kCamera + "/light_source");
  ASSERT_NE(light, nullptr);
  // The light may lean up to 60 degrees from the camera's line of sight, since the cosine of 60
  // degrees is 0.5.
  EXPECT_GT(glm::dot(light->direction(), -camera->global_transform().basis.z()), 0.5);
}

TEST_F(WorldScene, DirectionMarkersSurroundCenterAtTheDerivedDepth) {
  const auto* camera = node<engine::Camera3D>(kCamera);
  const auto* center = node<engine::Node3D>(kCamera + "/center");
  ASSERT_NE(camera, nullptr);
  ASSERT_NE(center, nullptr);
  // Pushes happen with the camera following a piece, 22 from the centre.
  const double distance = drift::tools::kCameraDistance;
  // For a distance of 22 this is -22 / 4.4 = -5, negative because the camera looks along -z. The
  // layout multiplies positions by 2.2, which takes this depth to -11, half the camera's distance.
  const double depth = -distance / (2.0 * (1.0 + 1.2));
  EXPECT_NEAR(center->position().x, 0.0, 1e-12);
  EXPECT_NEAR(center->position().y, 0.0, 1e-12);
  EXPECT_NEAR(center->position().z, depth, 1e-9);

  struct Expected {
    const char* path;
    double right, up;  // signs across the view
  };
  const Expected markers[] = {
      {"main_directions/direction_n", 0, 1},          {"main_directions/direction_s", 0, -1},
      {"main_directions/direction_e", 1, 0},          {"main_directions/direction_w", -1, 0},
      {"additional_directions/direction_nw", -1, 1},  {"additional_directions/direction_ne", 1, 1},
      {"additional_directions/direction_sw", -1, -1}, {"additional_directions/direction_se", 1, -1},
  };
  // The north marker's distance from center is the measure for the other seven, so the markers lie
  // on one circle whose size is left open.
  const double spread = glm::length(
      node<engine::Node3D>(kCamera + "/main_directions/direction_n")->position() - center->position());
  EXPECT_GT(spread, 0.0);
  for (const Expected& e : markers) {
    SCOPED_TRACE(e.path);
    const auto* marker = node<engine::Node3D>(kCamera + "/" + e.path);
    // Compared exactly, because a small turn or scale here would bend the offsets the layout
    // computes.
    ASSERT_NE(marker, nullptr);
    // Groups and markers carry no turn or scale of their own, so the layout works on plain offsets.
    EXPECT_EQ(marker->transform().basis, engine::Basis());
    EXPECT_EQ(marker->parent_node_3d()->transform(), engine::Transform());
    const engine::Vec3 offset = marker->position() - center->position();
    // The markers share center's depth, so the offset that the layout multiplies by the mass has
    // no part along the view.
    EXPECT_NEAR(offset.z, 0.0, 1e-9);
    EXPECT_NEAR(glm::length(offset), spread, 1e-9);
    // Normalising turns (1, 1) into about (0.707, 0.707), so a diagonal marker is as far out as a
    // straight one and not 1.41 times as far.
    const glm::dvec2 across = glm::normalize(glm::dvec2(e.right, e.up));
    EXPECT_NEAR(offset.x / spread, across.x, 1e-9);
    EXPECT_NEAR(offset.y / spread, across.y, 1e-9);
  }
}

// The push of a selected piece is the converted position P of a marker after the piece's
// layout, with the camera following the piece from 2.2 times its position: P must run
// across the view (along the globe) for light and heavy pieces alike, in the marker's direction.
TEST_F(WorldScene, PushesRunAlongTheGlobeForEveryMass) {
  auto* camera = node<engine::Camera3D>(kCamera);
  const auto* center = node<engine::Node3D>(kCamera + "/center");
  ASSERT_NE(camera, nullptr);
  // Kept so that the last line can put the shared camera back; the tests on the opening position
  // read the same instance.
  const engine::Transform start = camera->global_transform();
  const double k = 1.2;
  // Directions only, scaled to radius 10 below: one along an axis, one in a plane, one with three
  // negative parts, so the result cannot depend on a single view.
  const engine::Vec3 pieces[] = {{0, 0, 1}, {6, 8, 0}, {-3, -4, -8}};
  for (const engine::Vec3& direction : pieces) {
    const engine::Vec3 piece = 10.0 * glm::normalize(direction);
    camera->set_global_transform(
        engine::Transform(engine::Basis(), 2.2 * piece).looking_at(engine::Vec3(0.0)));
    const engine::Transform view = camera->global_transform();
    // A light island, then the lower and upper limits the mass test sets for continents.
    for (double mass : {0.24, 1.0, 6.0}) {
      for (const char* path : {"main_directions/direction_e", "additional_directions/direction_sw"}) {
        auto* marker = node<engine::Node3D>(kCamera + "/" + path);
        const engine::Vec3 s = marker->position();
        const engine::Vec3 c = center->position();
        // Writing s as c + d, this is 2.2 * (c + (1 + mass) * d). A mass of 6 gives 15.4 * d
        // sideways against 4.4 * d for a mass of 1, while the depth stays at 2.2 times center's. A
        // heavier piece is thus pushed harder in the same direction.
        marker->set_position((1 + k) * (s + mass * (s - c)));
        const engine::Vec3 push = marker->converted_position();
        // Put back once the push has been read; otherwise the next mass would be laid out from an
        // already stretched position.
        marker->set_position(s);
        SCOPED_TRACE(std::string(path) + " mass " + std::to_string(mass));
        // The line of sight runs to the globe's centre, so no part along it means no lift and no
        // pressing down. The tolerance grows with the push because heavier pieces get longer ones.
        EXPECT_NEAR(glm::dot(push, -view.basis.z()), 0.0, 1e-6 * glm::length(push));
        // The marker's first offset, turned into world space by the camera, is the wanted
        // direction; this checks that the layout changed the push's length and not its heading.
        EXPECT_GT(glm::dot(glm::normalize(push), view.basis * glm::normalize(s - c)), 1.0 - 1e-9);
      }
    }
  }
  camera->set_global_transform(start);
}

// The rotator has no offset or turn, so it pivots about the globe's centre. With the marker at (0,
// 10, 0), turning the rotator keeps the marker on the sphere of radius 10.
TEST_F(WorldScene, TheScramblersPivotSamplesTheGlobeFromTheNorthPole) {
  const auto* rotator = node<engine::Node3D>("rotator");
  const auto* marker = node<engine::Node3D>("rotator/rotation_marker");
  ASSERT_NE(rotator, nullptr);
  ASSERT_NE(marker, nullptr);
  EXPECT_EQ(rotator->global_transform(), engine::Transform());
  const engine::Vec3 p = marker->global_position();
  EXPECT_NEAR(p.x, 0.0, 1e-12);
  EXPECT_NEAR(p.y, 10.0, 1e-9);
  EXPECT_NEAR(p.z, 0.0, 1e-12);
}

}  // namespace
}  // namespace drift::tools

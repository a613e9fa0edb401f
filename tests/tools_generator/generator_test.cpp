// The generator on broken scenes built here: a root rigid body of mass 3 and
// a few fragment meshes, saved into a scratch content folder, rewritten, and
// read back from the files the game would read.
#include <fstream>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "engine/assets/scene_file.h"
#include "engine/core/file_io.h"
#include "engine/core/print.h"
#include "engine/notation/notation.h"
#include "engine/scene/collision_shape_3d.h"
#include "engine/scene/mesh_instance_3d.h"
#include "engine/scene/rigid_body_3d.h"
#include "tests/support/file_text.h"
#include "tests/support/loaded_scene.h"
#include "tests/support/written.h"
#include "tests/tools_generator/slab_fixture.h"
#include "tools/generator/broken_scene_generator.h"
#include "tools/generator/run_generator.h"
#include "tools/geo/slab_node.h"

namespace drift::tools {
namespace {

using engine::Vec3;

// A box mesh of the given size with its corner at the origin.
std::shared_ptr<engine::ArrayMesh> box_mesh(const char* name, Vec3 size) {
  engine::MeshSurface surface;
  for (int i = 0; i < 8; ++i) {
    // The three bits of i choose the corner: i = 5 is binary 101, so x and z take the full size
    // and y stays 0.
    surface.positions.emplace_back(
        glm::vec3((i & 1) * size.x, ((i >> 1) & 1) * size.y, ((i >> 2) & 1) * size.z));
  }
  // Twelve triangles, two to a face, share the eight corners. No normals are set.
  surface.indices = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                     2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
  auto mesh = std::make_shared<engine::ArrayMesh>();
  mesh->set_name(name);
  mesh->add_surface(std::move(surface));
  return mesh;
}

// Hulls by mesh name: Sphere001 gives 3, Sphere002 gives 4, others none; each hull is the
// mesh's box corners shifted a little, so shapes can be told apart and traced back.
std::vector<HullPoints> counted_hulls(const engine::ArrayMesh& mesh) {
  // The count hangs on the mesh's name, so a test picks how many shapes a fragment gets by how it
  // names the mesh.
  const int count = mesh.name() == "Sphere001" ? 3 : mesh.name() == "Sphere002" ? 4 : 0;
  std::vector<HullPoints> hulls;
  for (int h = 0; h < count; ++h) {
    HullPoints points;
    for (const glm::vec3& p : mesh.surface(0).positions) {
      // Hull 0 is the box itself, hull 1 is moved 0.01 along x and hull 2 by 0.02.
      points.push_back(Vec3(p) + Vec3(0.01 * h, 0.0, 0.0));
    }
    hulls.push_back(points);
  }
  return hulls;
}

// Gives a test its own content folder under the build directory, named after the test. Tests save
// scenes there with model(), run the generator on the folder and read the results back with load()
// and descriptor().
class Generator : public ::testing::Test {
 protected:
  void SetUp() override {
    content_ = std::filesystem::path(DRIFT_BINARY_DIR) / "tools_generator" /
               ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // Output left by an earlier run would let the checks for written files pass without the
    // generator writing anything, so the folder is emptied before the test rather than after it.
    std::filesystem::remove_all(content_);
  }

  std::filesystem::path scene_file(const std::string& continent, const std::string& version) const {
    return content_ / "continents" / continent / (continent + "_broken_" + version + ".glb");
  }

  // Saves a modelled broken scene: the root of mass 3 and the given meshes, in order.
  void model(const std::string& continent, const std::string& version,
             std::vector<std::unique_ptr<engine::MeshInstance3D>> meshes, double mass = 3.0) {
    engine::RigidBody3D root(continent + "_broken_" + version);
    root.set_mass(mass);
    // The root takes over the meshes in the order given, and the generator's numbering of shapes
    // and pins is checked against that order.
    for (auto& mesh : meshes) {
      root.add_child(std::move(mesh));
    }
    // A failed save ends this helper but not the test that called it, which goes on to its own
    // checks.
    ASSERT_TRUE(engine::testing::written(engine::save_scene_glb(root, scene_file(continent, version))));
  }

  static std::unique_ptr<engine::MeshInstance3D> mesh_node(const char* name, Vec3 size,
                                                           Vec3 position = Vec3(0.0)) {
    auto node = std::make_unique<engine::MeshInstance3D>(name);
    // Node and mesh get the same name: descriptors and paths use the node's, while counted_hulls
    // looks at the mesh's.
    node->set_mesh(box_mesh(name, size));
    node->set_position(position);
    return node;
  }

  // Builds a new tree from the saved file, so a test sees what was written and not what the
  // generator held in memory. Gives null when the scene does not load.
  std::unique_ptr<engine::Node> load(const std::string& continent, const std::string& version) const {
    const auto scene = engine::testing::loaded_scene(scene_file(continent, version));
    return scene ? scene->instantiate() : nullptr;
  }

  // A failed read is reported here and gives an empty dictionary, so the caller still has to check
  // for the keys it needs before using them.
  engine::Dictionary descriptor(const std::string& name) const {
    const auto read = engine::read_notation_file(content_ / "data" / (name + ".res"));
    EXPECT_TRUE(read.ok()) << read.error().message();
    return read.ok() ? read->as_dictionary() : engine::Dictionary();
  }

  std::filesystem::path content_;
};

TEST_F(Generator, NumbersShapesAcrossTheSceneAndPinsUnderEachMesh) {
  std::vector<std::unique_ptr<engine::MeshInstance3D>> meshes;
  meshes.push_back(mesh_node("Sphere001", Vec3(1, 1, 1), Vec3(1, 0, 0)));
  meshes.push_back(mesh_node("Sphere002", Vec3(2, 1, 1), Vec3(0, 2, 0)));
  meshes.push_back(mesh_node("Sphere003", Vec3(1, 1, 1), Vec3(0, 0, 3)));
  model("testland", "1", std::move(meshes));

  BrokenSceneGenerator generator(content_, counted_hulls);
  ASSERT_TRUE(generator.update("testland", "1"));
  const std::unique_ptr<engine::Node> root = load("testland", "1");
  ASSERT_NE(root, nullptr);

  // Meshes first, then the shapes in order, all direct children of the root.
  std::vector<std::string> names;
  // The children are compared as one ordered list, so a shape placed between the meshes, or left
  // under one of them, fails as surely as a missing one.
  for (const engine::Node* child : root->children()) {
    names.push_back(child->name());
  }
  EXPECT_EQ(names, (std::vector<std::string>{"Sphere001", "Sphere002", "Sphere003", "CollisionShape1",
                                             "CollisionShape2", "CollisionShape3", "CollisionShape4",
                                             "CollisionShape5", "CollisionShape6", "CollisionShape7"}));
  // Each shape sits at its mesh's position: 1–3 at Sphere001's, 4–7 at Sphere002's.
  for (int n = 1; n <= 7; ++n) {
    const auto* shape = root->get_node_as<engine::CollisionShape3D>("CollisionShape" + std::to_string(n));
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->position(), n <= 3 ? Vec3(1, 0, 0) : Vec3(0, 2, 0)) << n;
    EXPECT_EQ(shape->points().size(), 8u);
  }

  // The third mesh has no shape: an empty range just past the last one.
  const engine::Dictionary d = descriptor("testland_broken_1");
  // This has to be an ASSERT, because range() below dereferences what find() returns.
  ASSERT_EQ(d.keys(), (std::vector<std::string>{"Sphere001", "Sphere002", "Sphere003"}));
  const auto range = [&](const char* mesh) {
    const engine::Value& record = *d.find(mesh);
    return std::make_pair(record.get("shape_from").as_int(-1), record.get("shape_to").as_int(-1));
  };
  EXPECT_EQ(range("Sphere001"), std::make_pair(std::int64_t{1}, std::int64_t{3}));
  EXPECT_EQ(range("Sphere002"), std::make_pair(std::int64_t{4}, std::int64_t{7}));
  // Both ends of a range count, so its length is shape_to - shape_from + 1: here 7 - 8 + 1 = 0.
  // The start is still the next free number, 8.
  EXPECT_EQ(range("Sphere003"), std::make_pair(std::int64_t{8}, std::int64_t{7}));

  // Two pins under every mesh, shapeless or not, numbered across the scene.
  const std::vector<std::pair<const char*, std::vector<std::string>>> pins = {
      {"Sphere001", {"pin1", "pin2"}}, {"Sphere002", {"pin3", "pin4"}}, {"Sphere003", {"pin5", "pin6"}}};
  // Pin numbers run on from mesh to mesh, so the nth mesh holds pins 2n - 1 and 2n: the third has
  // pin5 and pin6. These lists also show that the pins are the meshes' sole children.
  for (const auto& [mesh, expected] : pins) {
    std::vector<std::string> found;
    for (const engine::Node* pin : root->get_node(mesh)->children()) {
      found.push_back(pin->name());
    }
    EXPECT_EQ(found, expected) << mesh;
  }
}

TEST_F(Generator, SharesTheMassBySizeAndPrintsTheSizes) {
  std::vector<std::unique_ptr<engine::MeshInstance3D>> meshes;
  // 43 and 82 of 125: 34.4 % and 65.6 %.
  meshes.push_back(mesh_node("Sphere001", Vec3(43, 1, 1)));
  // The size here is the box's volume, 41 × 2 × 1 = 82 against 43 × 1 × 1 = 43. It is not a tally
  // of vertices, whatever the printed label says, since both boxes have eight.
  meshes.push_back(mesh_node("Sphere002", Vec3(41, 2, 1)));
  model("testland", "2", std::move(meshes));

  BrokenSceneGenerator generator(content_, counted_hulls);
  engine::PrintCapture capture;
  ASSERT_TRUE(generator.update("testland", "2"));
  // The whole output is compared, in order. The notice about the template comes first because this
  // scratch folder holds no africa scene.
  EXPECT_EQ(
      capture.lines(),
      (std::vector<std::string>{
          "[tools] No pin template at continents/africa/africa_broken_1/Sphere002/pin1 yet; "
          "pins are plain nodes named pin1",
          "Old shapes deleted", "total_vertices_count: 125", "vertices_count: 43", "vertices_count: 82"}));

  const engine::Dictionary d = descriptor("testland_broken_2");
  const engine::Value& first = *d.find("Sphere001");
  // Keys in the order the game's file has them, each of its own kind.
  EXPECT_EQ(first.as_dictionary().keys(),
            (std::vector<std::string>{"mass", "shape_from", "shape_to", "population_factor"}));
  // The kinds matter as well as the values: the mass is written as a real and the shape numbers as
  // integers.
  EXPECT_TRUE(first.get("mass").is_real());
  EXPECT_TRUE(first.get("shape_from").is_int());
  EXPECT_EQ(first.get("population_factor"), engine::Value(0));
  // The share is rounded before it is multiplied by the root's mass of 3: 43 / 125 = 0.344 becomes
  // 0.34, a mass of 1.02, and 82 / 125 = 0.656 becomes 0.66, a mass of 1.98.
  EXPECT_DOUBLE_EQ(first.get("mass").as_real(), 3.0 * 0.34);
  EXPECT_DOUBLE_EQ(d.find("Sphere002")->get("mass").as_real(), 3.0 * 0.66);
}

TEST(MeshDescriptor, HoldsItsFourKeysInOrder) {
  const engine::Dictionary record = create_mesh_descriptor(1.5, 4, 6);
  // The exact text pins down the key order, the indent and the closing newline together.
  EXPECT_EQ(engine::to_notation(engine::Value(record)),
            "{\n  \"mass\": 1.5,\n  \"shape_from\": 4,\n  \"shape_to\": 6,\n  \"population_factor\": 0\n}\n");
}

TEST(SizeShare, RoundsToTheNearestHundredth) {
  // The first two cases lie on either side of the halfway point. Rounded shares need not add up to
  // one, as three thirds give 0.99. A total of zero must give 0, not a division by zero.
  const std::vector<std::tuple<double, double, double>> cases = {{34.4, 100.0, 0.34}, {34.6, 100.0, 0.35},
                                                                 {1.0, 3.0, 0.33},    {2.0, 3.0, 0.67},
                                                                 {5.0, 5.0, 1.0},     {1.0, 0.0, 0.0}};
  for (const auto& [size, total, share] : cases) {
    EXPECT_DOUBLE_EQ(size_share(size, total), share) << size << " of " << total;
  }
}

TEST_F(Generator, BakesTheMeshTurnIntoTheHullAndDropsOldShapes) {
  {
    engine::RigidBody3D root("testland_broken_3");
    auto* mesh = root.make_child<engine::MeshInstance3D>("Sphere001");
    mesh->set_mesh(box_mesh("Sphere001", Vec3(2, 1, 0.5)));
    // Turn, scale and offset are all away from their defaults, so leaving any of them out of the
    // shape would move its points and show up in the comparison at the end.
    mesh->set_transform(engine::Transform(
        engine::Basis::from_axis_angle(Vec3(0.2, 1.0, -0.4), 1.1).scaled_local(Vec3(1.5, 1.5, 1.5)),
        Vec3(3, -1, 2)));
    // The one mesh here yields three shapes, numbered 1 to 3, so a CollisionShape9 found
    // afterwards can only be this old one.
    auto* old = root.make_child<engine::CollisionShape3D>("CollisionShape9");
    old->set_points({Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(0, 1, 0), Vec3(0, 0, 1)});
    ASSERT_TRUE(engine::testing::written(engine::save_scene_glb(root, scene_file("testland", "3"))));
  }
  BrokenSceneGenerator generator(content_, counted_hulls);
  ASSERT_TRUE(generator.update("testland", "3"));
  const std::unique_ptr<engine::Node> root = load("testland", "3");
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->get_node_or_null("CollisionShape9"), nullptr);
  const auto* mesh = root->get_node_as<engine::MeshInstance3D>("Sphere001");
  const auto* shape = root->get_node_as<engine::CollisionShape3D>("CollisionShape1");
  ASSERT_NE(mesh, nullptr);
  ASSERT_NE(shape, nullptr);
  // The shape keeps no turn or scale of its own; both must already be in its points.
  EXPECT_TRUE(shape->transform().basis.is_equal_approx(engine::Basis(), 1e-12));
  // The expected hulls are worked out again from the reloaded mesh. CollisionShape1 belongs to
  // hull 0, and its points must have kept their order for the pairwise check.
  const std::vector<HullPoints> hulls = counted_hulls(*mesh->mesh());
  ASSERT_EQ(shape->points().size(), hulls[0].size());
  for (std::size_t i = 0; i < hulls[0].size(); ++i) {
    // Saved points are floats.
    EXPECT_LT(glm::length(shape->to_global(shape->points()[i]) - mesh->to_global(hulls[0][i])), 1e-5) << i;
  }
}

TEST_F(Generator, PutsThePinsFarApartInTheMesh) {
  // A real slab, 12° by 4° of land.
  std::vector<std::unique_ptr<engine::MeshInstance3D>> meshes;
  // A slab on the globe is needed here because this test passes no hull function of its own and
  // uses the generator's default decomposition.
  meshes.push_back(make_slab_node(box_slab("Sphere001", 10.0, 0.0, 22.0, 4.0)));
  model("testland", "4", std::move(meshes));
  ASSERT_TRUE(BrokenSceneGenerator(content_).update("testland", "4"));
  const std::unique_ptr<engine::Node> root = load("testland", "4");
  ASSERT_NE(root, nullptr);
  const auto* mesh = root->get_node_as<engine::MeshInstance3D>("Sphere001");
  const auto* pin1 = mesh->get_node_as<engine::Node3D>("pin1");
  const auto* pin2 = mesh->get_node_as<engine::Node3D>("pin2");
  ASSERT_NE(pin1, nullptr);
  ASSERT_NE(pin2, nullptr);
  // Nearly the mesh's whole diagonal apart, so a turn moves them as far as it can.
  const double apart = glm::length(pin1->position() - pin2->position());
  // Pin positions are relative to the mesh, their parent, so they can be measured directly against
  // the size of the mesh's own bounding box.
  EXPECT_GT(apart, 0.9 * glm::length(Vec3(mesh->mesh()->aabb().size())));
  // The slab's own decomposition gave it shapes.
  EXPECT_NE(root->get_node_or_null("CollisionShape1"), nullptr);
}

TEST_F(Generator, CopiesThePinTemplateOfAfricaOne) {
  {
    // This scene has to be on disk before the generator runs on testland, since the template is
    // looked up there at Sphere002/pin1. The marker mesh and the scale of 2 are what the copies
    // are recognised by.
    engine::RigidBody3D africa("africa_broken_1");
    auto* sphere = africa.make_child<engine::MeshInstance3D>("Sphere002");
    sphere->set_mesh(box_mesh("Sphere002", Vec3(1, 1, 1)));
    auto* pin = sphere->make_child<engine::MeshInstance3D>("pin1");
    pin->set_mesh(box_mesh("pin_marker", Vec3(0.05, 0.05, 0.05)));
    pin->set_scale(Vec3(2, 2, 2));
    ASSERT_TRUE(engine::testing::written(engine::save_scene_glb(africa, scene_file("africa", "1"))));
  }
  std::vector<std::unique_ptr<engine::MeshInstance3D>> meshes;
  meshes.push_back(mesh_node("Sphere001", Vec3(1, 1, 1)));
  model("testland", "5", std::move(meshes));
  engine::PrintCapture capture;
  ASSERT_TRUE(BrokenSceneGenerator(content_, counted_hulls).update("testland", "5"));
  // Without a template the notice about it would be the first line, as in
  // SharesTheMassBySizeAndPrintsTheSizes.
  EXPECT_EQ(capture.lines().front(), "Old shapes deleted");
  const std::unique_ptr<engine::Node> root = load("testland", "5");
  // Looking at pin2 shows that the second pin is a copy too, under its own name and not the
  // template's.
  const auto* pin = root->get_node_as<engine::MeshInstance3D>("Sphere001/pin2");
  ASSERT_NE(pin, nullptr);
  ASSERT_NE(pin->mesh(), nullptr);
  EXPECT_EQ(pin->mesh()->name(), "pin_marker");
  EXPECT_NEAR(pin->scale().x, 2.0, 1e-6);
}

TEST_F(Generator, RepeatsItsBytesAndRewritesItsOwnOutputTheSame) {
  const auto make_input = [&] {
    std::vector<std::unique_ptr<engine::MeshInstance3D>> meshes;
    meshes.push_back(make_slab_node(box_slab("Sphere001", 0.0, 0.0, 6.0, 5.0)));
    // The two slabs meet along lon 6, like neighbouring fragments of a continent.
    meshes.push_back(make_slab_node(box_slab("Sphere002", 6.0, 0.0, 9.0, 5.0)));
    model("testland", "6", std::move(meshes));
  };
  const std::filesystem::path res = content_ / "data" / "testland_broken_6.res";
  make_input();
  ASSERT_TRUE(BrokenSceneGenerator(content_).update("testland", "6"));
  const std::string scene_once = engine::testing::file_text(scene_file("testland", "6"));
  const std::string res_once = engine::testing::file_text(res);
  // The first run rewrote the scene in place, so the input is modelled afresh to give the second
  // run the same start.
  make_input();
  ASSERT_TRUE(BrokenSceneGenerator(content_).update("testland", "6"));
  // The scene is binary, so the comparison sits inside EXPECT_TRUE, which keeps a failure from
  // printing both files; the descriptor is text and can be shown.
  EXPECT_TRUE(engine::testing::file_text(scene_file("testland", "6")) == scene_once);
  EXPECT_EQ(engine::testing::file_text(res), res_once);
  // Run on its own output, the old shapes and pins are replaced by the same ones.
  ASSERT_TRUE(BrokenSceneGenerator(content_).update("testland", "6"));
  EXPECT_TRUE(engine::testing::file_text(scene_file("testland", "6")) == scene_once);
}

TEST_F(Generator, RefusesAMissingSceneOrOneWhoseRootIsNoBody) {
  engine::PrintCapture capture;
  EXPECT_FALSE(BrokenSceneGenerator(content_, counted_hulls).update("nowhere", "1"));
  EXPECT_FALSE(capture.lines().empty());
  // A refused scene must not leave a descriptor behind.
  EXPECT_FALSE(std::filesystem::exists(content_ / "data" / "nowhere_broken_1.res"));

  // A plain Node3D saves and loads well enough but has no mass to share out among fragments.
  engine::Node3D root("testland_broken_7");
  ASSERT_TRUE(engine::testing::written(engine::save_scene_glb(root, scene_file("testland", "7"))));
  // Drops the lines of the first refusal, so the check below sees the second one alone.
  capture.clear();
  EXPECT_FALSE(BrokenSceneGenerator(content_, counted_hulls).update("testland", "7"));
  EXPECT_TRUE(capture.contains("[tools] error: " + scene_file("testland", "7").string() +
                               ": the root is no rigid body"));
}

TEST_F(Generator, RunsEveryBrokenSceneAfricaOneFirstAndTheStars) {
  const auto one_mesh = [&](const std::string& c, const std::string& v, const char* mesh) {
    std::vector<std::unique_ptr<engine::MeshInstance3D>> meshes;
    meshes.push_back(make_slab_node(box_slab(mesh, 0.0, 0.0, 3.0, 3.0)));
    model(c, v, std::move(meshes));
  };
  // The scenes are modelled out of order, so the order expected below has to come from
  // find_broken_scenes.
  one_mesh("asia", "10", "Sphere001");
  one_mesh("asia", "2", "Sphere001");
  one_mesh("africa", "2", "Sphere001");
  {
    std::vector<std::unique_ptr<engine::MeshInstance3D>> meshes;
    meshes.push_back(make_slab_node(box_slab("Sphere001", 0.0, 3.0, 3.0, 6.0)));
    // Africa's version 1 needs a Sphere002, because the template for the later scenes is looked
    // for under it.
    meshes.push_back(make_slab_node(box_slab("Sphere002", 0.0, 0.0, 3.0, 3.0)));
    model("africa", "1", std::move(meshes));
  }
  std::filesystem::create_directories(content_ / "continents" / "asia");
  // The version in this name is no number, so the file must be passed over; trying to load it
  // would fail the run.
  std::ofstream(content_ / "continents" / "asia" / "asia_broken_x.glb") << "not a scene";

  const std::vector<BrokenSceneName> found = find_broken_scenes(content_);
  std::vector<std::string> order;
  for (const BrokenSceneName& s : found) {
    order.push_back(s.continent + " " + s.version);
  }
  // Versions sort as numbers: as text, 10 would come before 2.
  EXPECT_EQ(order, (std::vector<std::string>{"africa 1", "africa 2", "asia 2", "asia 10"}));

  engine::PrintCapture capture;
  EXPECT_TRUE(run_generator(content_));
  // Only africa 1 itself ran before a template existed; then its Sphere002 held pin3 and pin4,
  // and they served.
  int without_template = 0;
  for (const std::string& line : capture.lines()) {
    // rfind from position 0 can match at the start of the line alone, so this counts lines with
    // that prefix.
    without_template += line.rfind("[tools] No pin template", 0) == 0 ? 1 : 0;
  }
  EXPECT_EQ(without_template, 1);
  // Each of the four modelled scenes must have its descriptor, so a run that stopped after africa
  // would fail here.
  for (const char* name : {"africa_broken_1", "africa_broken_2", "asia_broken_2", "asia_broken_10"}) {
    EXPECT_TRUE(std::filesystem::exists(content_ / "data" / (std::string(name) + ".res"))) << name;
  }
  EXPECT_TRUE(std::filesystem::exists(content_ / "universe" / "stars.glb"));
}

}  // namespace
}  // namespace drift::tools

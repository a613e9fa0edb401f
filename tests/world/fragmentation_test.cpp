// Continents into fragments on the shipped content: preparing and splitting a
// broken version, the shape ranges, the explosions per platform and their
// pool, the collision break, the fragments' ghost markers, and what a bad
// broken version does.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/assets/packaged_path.h"
#include "engine/core/file_io.h"
#include "engine/scene/camera_3d.h"
#include "engine/scene/collision_shape_3d.h"
#include "engine/scene/gpu_particles_3d.h"
#include "engine/scene/mesh_instance_3d.h"
#include "engine/scene/physics_material.h"
#include "tests/support/near.h"
#include "tests/support/temp_dir.h"
#include "tests/support/world_fixture.h"
#include "universe/ghost_mesh.h"
#include "universe/marker.h"
#include "universe/names.h"

namespace drift {
namespace {

// Both helpers read what the world leaves behind, its console lines and its child list, so a test
// can count events and check the order in which nodes entered.
class FragmentationTest : public testing::WorldFixture {
 protected:
  // Matches the start of a line only, so a shorter prefix takes in more: "creating breaking" also
  // counts "creating breaking event...". It counts everything since the console was last cleared,
  // so a test that repeats a step has to clear it or expect the sum.
  int count_lines(std::string_view prefix) const {
    return static_cast<int>(
        std::count_if(console_.lines().begin(), console_.lines().end(),
                      [&](const std::string& line) { return line.rfind(prefix, 0) == 0; }));
  }
  // The world's children whose names contain part, in child order.
  std::vector<std::string> children_with(const Universe& world, std::string_view part) const {
    std::vector<std::string> names;
    for (engine::Node* child : world.children()) {
      // The part may stand anywhere in the name, so "africa_fragment_" would also find a ghost
      // marker such as africa_fragment_Sphere001_marker if one were in the world.
      if (contains(child->name(), part))
        names.push_back(child->name());
    }
    return names;
  }
};

// Prepares a version, breaks the continent and compares the result with the descriptor. With
// puzzle_mode set, all the fragments are in the world when breakContinent returns; no tick is run
// here, while a free mode break lets them in one a tick.
TEST_F(FragmentationTest, APuzzleBreakOfSevenEntriesPutsSevenFragmentsInTheWorldLastEntryFirst) {
  Universe* world = loaded_world();
  ASSERT_NE(world, nullptr);
  auto asset = testing::shared_scene("continents/africa/africa_broken_2");
  ASSERT_TRUE(asset.ok());
  world->puzzle_mode = true;
  world->prepareBrokenContinent("africa", 2);
  EXPECT_EQ(count_lines("Broken found in preloaded: africa_2"), 1);
  EXPECT_EQ(count_lines("Broken with descriptor for africa, version 2 prepared in "), 1);

  engine::RigidBody3D* broken = world->broken_continents["africa"];
  ASSERT_NE(broken, nullptr);
  EXPECT_EQ(broken->parent(), world);
  EXPECT_EQ(broken->mode(), engine::RigidBody3D::Mode::Static);
  EXPECT_TRUE(engine::near(broken->position(), engine::Vec3(0.0)));
  // The expected size is half the packed scene's own root scale, read from the asset so that the
  // test follows the content.
  EXPECT_TRUE(engine::near(broken->scale(), (*asset)->find(".")->transform.basis.get_scale() * 0.5, 1e-9));
  EXPECT_FALSE(broken->get_node_as<engine::Node3D>("Sphere003/pin5")->visible());
  // The scene's placeholders are named without an underscore and the emitters that replace them
  // with one, so the old name must be gone and the new one present.
  EXPECT_EQ(broken->get_node_or_null("explosion3"), nullptr);
  EXPECT_NE(broken->get_node_as<engine::GPUParticles3D>("explosion_7"), nullptr);
  // A copy, not a reference: the checks after the break compare with the entries as they were
  // prepared, whatever the break does to the map.
  const BrokenDescriptor descriptor = world->broken_descriptors["africa"];
  ASSERT_EQ(descriptor.fragments.size(), 7u);

  // Has to be read before the break, which removes the whole continent; the broken scene must then
  // have taken over this very place.
  const engine::Transform whole = world->piece("africa")->global_transform();
  world->breakContinent("africa");
  EXPECT_EQ(world->get_node_or_null("africa"), nullptr);
  // The pointer is still read after this, so the break must take the scene out of the world
  // without destroying it.
  EXPECT_EQ(broken->parent(), nullptr) << "a puzzle break takes the broken scene out of the world";
  EXPECT_TRUE(engine::near(broken->global_transform(), whole, 1e-5));
  // This queue feeds the fragments of a free mode break into the world tick by tick; a puzzle
  // break must leave nothing waiting in it.
  EXPECT_TRUE(world->fragmentsForReplacement.empty());
  EXPECT_EQ(world->broken_completed, std::vector<std::string>{"africa"});
  EXPECT_EQ(world->placed_continent_meshes["africa"].size(), 7u);
  for (const auto& [mesh, placed] : world->placed_continent_meshes["africa"])
    EXPECT_FALSE(placed) << mesh;

  std::vector<std::string> keys;
  for (const FragmentRecord& record : descriptor.fragments)
    keys.push_back(record.mesh);
  // Entries are taken from the back: a descriptor listing A, B, C gives the children C, B, A. Code
  // that relies on child order sees the fragments in that reversed order.
  std::vector<std::string> expected;
  for (auto it = keys.rbegin(); it != keys.rend(); ++it)
    expected.push_back("africa_fragment_" + *it);
  EXPECT_EQ(children_with(*world, "africa_fragment_"), expected);
  for (const FragmentRecord& record : descriptor.fragments) {
    const std::string& mesh = record.mesh;
    Continent* fragment = world->piece("africa_fragment_" + mesh);
    ASSERT_NE(fragment, nullptr) << mesh;
    EXPECT_NE(fragment->get_node_or_null(mesh), nullptr) << mesh;
    // The range includes both ends, hence the + 1: from 4 to 6 is three shapes.
    EXPECT_EQ(fragment->collision_shapes().size(),
              static_cast<std::size_t>(record.shape_to - record.shape_from + 1));
    EXPECT_DOUBLE_EQ(fragment->mass(), record.mass);
    EXPECT_EQ(fragment->physics_material_override(), world->continent_material);
    EXPECT_EQ(fragment->mode(), engine::RigidBody3D::Mode::Rigid);
    EXPECT_TRUE(fragment->is_set_as_top_level());
  }
  // The fragments' surface is the one the world scene gives whole continents.
  auto scene = testing::shared_scene("universe/universe");
  ASSERT_TRUE(scene.ok());
  EXPECT_DOUBLE_EQ(world->continent_material->friction(),
                   (*scene)->find("africa")->body.friction.value_or(1.0));
}

// Calls replaceSubmesh on a small scene built by hand, with a world that has loaded nothing, so
// that each name and number in the expectations can be seen here.
TEST_F(FragmentationTest, AFragmentTakesExactlyItsShapeRange) {
  Universe world;
  engine::RigidBody3D scene("test_broken_1");
  // The turn makes the mesh's global origin differ from its local (1, 2, 3), so a fragment placed
  // by the local position would fail the check below.
  scene.set_rotation(engine::Vec3(0.1, 0.4, -0.2));
  auto* mesh = scene.make_child<engine::MeshInstance3D>("Sphere001");
  mesh->set_position(engine::Vec3(1, 2, 3));
  mesh->make_child<engine::Node3D>("pin1");
  // The names surround the range 4 to 6: 3 and 7 are its nearest neighbours, 50 starts with a
  // digit inside it and must be read as a whole number, and the last two are shape nodes whose
  // names are not those of collision shapes.
  for (const char* name :
       {"CollisionShape1", "CollisionShape3", "CollisionShape4", "CollisionShape5", "CollisionShape6",
        "CollisionShape7", "CollisionShape50", "explosion_1", "Sphere002"}) {
    auto* shape = scene.make_child<engine::CollisionShape3D>(name);
    shape->set_position(engine::Vec3(1, 2, 3));
  }
  // Read before the split, because the mesh then moves into the fragment and its own position is
  // set to zero.
  const engine::Transform mesh_global = mesh->global_transform();

  std::unique_ptr<Continent> fragment =
      world.replaceSubmesh(scene, "test_fragment_Sphere001", "Sphere001", 4, 6, 1.5);
  ASSERT_NE(fragment, nullptr);
  std::vector<std::string> taken;
  for (engine::Node* child : fragment->children())
    taken.push_back(child->name());
  // The mesh comes first and its shapes follow in rising order; the list below shows that the rest
  // keep their order in the scene.
  EXPECT_EQ(taken,
            (std::vector<std::string>{"Sphere001", "CollisionShape4", "CollisionShape5", "CollisionShape6"}));
  std::vector<std::string> left;
  for (engine::Node* child : scene.children())
    left.push_back(child->name());
  EXPECT_EQ(left, (std::vector<std::string>{"CollisionShape1", "CollisionShape3", "CollisionShape7",
                                            "CollisionShape50", "explosion_1", "Sphere002"}));
  // The mesh moves with its whole subtree, so the pin is still found under it.
  EXPECT_NE(fragment->get_node_or_null("Sphere001/pin1"), nullptr);
  // The fragment itself now stands at the mesh's place, so an offset left on a child would be
  // applied a second time. The cast holds because the children are the mesh and shapes checked
  // above.
  for (engine::Node* child : fragment->children())
    EXPECT_TRUE(engine::near(static_cast<engine::Node3D*>(child)->position(), engine::Vec3(0.0)))
        << child->name();
  EXPECT_EQ(fragment->name(), "test_fragment_Sphere001");
  EXPECT_DOUBLE_EQ(fragment->mass(), 1.5);
  EXPECT_TRUE(engine::near(fragment->position(), mesh_global.origin));
  EXPECT_TRUE(engine::near(fragment->rotation(), scene.rotation(), 1e-9));
  EXPECT_EQ(fragment->physics_material_override(), world.continent_material);
}

// What is expected of one platform. The two flags are separate because Android takes the phone
// settings but keeps the colours as packed, while iOS takes the settings and corrects the colours.
struct PlatformCase {
  const char* platform;
  double scale;
  bool phone_settings;
  bool colours_corrected;
};

class ExplosionPlatformTest : public testing::WorldFixture,
                              public ::testing::WithParamInterface<PlatformCase> {};

TEST_P(ExplosionPlatformTest, BrokenSceneExplosionsAndGradientsFollowThePlatform) {
  const PlatformCase c = GetParam();
  Universe* world = loaded_world(c.platform);
  ASSERT_NE(world, nullptr);
  auto scene = testing::shared_scene("explosion/Explosions");
  ASSERT_TRUE(scene.ok());
  // The packed emitter is the source of the expected values, so the desktop case follows a change
  // of the content without an edit here.
  const engine::PackedParticles& packed = (*scene)->find("Explosion1")->particles;
  ASSERT_TRUE(packed.process.has_value());

  ASSERT_NE(world->explosion_original, nullptr);
  EXPECT_EQ(world->explosion_original->name(), "explosion_original");
  EXPECT_TRUE(world->explosion_original->one_shot());
  // It stays out of the tree: it holds the prepared settings and is not itself played in the
  // world.
  EXPECT_EQ(world->explosion_original->parent(), nullptr);
  for (const char* name : {"Smoke_color_ramp", "blend_help", "emission_falloff", "emission_color_ramp"}) {
    ASSERT_TRUE(packed.process->has_gradient(name)) << name;
    std::vector<engine::LinearColor> expected = packed.process->gradient(name).colors();
    // The expectation uses the same function as the world, so this only shows where the correction
    // is applied; CorrectColors below checks its numbers.
    if (c.colours_corrected)
      expected = Universe::correctColors(expected);
    EXPECT_EQ(world->explosion_original->process_material()->gradient(name).colors(), expected) << name;
    // One member taken from the pool shows that the gradients reached the pool as well as the
    // original.
    EXPECT_EQ(world->explosion_pool[3]->process_material()->gradient(name).colors(), expected) << name;
  }

  world->prepareBrokenContinent("australia", 2);
  engine::RigidBody3D* broken = world->broken_continents["australia"];
  ASSERT_NE(broken, nullptr);
  auto placeholder = (*testing::shared_scene("continents/australia/australia_broken_2"))->find("explosion1");
  ASSERT_NE(placeholder, nullptr);
  auto* emitter = broken->get_node_as<engine::GPUParticles3D>("explosion_1");
  ASSERT_NE(emitter, nullptr);
  // The size depends on the platform, 2 on a desktop and 3 on a phone, while the position is the
  // placeholder's own on each.
  EXPECT_TRUE(engine::near(emitter->scale(), engine::Vec3(c.scale), 1e-9));
  EXPECT_TRUE(engine::near(emitter->position(), placeholder->transform.origin));
  EXPECT_FALSE(emitter->emitting()) << "it plays only when a free-mode break restarts it";
  // A phone replaces the packed values with fixed ones, so they are written out here; a desktop
  // must keep what the scene packs.
  if (c.phone_settings) {
    EXPECT_EQ(emitter->amount(), 5);
    EXPECT_DOUBLE_EQ(emitter->lifetime(), 1.0);
    EXPECT_DOUBLE_EQ(emitter->speed_scale(), 0.5);
    EXPECT_DOUBLE_EQ(emitter->explosiveness(), 1.0);
    EXPECT_DOUBLE_EQ(emitter->randomness(), 0.2);
    EXPECT_EQ(emitter->fixed_fps(), 25);
    EXPECT_FALSE(emitter->fractional_delta());
  } else {
    EXPECT_EQ(emitter->amount(), packed.amount.value());
    EXPECT_DOUBLE_EQ(emitter->lifetime(), packed.lifetime.value());
    EXPECT_DOUBLE_EQ(emitter->speed_scale(), packed.speed_scale.value());
    EXPECT_DOUBLE_EQ(emitter->explosiveness(), packed.explosiveness.value());
    EXPECT_EQ(emitter->fixed_fps(), packed.fixed_fps.value());
  }
}

INSTANTIATE_TEST_SUITE_P(Platforms, ExplosionPlatformTest,
                         ::testing::Values(PlatformCase{"", 2.0, false, false},
                                           PlatformCase{"Android", 3.0, true, false},
                                           PlatformCase{"iOS", 3.0, true, true}),
                         [](const auto& info) {
                           // GoogleTest needs a suffix that is not empty and is unique in the
                           // suite, so the case without a platform name is called Desktop.
                           return std::string(*info.param.platform ? info.param.platform : "Desktop");
                         });

// Each colour channel c becomes c to the power 2.2: 0.5 gives 0.2176 and 0.25 gives about 0.0474,
// while 0 and 1 stay as they are. Alpha is not raised but set to 1, even from 0.
TEST(CorrectColors, RaisesEachComponentToTwoPointTwoAndMakesItOpaque) {
  const std::vector<engine::LinearColor> corrected = Universe::correctColors(
      {engine::LinearColor(0.5f, 0.5f, 0.5f, 0.3f), engine::LinearColor(1, 0, 0.25f, 0)});
  ASSERT_EQ(corrected.size(), 2u);
  EXPECT_NEAR(corrected[0].r, 0.2176, 1e-4);
  EXPECT_NEAR(corrected[0].g, 0.2176, 1e-4);
  EXPECT_NEAR(corrected[0].b, 0.2176, 1e-4);
  EXPECT_EQ(corrected[0].a, 1.0f);
  EXPECT_FLOAT_EQ(corrected[1].r, 1.0f);
  EXPECT_FLOAT_EQ(corrected[1].g, 0.0f);
  EXPECT_NEAR(corrected[1].b, std::pow(0.25, 2.2), 1e-6);
  EXPECT_EQ(corrected[1].a, 1.0f);
}

TEST_F(FragmentationTest, ThePoolRunsRoundAndItsEmittersEnterTheWorldOnce) {
  Universe* world = loaded_world();
  ASSERT_NE(world, nullptr);
  ASSERT_EQ(world->explosion_pool.size(), 15u);
  for (int i = 0; i < 15; ++i)
    EXPECT_EQ(world->explosion_pool[static_cast<std::size_t>(i)]->name(), "explosion_" + std::to_string(i));
  // The end of the preload played the first one at the centre.
  EXPECT_EQ(world->explosion_pool[0]->parent(), world);
  EXPECT_EQ(world->explosion_pool[1]->parent(), nullptr);

  std::vector<engine::GPUParticles3D*> fetched;
  // The preload used emitter 0, so these sixteen fetches return 1 to 14, then 0, then 1 again.
  // That is why the last equals the first and both are pool entry 1.
  for (int i = 0; i < 16; ++i)
    fetched.push_back(world->fetch_explosion_from_pool());
  EXPECT_EQ(fetched[15], fetched[0]);
  EXPECT_EQ(fetched[0], world->explosion_pool[1]);
  // Sorting brings equal pointers together, so no equal neighbours means no duplicates. The last
  // element, the known repeat, is left out of both calls, and the end of that shorter range is the
  // "none found" result. The sort destroys the fetch order, so the checks by index have to come
  // first.
  std::sort(fetched.begin(), fetched.end() - 1);
  EXPECT_EQ(std::adjacent_find(fetched.begin(), fetched.end() - 1), fetched.end() - 1)
      << "15 different emitters";

  // The seventeenth fetch, so entry 2. Its name suits the count below, which matches parts of
  // names: explosion_1 would also match explosion_10.
  engine::GPUParticles3D* next = world->fetch_explosion_from_pool();
  world->play_pool_explosion(*next);
  EXPECT_EQ(next->parent(), world);
  EXPECT_TRUE(next->emitting());
  world->play_pool_explosion(*next);
  EXPECT_EQ(children_with(*world, next->name()).size(), 1u) << "a second play restarts it in place";
}

// Follows one break from the hit to the last fragment: a force on the threshold, one just above
// it, further hits while the event is pending, then the countdown tick by tick.
TEST_F(FragmentationTest, AHitAboveTwoBreaksTheHitContinent25TicksLaterAndASecondHitChangesNothing) {
  Universe* world = loaded_world();
  ASSERT_NE(world, nullptr);
  Continent* hitter = world->piece("africa");
  ASSERT_NE(hitter, nullptr);
  // Only the selected continent can break another, so the hitter has to be the selection.
  world->selectedContinent = "africa";
  hitter->set_mass(2.0);

  // The measure adds the momentum's components' sizes: exactly 2 here (its length is 1.22).
  hitter->set_linear_velocity(engine::Vec3(0.5, -0.25, 0.25));
  world->collision(hitter, "euroasia");
  // The threshold itself is not enough. The finished flag is true while no event is pending, so it
  // also holds before the first one.
  EXPECT_TRUE(world->breaking_event.finished);
  EXPECT_EQ(count_lines("beaking force... 2"), 1);
  EXPECT_EQ(count_lines("creating breaking event..."), 0);

  // With mass 2 the sizes add up to 1.01 + 0.5 + 0.5 = 2.01, just over the limit. This hit goes
  // through the contact handler, which shows that the handler leads to the same check.
  hitter->set_linear_velocity(engine::Vec3(0.505, -0.25, 0.25));
  world->_on_euroasia_body_shape_entered(hitter->body_id(), hitter, 0, 0);
  EXPECT_EQ(count_lines("creating breaking event..."), 1);
  EXPECT_FALSE(world->breaking_event.finished);
  EXPECT_EQ(world->breaking_event.name, "euroasia");
  EXPECT_EQ(world->breaking_event.timeout, 25);
  engine::Camera3D* camera = world->camera_int();
  ASSERT_NE(camera, nullptr);
  ASSERT_NE(camera->interpolation_target(), nullptr);
  EXPECT_EQ(camera->interpolation_target()->name(), "euroasia_broken_target");
  EXPECT_TRUE(camera->is_current());
  EXPECT_TRUE(camera->is_interpolation_enabled());
  // The camera's target lies on the line from the world's centre through the continent, at its
  // position times camera_factor.
  const engine::Vec3 toward = world->piece("euroasia")->position() * global()->camera_factor;
  EXPECT_TRUE(engine::near(camera->interpolation_target()->position(), toward, 1e-9));
  ASSERT_TRUE(world->broken_continents.contains("euroasia")) << "the hit prepares a broken version";

  // A force of 30 on another continent. Both calls are tried, because either could overwrite the
  // pending event's name or start its countdown again.
  hitter->set_linear_velocity(engine::Vec3(5, 5, 5));
  world->collision(hitter, "north_america");
  world->breaking_collision(hitter, "north_america");
  EXPECT_EQ(world->breaking_event.name, "euroasia");
  EXPECT_EQ(world->breaking_event.timeout, 25);
  EXPECT_EQ(count_lines("creating breaking"), 1);
  EXPECT_TRUE(children_with(*world, "north_america_broken_target").empty());
  // No real contact may start an event of its own from here on.
  world->selectedContinent = "earth";

  // One tick short of the timeout everything is still whole; the single tick after it does the
  // break, which pins the delay to exactly 25.
  tree_.run_ticks(24);
  EXPECT_NE(world->get_node_or_null("euroasia"), nullptr);
  EXPECT_TRUE(children_with(*world, "euroasia_fragment_").empty());
  EXPECT_EQ(camera->interpolation_target()->name(), "euroasia_broken_target");
  tree_.run_ticks(1);
  EXPECT_EQ(world->get_node_or_null("euroasia"), nullptr);
  EXPECT_TRUE(world->breaking_event.finished);
  EXPECT_EQ(world->broken_completed, std::vector<std::string>{"euroasia"});
  // Free mode: the broken scene stays with its explosions, the fragments enter one a tick.
  const std::size_t fragments = world->broken_descriptors["euroasia"].fragments.size();
  // The tick that breaks the continent also lets in the first fragment, so one is in the world and
  // the queue holds the rest.
  EXPECT_EQ(children_with(*world, "euroasia_fragment_").size(), 1u);
  EXPECT_EQ(world->fragmentsForReplacement.size(), fragments - 1);
  engine::RigidBody3D* broken = world->broken_continents["euroasia"];
  EXPECT_EQ(broken->parent(), world);
  ASSERT_NE(broken->get_node_as<engine::GPUParticles3D>("explosion_1"), nullptr);
  EXPECT_TRUE(broken->get_node_as<engine::GPUParticles3D>("explosion_1")->emitting());
  // One tick more than the queue needs, so the count also shows that nothing enters once it is
  // empty.
  tree_.run_ticks(static_cast<int>(fragments));
  EXPECT_EQ(children_with(*world, "euroasia_fragment_").size(), fragments);
}

// The force is still measured and printed, but the puzzle keeps it from starting an event. The 30
// ticks go past the 25 of a break, so a late one would show.
TEST_F(FragmentationTest, AHardHitDuringAPuzzleBreaksNothing) {
  Universe* world = loaded_world();
  ASSERT_NE(world, nullptr);
  Continent* hitter = world->piece("africa");
  ASSERT_NE(hitter, nullptr);
  world->selectedContinent = "africa";
  world->puzzle_mode = true;
  hitter->set_linear_velocity(engine::Vec3(5, 5, 5));
  world->collision(hitter, "euroasia");
  EXPECT_EQ(count_lines("beaking force... "), 1);
  EXPECT_EQ(count_lines("creating breaking event..."), 0);
  EXPECT_TRUE(world->breaking_event.finished);
  tree_.run_ticks(30);
  EXPECT_NE(world->get_node_or_null("euroasia"), nullptr);
  EXPECT_TRUE(children_with(*world, "euroasia_fragment_").empty());
}

// These hits are turned away before the force is measured, so not even its line is printed, unlike
// the hit during a puzzle above.
TEST_F(FragmentationTest, HitsByIslandsFragmentsUnselectedContinentsOrItselfNeverBreak) {
  Universe* world = loaded_world();
  ASSERT_NE(world, nullptr);
  // No continent is broken in this test, so a piece with a fragment's name is added to stand as
  // the hitter.
  world->make_child<Continent>("australia_fragment_Sphere001");
  struct Case {
    const char* hitter;
    const char* selected;
    const char* hit;
  };
  // In order: an island, a fragment, a continent that is not selected, and a continent hitting
  // itself. The speed of 50 on each axis rules out a weak hit as the reason.
  for (const Case& c : {Case{"cuba", "cuba", "north_america"},
                        Case{"australia_fragment_Sphere001", "australia_fragment_Sphere001", "africa"},
                        Case{"euroasia", "earth", "africa"}, Case{"africa", "africa", "africa"}}) {
    SCOPED_TRACE(c.hitter);
    Continent* hitter = world->piece(c.hitter);
    ASSERT_NE(hitter, nullptr);
    world->selectedContinent = c.selected;
    hitter->set_linear_velocity(engine::Vec3(50, 50, 50));
    world->collision(hitter, c.hit);
    EXPECT_TRUE(world->breaking_event.finished);
  }
  EXPECT_EQ(count_lines("creating breaking event..."), 0);
  EXPECT_EQ(count_lines("beaking force... "), 0);
}

TEST_F(FragmentationTest, FragmentMarkersCopyTheMeshAndLeaveTheBrokenSceneUntouched) {
  Universe* world = loaded_world();
  ASSERT_NE(world, nullptr);
  auto marker_scene = testing::shared_scene("continent_markers/africa");
  ASSERT_TRUE(marker_scene.ok());
  // Fragment markers are expected to wear the material of the whole continent's marker, not the
  // land material of the mesh they copy.
  const std::shared_ptr<engine::Material> marker_material =
      (*marker_scene)->find("africa_marker")->mesh->surface_get_material(0);
  ASSERT_NE(marker_material, nullptr);

  world->prepareBrokenContinent("africa", 2);
  engine::RigidBody3D* broken = world->broken_continents["africa"];
  ASSERT_NE(broken, nullptr);
  const TargetDescriptor& targets = world->puzzle_target_descriptors["africa"];
  // Called while the broken scene still holds its meshes; a break would move them out into the
  // fragments and leave nothing here to copy.
  world->createFragmentedMarker("africa");

  int markers = 0;
  for (engine::Node* child : broken->children()) {
    auto* mesh = dynamic_cast<engine::MeshInstance3D*>(child);
    // The broken scene also holds shapes and emitters; only its Sphere meshes get a marker.
    if (!mesh || !starts_with(child->name(), "Sphere"))
      continue;
    ++markers;
    SCOPED_TRACE(child->name());
    const std::shared_ptr<engine::Material> land = mesh->get_active_material(0);
    auto* marker = world->get_node_as<Marker>("africa_fragment_" + child->name() + "_marker");
    ASSERT_NE(marker, nullptr);
    ASSERT_NE(marker->mesh(), nullptr);
    EXPECT_NE(marker->mesh(), mesh->mesh());
    // A ghost of the fragment's slab: its land and walls in one surface, lifted off the globe.
    ASSERT_EQ(marker->mesh()->surface_count(), 1);
    std::size_t corners = 0;
    for (int s = 0; s < mesh->mesh()->surface_count(); ++s)
      corners += mesh->mesh()->surface(s).positions.size();
    EXPECT_EQ(marker->mesh()->surface(0).positions.size(), corners);
    // The world's origin, the middle of the globe, in the marker's own space. Measured from there,
    // the ghost's first corner must lie kGhostLift farther out than the source's. Comparing the
    // two first corners relies on the joined surface starting with the corners of the source's
    // surface 0.
    const glm::dvec3 centre = marker->to_local(engine::Vec3(0.0));
    const glm::dvec3 source(mesh->mesh()->surface(0).positions[0]);
    const glm::dvec3 ghost(marker->mesh()->surface(0).positions[0]);
    EXPECT_NEAR(glm::length(ghost - centre) - glm::length(source - centre), kGhostLift, 1e-4);
    EXPECT_EQ(marker->get_active_material(0), marker_material);
    EXPECT_TRUE(marker->visible());
    EXPECT_TRUE(engine::near(marker->global_position(), targets.meshes.at(child->name()).origin, 1e-9));
    EXPECT_TRUE(engine::near(marker->scale(), mesh->scale(), 1e-9));

    // Changes the marker's mesh and its override, then looks at the source: if the two shared a
    // mesh, the land material would change with it.
    marker->mesh()->surface_set_material(0, std::make_shared<engine::StandardMaterial3D>());
    marker->set_surface_override_material(0, std::make_shared<engine::StandardMaterial3D>());
    EXPECT_EQ(mesh->get_active_material(0), land);
    EXPECT_NE(land, marker_material);
  }
  // Without this count the loop would also pass if it found no mesh at all.
  EXPECT_EQ(markers, 7);
}

TEST_F(FragmentationTest, ABadBrokenVersionSaysSoOnceAndTheContinentStaysWhole) {
  Universe* world = loaded_world();
  ASSERT_NE(world, nullptr);
  const std::filesystem::path shipped = engine::content_dir();
  engine::testing::TempDir content("fragments");
  std::filesystem::create_directories(content / "data");
  // The targets file is present and good, so the descriptor is the only thing that can fail in the
  // scratch package.
  std::filesystem::copy_file(shipped / "data/africa_broken_2_targets.res",
                             content / "data/africa_broken_2_targets.res");

  struct Case {
    const char* descriptor;  // null: no file
    int version;
    const char* named;
  };
  // In order: a version that does not exist, a missing descriptor, one cut off in the middle, an
  // entry without shape_to, and an entry for a mesh the scene lacks. The named text must appear in
  // the error, so that it points to the cause.
  for (const Case& c :
       {Case{nullptr, 99, "africa_broken_99"}, Case{nullptr, 2, "africa_broken_2.res"},
        Case{"{\"Sphere001\": ", 2, "africa_broken_2.res"},
        Case{"{\"Sphere001\": {\"mass\": 1.0, \"shape_from\": 1}}", 2, "Sphere001"},
        Case{"{\"Nowhere\": {\"mass\": 1.0, \"shape_from\": 1, \"shape_to\": 2}}", 2, "Nowhere"}}) {
    SCOPED_TRACE(c.named);
    // Starts each case with no lines, because the counts below are per case; the next step removes
    // the descriptor the case before may have written.
    console_.clear();
    std::filesystem::remove(content / "data/africa_broken_2.res");
    if (c.descriptor) {
      ASSERT_TRUE(engine::write_text_file_atomic(content / "data/africa_broken_2.res", c.descriptor).ok());
    }
    // Only the broken version reads from the scratch package; the scene itself is preloaded.
    engine::set_content_dir(c.version == 2 ? content.path() : shipped);
    world->prepareBrokenContinent("africa", c.version);
    engine::set_content_dir(shipped);
    // Counts any line that opens with a bracket, so a second message of another kind would fail
    // too.
    EXPECT_EQ(count_lines("["), 1);
    const auto error =
        std::find_if(console_.lines().begin(), console_.lines().end(),
                     [](const std::string& line) { return line.rfind("[game] error: ", 0) == 0; });
    ASSERT_NE(error, console_.lines().end());
    EXPECT_NE(error->find(c.named), std::string::npos) << *error;
    EXPECT_EQ(count_lines("Broken with descriptor for "), 0);
    // A failed version must leave no entry behind. The marker and break calls that follow then
    // find nothing prepared and have to leave the continent in place.
    EXPECT_FALSE(world->broken_continents.contains("africa"));
    world->createFragmentedMarker("africa");
    world->breakContinent("africa");
    EXPECT_NE(world->piece("africa"), nullptr);
    EXPECT_TRUE(world->broken_completed.empty());
  }
}

}  // namespace
}  // namespace drift

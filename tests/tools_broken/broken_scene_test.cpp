// The scenes as modelled: the continents' shared frame and mass, one real
// scene written and read back (its structure and that its fragments lie
// exactly on the whole continent), and the stage writing every version the
// same way twice.
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "engine/assets/scene_file.h"
#include "engine/core/file_io.h"
#include "engine/core/print.h"
#include "engine/scene/material.h"
#include "engine/scene/mesh_instance_3d.h"
#include "engine/scene/rigid_body_3d.h"
#include "tests/support/file_text.h"
#include "tests/support/loaded_scene.h"
#include "tests/support/temp_dir.h"
#include "tests/support/written.h"
#include "tests/tools_broken/test_land.h"
#include "tools/broken/broken_scenes.h"
#include "tools/broken/continent_frame.h"
#include "tools/broken/partition.h"
#include "tools/geo/body_regions.h"
#include "tools/geo/sphere.h"

namespace drift::tools {
namespace {

namespace fs = std::filesystem;
using engine::testing::TempDir;

// Checks run from the inside out: first the frame and mass functions alone, then one scene taken
// through partitioning, saving, loading and instantiating, then the whole stage on cheap invented
// land. The single scene uses the real geography, which the test process builds once and shares.
// After loading, geometry is judged in world space, by passing vertices through the node's global
// transform, so a wrong frame, node position or vertex shows up as a wrong place or area. The
// stage tests compare its files and its printed lines instead.
TEST(ContinentFrame, YOutwardZNorthAndRightHanded) {
  // Only the slab's origin is set, so the frame must follow from that alone. The places include
  // one about 5° from the South Pole, where north turns quickly with longitude, and one on the
  // date line.
  for (const LonLat place :
       {LonLat{18.1, 7.0}, LonLat{82.6, -84.85}, LonLat{180.0, 10.0}, LonLat{-60.4, -13.9}}) {
    SlabMesh slab;
    slab.origin = 10.0 * to_unit(place);
    const engine::Transform frame = continent_frame(slab);
    const glm::dvec3 up = glm::normalize(slab.origin);
    EXPECT_NEAR(glm::distance(frame.origin, slab.origin), 0.0, 1e-12);
    EXPECT_NEAR(glm::distance(frame.basis.y(), up), 0.0, 1e-12) << place.lat;
    // A dot product is a weaker check than the distances around it: for unit vectors, 1 − 1e-12
    // still allows an angle of about 1.4e-6 radians.
    EXPECT_NEAR(glm::dot(frame.basis.z(), north_at(up)), 1.0, 1e-12) << place.lat;
    EXPECT_NEAR(glm::distance(frame.basis.x(), glm::cross(frame.basis.y(), frame.basis.z())), 0.0, 1e-12);
    EXPECT_NEAR(frame.basis.determinant(), 1.0, 1e-12);
  }
}

TEST(ContinentFrame, MassGrowsWithAreaFromOneToSixInHundredths) {
  EXPECT_DOUBLE_EQ(continent_mass(0.0), 1.0);
  EXPECT_DOUBLE_EQ(continent_mass(kMassReferenceAreaKm2), 6.0);
  // 1 + 5 · 17.66 / 50.5 = 2.7485…
  EXPECT_DOUBLE_EQ(continent_mass(17.66e6), 2.75);
  double previous = 0.0;
  // The names run from the smallest area to the largest, so the order matters. The comparison is
  // strict and made on rounded masses: two continents that rounded to the same hundredth would
  // fail.
  for (const std::string_view name :
       {"australia", "antartica", "south_america", "north_america", "africa", "euroasia"}) {
    const double mass = continent_mass(body_area_km2(real_body(name)));
    EXPECT_GT(mass, previous) << name;
    // The ceiling leaves room for a land slightly above the reference area: 6.05 is 1 + 5 · 1.01,
    // about one percent over.
    EXPECT_LE(mass, 6.05) << name;
    EXPECT_NEAR(mass * 100.0, std::round(mass * 100.0), 1e-9) << name;
    previous = mass;
  }
}

// Area of the triangles of a mesh node whose corners all lie at the radius, in the world.
double surface_area_at(const engine::MeshInstance3D& node, double radius,
                       const std::vector<SpherePolygon>* land_check) {
  const engine::Transform global = node.global_transform();
  const engine::MeshSurface& surface = node.mesh()->surface(kSlabLandSurface);
  double area = 0.0;
  int outside = 0;
  // Writing the bound as i + 2 < size avoids unsigned wrap-around on an empty list and drops an
  // incomplete last triangle: with 7 indices only those starting at 0 and 3 are read.
  for (std::size_t i = 0; i + 2 < surface.indices.size(); i += 3) {
    glm::dvec3 corner[3];
    bool at_radius = true;
    for (int k = 0; k < 3; ++k) {
      corner[k] =
          global.xform(glm::dvec3(surface.positions[surface.indices[i + static_cast<std::size_t>(k)]]));
      // One corner off the radius excludes the whole triangle, so sloping or lower parts of the
      // land surface add nothing to the area.
      at_radius = at_radius && std::abs(glm::length(corner[k]) - radius) < 1e-4;
    }
    if (!at_radius) {
      continue;
    }
    area += 0.5 * glm::length(glm::cross(corner[1] - corner[0], corner[2] - corner[0]));
    if (land_check) {
      // The middle is tested rather than the corners, because corners on the coast lie on the
      // polygon's edge, where rounding could decide either way. Misses are counted and reported
      // once per node.
      const glm::dvec3 middle = glm::normalize(corner[0] + corner[1] + corner[2]);
      const bool on_land = std::any_of(land_check->begin(), land_check->end(),
                                       [&](const SpherePolygon& p) { return polygon_contains(p, middle); });
      outside += on_land ? 0 : 1;
    }
  }
  EXPECT_EQ(outside, 0) << node.name() << ": top triangles off the continent's land";
  return area;
}

// Area of a surface's triangles in the world.
double triangle_area(const engine::MeshInstance3D& node, const engine::MeshSurface& surface) {
  // Unlike surface_area_at, this counts triangles at any height, which walls need. The node
  // supplies only the transform, so the surface must be one of its own.
  const engine::Transform global = node.global_transform();
  double area = 0.0;
  for (std::size_t i = 0; i + 2 < surface.indices.size(); i += 3) {
    const glm::dvec3 a = global.xform(glm::dvec3(surface.positions[surface.indices[i]]));
    const glm::dvec3 b = global.xform(glm::dvec3(surface.positions[surface.indices[i + 1]]));
    const glm::dvec3 c = global.xform(glm::dvec3(surface.positions[surface.indices[i + 2]]));
    area += 0.5 * glm::length(glm::cross(b - a, c - a));
  }
  return area;
}

TEST(ModelledBrokenScene, SouthAmericaOneReadsBackWholeAndInPlace) {
  const Body& continent = real_body("south_america");
  const SlabMesh& whole = real_mesh("south_america");
  // The entry is picked by its position in the table. The two assertions after it stop the test if
  // the table is reordered, before a wrong fragment count is used.
  const BrokenVersion entry = modelled_broken_versions()[8];
  ASSERT_EQ(entry.continent, "south_america");
  ASSERT_EQ(entry.version, 1);
  const auto fragments =
      partition_continent(continent, entry.fragments, broken_version_seed("south_america", 1));
  ASSERT_TRUE(fragments);
  auto land = std::make_shared<engine::StandardMaterial3D>();
  land->set_name("land");
  auto rock = std::make_shared<engine::StandardMaterial3D>();
  rock->set_name("rock");
  const auto scene = make_modelled_broken_scene(continent, whole, 1, *fragments, {land, rock});
  ASSERT_NE(scene, nullptr);
  const TempDir dir("broken_scene");
  const fs::path file = broken_scene_path(dir.path(), "south_america", 1);
  EXPECT_EQ(file, dir.path() / "continents" / "south_america" / "south_america_broken_1.glb");
  ASSERT_TRUE(engine::testing::written(engine::save_scene_glb(*scene, file)));

  const auto packed = engine::testing::loaded_scene(file);
  ASSERT_NE(packed, nullptr);
  // This pointer owns the loaded tree; root and the mesh pointers below only borrow from it, so it
  // has to outlive them.
  const std::unique_ptr<engine::Node> loaded = packed->instantiate();
  const auto* root = dynamic_cast<const engine::RigidBody3D*>(loaded.get());
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->name(), "south_america_broken_1");
  EXPECT_EQ(root->mode(), engine::RigidBody3D::Mode::Rigid);
  EXPECT_NEAR(root->mass(), continent_mass(body_area_km2(continent)), 1e-6);
  EXPECT_TRUE(root->transform().is_equal_approx(continent_frame(whole), 1e-5));

  const std::size_t count = fragments->size();
  // Fragments come first, then one marker for each. With 4 fragments, children 0 to 3 are
  // fragments and child 4 is explosion1, from 4 − 4 + 1.
  ASSERT_EQ(root->child_count(), 2 * count);
  double top_area = 0.0;
  double wall_area = 0.0;
  for (std::size_t i = 0; i < 2 * count; ++i) {
    const auto* mesh = dynamic_cast<const engine::MeshInstance3D*>(root->child(i));
    ASSERT_NE(mesh, nullptr) << i;
    ASSERT_NE(mesh->mesh(), nullptr) << mesh->name();
    EXPECT_EQ(mesh->child_count(), 0u) << mesh->name();
    EXPECT_LE(mesh->name().size(), 14u) << mesh->name();
    if (i < count) {
      EXPECT_EQ(mesh->name(), (*fragments)[i].name);
      // This has to stop the test, since both surfaces are fetched by index right after it.
      ASSERT_EQ(mesh->mesh()->surface_count(), 2) << mesh->name() << ": land, then walls";
      const auto material = mesh->mesh()->surface(kSlabLandSurface).material;
      EXPECT_TRUE(material && material->name() == "land") << mesh->name() << " is not drawn as land";
      const engine::MeshSurface& walls = mesh->mesh()->surface(kSlabWallSurface);
      EXPECT_TRUE(walls.material && walls.material->name() == "rock")
          << mesh->name() << "'s walls are no rock";
      EXPECT_EQ(walls.colors.size(), walls.positions.size()) << mesh->name();
      wall_area += triangle_area(*mesh, walls);
      // The node sits on the fragment's centroid on the globe.
      EXPECT_NEAR(glm::distance(mesh->global_position(), 10.0 * body_centroid((*fragments)[i])), 0.0, 1e-4);
      // The land passed in is the whole continent's, so this catches tops lying off it but not two
      // fragments swapped; the centroid check above ties a node to its own place. The centroid is
      // at radius 10, the top at 10.25.
      top_area += surface_area_at(*mesh, 10.25, &continent.polygons);
    } else {
      EXPECT_EQ(mesh->name(), "explosion" + std::to_string(i - count + 1));
      const glm::dvec3 place = mesh->global_position();
      EXPECT_NEAR(glm::length(place), 10.25, 1e-4) << mesh->name();
      EXPECT_TRUE(
          std::any_of(continent.polygons.begin(), continent.polygons.end(),
                      [&](const SpherePolygon& p) { return polygon_contains(p, glm::normalize(place)); }))
          << mesh->name() << " is not over the continent";
    }
  }
  // The fragments' tops together cover what the whole continent's top does.
  engine::MeshInstance3D whole_node("whole");
  whole_node.set_mesh(make_slab_node_in_frame(whole, continent_frame(whole))->mesh());
  // The mesh was built relative to the continent's frame, so the parentless node needs that same
  // frame to bring its vertices back to world positions.
  whole_node.set_transform(continent_frame(whole));
  const double whole_area = surface_area_at(whole_node, 10.25, nullptr);
  // Both sums use flat triangles, which fall short of the sphere by amounts that depend on how the
  // land is triangulated, so half a percent of difference is accepted.
  EXPECT_NEAR(top_area, whole_area, 0.005 * whole_area);
  // The cut faces are walls too: the fragments' walls reach farther than the whole coast's.
  const double whole_walls = triangle_area(whole_node, whole_node.mesh()->surface(kSlabWallSurface));
  EXPECT_GT(wall_area, whole_walls * 1.05);
}

// Six made-up continents, one of them round the South Pole and one across the date line.
Geography made_up_geography() {
  // The ring runs with its land on the left. Longitudes are not wrapped: the box centred on 180
  // spans 168 to 192.
  const auto box = [](double lon, double lat) {
    LonLatPolygon polygon;
    polygon.outer = lon_lat_ring(
        {{lon - 12, lat - 12}, {lon + 12, lat - 12}, {lon + 12, lat + 12}, {lon - 12, lat + 12}});
    return polygon;
  };
  LonLatPolygon cap;
  // Going west keeps the pole on the left, matching the boxes. The loop stops at −170 because −180
  // is the same meridian as 180, and the first point is then repeated to close the ring.
  for (int lon = 180; lon > -180; lon -= 10) {
    cap.outer.push_back({static_cast<double>(lon), -72.0});
  }
  cap.outer.push_back(cap.outer.front());
  Geography geography;
  const std::vector<LonLatPolygon> lands = {box(0, 0),     box(60, -10), box(120, 32),
                                            box(180, -18), cap,          box(-120, 42)};
  // Lands pair with names by position, so there must be at least as many lands as names.
  for (std::size_t i = 0; i < kContinentNames.size(); ++i) {
    geography.bodies.push_back(make_body(std::string(kContinentNames[i]), {lands[i]}));
    std::optional<SlabMesh> mesh = build_slab_mesh(geography.bodies.back());
    EXPECT_TRUE(mesh) << kContinentNames[i];
    // A failed mesh still takes a slot, because bodies and meshes are matched by index.
    geography.meshes.push_back(mesh ? *mesh : SlabMesh{});
  }
  return geography;
}

TEST(ModelledBrokenScenes, TwoRunsWriteEveryVersionByteForByte) {
  const Geography geography = made_up_geography();
  const TempDir first("broken_first");
  const TempDir second("broken_second");
  std::optional<std::vector<BrokenVersionStats>> rows;
  {
    engine::PrintCapture capture;
    rows = build_modelled_broken_scenes(geography, first.path());
    ASSERT_TRUE(rows);
    // Compared before the second run, whose own lines would otherwise be in the capture too.
    EXPECT_EQ(capture.lines(), broken_versions_table(*rows));
    ASSERT_TRUE(build_modelled_broken_scenes(geography, second.path()));
  }
  ASSERT_EQ(rows->size(), modelled_broken_versions().size());
  EXPECT_EQ(broken_versions_table(*rows).size(), rows->size() + 1);
  for (std::size_t i = 0; i < rows->size(); ++i) {
    const BrokenVersion& entry = modelled_broken_versions()[i];
    EXPECT_EQ((*rows)[i].continent, entry.continent);
    EXPECT_EQ((*rows)[i].fragments, entry.fragments) << entry.continent << " " << entry.version;
    EXPECT_LE((*rows)[i].smallest_km2, (*rows)[i].largest_km2);
    const fs::path a = broken_scene_path(first.path(), entry.continent, entry.version);
    const fs::path b = broken_scene_path(second.path(), entry.continent, entry.version);
    ASSERT_TRUE(fs::exists(a)) << a;
    // Plain equality inside EXPECT_TRUE keeps a mismatch from printing two binary files; only the
    // file name is shown.
    EXPECT_TRUE(engine::testing::file_text(a) == engine::testing::file_text(b)) << a.filename();
  }
}

TEST(ModelledBrokenScenes, AMissingContinentIsNamedAndNothingIsWritten) {
  const TempDir dir("broken_missing");
  engine::PrintCapture capture;
  EXPECT_FALSE(build_modelled_broken_scenes(Geography{}, dir.path()));
  // With no continents at all there is still just one line, so the stage gives up at the first
  // missing name instead of listing them.
  ASSERT_EQ(capture.lines().size(), 1u);
  EXPECT_NE(capture.lines().front().find("africa"), std::string::npos) << capture.lines().front();
  EXPECT_TRUE(fs::is_empty(dir.path()));
}

}  // namespace
}  // namespace drift::tools

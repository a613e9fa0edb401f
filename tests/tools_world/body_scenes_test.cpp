// The scenes beside the world: each continent whole, to rebuild a completed
// one in the world's place for it, and every body's ghost marker, which the
// world takes from its scene's first child.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "engine/scene/collision_shape_3d.h"
#include "engine/scene/mesh_instance_3d.h"
#include "engine/scene/rigid_body_3d.h"
#include "tests/tools_world/world_content.h"

namespace drift::tools {
namespace {

// Loads the scenes that hold one body each and compares them with the same body in the universe
// scene, which is instanced once and only read. A continent scene must repeat the world body's
// transform, mass, hull points and first mesh surface. A marker scene must hold a ghost whose
// vertices match the body's merged slab one for one, lifted outward by 0.03. The names tie this
// together: file paths, node names such as cuba_mesh and cuba_marker, and lookups in the world are
// built from them.
const char* const kBodies[] = {
    "africa",      "south_america", "north_america", "australia",      "antartica",     "euroasia",
    "cuba",        "greenland",     "nunavut",       "banks_victoria", "north_islands", "madagascar",
    "new_zealand", "indonesia_1",   "indonesia_2",   "indonesia_3",    "sulawesi",      "philipines",
    "new_guinea",  "japan",         "uk_ireland",    "iceland"};

// The world scene instanced once, to compare the other scenes with.
const engine::Node& world() {
  // A static local, so the instance lives until the process ends and pointers to its bodies stay
  // valid across tests. If the scene does not load, an empty node stands in and the body lookups
  // fail by name instead of dereferencing null.
  static const std::unique_ptr<engine::Node> instance = [] {
    const auto scene = load_world_scene("universe/universe.glb");
    return scene ? scene->instantiate() : std::make_unique<engine::Node>("missing");
  }();
  return *instance;
}

// The expectation is not fatal and null is still returned, so callers assert the result before
// using it. The world keeps ownership of the body.
const engine::RigidBody3D* world_body(const std::string& name) {
  const auto* body = world().get_node_as<engine::RigidBody3D>(name);
  EXPECT_NE(body, nullptr) << name << " is not in the world scene";
  return body;
}

// The mesh's surfaces one after another in a single surface, as a ghost holds its slab.
engine::MeshSurface merged(const engine::ArrayMesh& mesh) {
  // Positions and indices are carried over; normals, colours and uvs stay empty, so the result
  // serves for comparing geometry alone.
  engine::MeshSurface out;
  for (int s = 0; s < mesh.surface_count(); ++s) {
    const engine::MeshSurface& surface = mesh.surface(s);
    // Taken before the insert, so it counts the vertices already merged. After a first surface of
    // 100 vertices, index 3 of the second becomes 103.
    const auto base = static_cast<std::uint32_t>(out.positions.size());
    out.positions.insert(out.positions.end(), surface.positions.begin(), surface.positions.end());
    for (const std::uint32_t i : surface.indices) {
      out.indices.push_back(base + i);
    }
  }
  return out;
}

TEST(ContinentScenes, EachIsTheWorldsBodyAsItsOwnScene) {
  for (const char* name :
       {"africa", "south_america", "north_america", "australia", "antartica", "euroasia"}) {
    SCOPED_TRACE(name);
    const auto scene = load_world_scene(std::string("continents/") + name + "/" + name + ".glb");
    ASSERT_NE(scene, nullptr);
    const std::unique_ptr<engine::Node> root = scene->instantiate();
    // The scene's root is the body itself, with no wrapper node, so that its instance can stand in
    // the world directly.
    const auto* body = dynamic_cast<const engine::RigidBody3D*>(root.get());
    ASSERT_NE(body, nullptr);
    const engine::RigidBody3D* original = world_body(name);
    ASSERT_NE(original, nullptr);
    EXPECT_EQ(body->name(), name);
    // The transform gets a small tolerance, while mass, hull points and mesh positions below must
    // match exactly.
    EXPECT_TRUE(body->transform().is_equal_approx(original->transform(), 1e-6));
    EXPECT_EQ(body->mass(), original->mass());
    ASSERT_NE(body->physics_material_override(), nullptr);
    EXPECT_EQ(body->physics_material_override()->friction(), 1.0);
    // Fatal on purpose: the loop below uses the same index for both lists.
    ASSERT_EQ(body->collision_shapes().size(), original->collision_shapes().size());
    for (std::size_t i = 0; i < body->collision_shapes().size(); ++i) {
      EXPECT_EQ(body->collision_shapes()[i]->points(), original->collision_shapes()[i]->points());
    }
    const auto* mesh = body->get_node_as<engine::MeshInstance3D>(std::string(name) + "_mesh");
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->mesh()->surface(0).positions,
              original->get_node_as<engine::MeshInstance3D>(std::string(name) + "_mesh")
                  ->mesh()
                  ->surface(0)
                  .positions);
    const engine::Dictionary* extras = scene->meta(".");
    ASSERT_NE(extras, nullptr);
    EXPECT_EQ(extras->find("behaviour")->as_text(), "continent");
    EXPECT_EQ(extras->find("max_contacts_reported")->as_int(), 100);
  }
}

TEST(MarkerScenes, FirstChildIsATranslucentGhostOfTheBodyLiftedOffIt) {
  for (const char* name : kBodies) {
    SCOPED_TRACE(name);
    const auto scene = load_world_scene(std::string("continent_markers/") + name + ".glb");
    ASSERT_NE(scene, nullptr);
    const std::unique_ptr<engine::Node> root = scene->instantiate();
    ASSERT_NE(dynamic_cast<const engine::Node3D*>(root.get()), nullptr);
    ASSERT_GE(root->child_count(), 1u);
    const auto* ghost = dynamic_cast<const engine::MeshInstance3D*>(root->child(0));
    ASSERT_NE(ghost, nullptr);
    EXPECT_EQ(ghost->name(), std::string(name) + "_marker");
    // The extras hang on the ghost, not on the scene's root, so they are looked up by its name.
    const engine::Dictionary* extras = scene->meta(ghost->name());
    ASSERT_NE(extras, nullptr);
    EXPECT_EQ(extras->find("behaviour")->as_text(), "marker");

    ASSERT_NE(ghost->mesh(), nullptr);
    ASSERT_EQ(ghost->mesh()->surface_count(), 1);
    const engine::MeshSurface& surface = ghost->mesh()->surface(0);
    ASSERT_EQ(surface.colors.size(), surface.positions.size());
    const auto material =
        std::dynamic_pointer_cast<engine::StandardMaterial3D>(ghost->get_active_material(0));
    ASSERT_NE(material, nullptr);
    EXPECT_TRUE(material->is_transparent());
    EXPECT_TRUE(material->vertex_color_use_as_albedo());

    // A light-blue ghost at about a third opaque, its coast brighter and more opaque.
    int body_colour = 0, rim = 0;
    for (const glm::vec4& c : surface.colors) {
      EXPECT_GT(c.b, c.r);
      // Alpha decides first: 0.355 counts as body colour however bright it is. A higher alpha
      // counts as rim only when red, green and blue add up to more than 1.94; other colours fail.
      if (std::abs(c.a - 0.35f) < 0.01f) {
        ++body_colour;
      } else if (c.a > 0.35f && c.r + c.g + c.b > 0.32f + 0.62f + 1.0f) {
        ++rim;
      } else {
        ADD_FAILURE() << "vertex colour " << c.r << " " << c.g << " " << c.b << " " << c.a;
      }
    }
    EXPECT_GT(body_colour, 0);
    EXPECT_GT(rim, 0);

    // Placed where the body lies, over every surface of the body's own slab.
    const engine::RigidBody3D* body = world_body(name);
    ASSERT_NE(body, nullptr);
    EXPECT_TRUE(ghost->transform().is_equal_approx(body->transform(), 1e-6));
    // The slab may have several surfaces but the ghost has one, so they are joined in surface
    // order before vertex i is compared with vertex i.
    const engine::MeshSurface slab =
        merged(*body->get_node_as<engine::MeshInstance3D>(std::string(name) + "_mesh")->mesh());
    ASSERT_EQ(surface.positions.size(), slab.positions.size());
    EXPECT_EQ(surface.indices, slab.indices);
    // Both vertices go through the same transform, so their lengths are distances from the globe's
    // centre. A vertex at 10.10 must have its ghost at 10.13.
    const engine::Transform place = ghost->global_transform();
    for (std::size_t i = 0; i < slab.positions.size(); ++i) {
      const engine::Vec3 was = place.xform(glm::dvec3(slab.positions[i]));
      const engine::Vec3 is = place.xform(glm::dvec3(surface.positions[i]));
      ASSERT_NEAR(glm::length(is) - glm::length(was), 0.03, 1e-4);
      // Allows an angle of about 0.00004 radians, so the lift runs along the vertex's own radius
      // and not along its surface normal.
      ASSERT_GT(glm::dot(glm::normalize(is), glm::normalize(was)), 1.0 - 1e-9);
    }
  }
}

// Iceland's ghost: its coast walls glow, its top and bottom keep the ghost's colour.
TEST(MarkerScenes, TheCoastWallsGlow) {
  const auto scene = load_world_scene("continent_markers/iceland.glb");
  ASSERT_NE(scene, nullptr);
  const std::unique_ptr<engine::Node> root = scene->instantiate();
  const auto* ghost = dynamic_cast<const engine::MeshInstance3D*>(root->child(0));
  ASSERT_NE(ghost, nullptr);
  const engine::MeshSurface& s = ghost->mesh()->surface(0);
  // The globe's centre in the ghost's own coordinates, which are those of the vertices and normals
  // below.
  const engine::Vec3 centre = ghost->transform().xform_inv(engine::Vec3(0.0));
  int walls = 0, faces = 0;
  for (std::size_t i = 0; i < s.positions.size(); ++i) {
    // How far the normal points along the radius: near 1 or -1 on the top and bottom, near 0 on a
    // wall. The cut at 0.5 lies 60 degrees from the radius.
    const double radial =
        glm::dot(glm::dvec3(s.normals[i]), glm::normalize(glm::dvec3(s.positions[i]) - centre));
    const bool wall = std::abs(radial) < 0.5;
    (wall ? walls : faces) += 1;
    // An exact comparison, so alpha must come through the file as a float: 0.35 kept in eight bits
    // would return as 89/255, about 0.349, and fail.
    EXPECT_EQ(s.colors[i].a, wall ? 0.7f : 0.35f) << "vertex " << i;
  }
  // Without these counts the loop would also pass on a ghost with no walls, or with nothing but
  // walls.
  EXPECT_GT(walls, 10);
  EXPECT_GT(faces, 10);
}

}  // namespace
}  // namespace drift::tools

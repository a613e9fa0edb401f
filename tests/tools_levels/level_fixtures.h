// Small worlds for the levels stage: slab patches over latitude/longitude
// boxes as bodies, a world root holding a few continents and islands, and
// broken scenes that split a continent's box into fragment patches with pins,
// numbered collision shapes and their descriptor.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/node.h"
#include "engine/notation/value.h"
#include "engine/scene/mesh_instance_3d.h"
#include "engine/scene/rigid_body_3d.h"
#include "tools/levels/level_builder.h"

namespace drift::tools::test {

// A latitude/longitude box in degrees.
struct Box {
  double lat0, lat1, lon0, lon1;
};

// The point at latitude/longitude (degrees) and radius.
engine::Vec3 geo(double lat, double lon, double radius = 10.0);

// A frame at the point on the globe under lat/lon: y radial, z toward the North Pole.
engine::Transform surface_frame(double lat, double lon, double radius = 10.0);

// A slab over the box, from radius 10 to 10.25, with positions in frame's coordinates.
std::shared_ptr<engine::ArrayMesh> patch_mesh(const Box& box, const engine::Transform& frame);

// A rigid body at the box's centre holding its slab as a mesh named after it.
std::unique_ptr<engine::RigidBody3D> make_patch_body(const std::string& name, const Box& box);

// The world root "universe" with the globe (a static body), a camera pointer
// and, as rigid bodies, south_america, africa, antartica, iceland and cuba.
std::unique_ptr<engine::Node> make_world();

// A broken scene of the continent in the world: the given boxes become
// Sphere001, Sphere002, … (each with two pins off its centre and two
// collision shapes at its position), followed by an explosion placeholder.
// The root sits at the origin at half scale, as the game prepares it.
struct BrokenFixture {
  std::unique_ptr<engine::RigidBody3D> root;
  engine::Dictionary descriptor;
};
BrokenFixture make_broken(const engine::Node& world, const std::string& continent, int version,
                          const std::vector<Box>& fragments);

// The fixture's broken version laid over its continent as the stage lays it.
BrokenPieces lay_broken(engine::Node& world, BrokenFixture& fixture, const std::string& continent,
                        int version);

// The boxes of the fixture world's bodies.
Box box_of(const std::string& name);

}  // namespace drift::tools::test

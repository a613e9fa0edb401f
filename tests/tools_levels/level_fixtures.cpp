// The small worlds of the levels tests.
#include "level_fixtures.h"

#include <cmath>
#include <map>
#include <numbers>

#include "engine/scene/collision_shape_3d.h"
#include "engine/scene/static_body_3d.h"
#include "universe/recorders.h"

namespace drift::tools::test {
namespace {

// The boxes and geo() are given in degrees, while std::sin and std::cos take radians.
constexpr double kDegree = std::numbers::pi / 180.0;

// The point on the globe under the box's middle.
engine::Vec3 centre_of(const Box& box) {
  // The middle is taken in degrees: iceland, from 63 to 67 and from -24 to -13, gives latitude 65
  // and longitude -18.5.
  return geo(0.5 * (box.lat0 + box.lat1), 0.5 * (box.lon0 + box.lon1));
}

// The surface frame at the box's middle.
engine::Transform frame_of(const Box& box) {
  return surface_frame(0.5 * (box.lat0 + box.lat1), 0.5 * (box.lon0 + box.lon1));
}

// Where the fixture world's bodies lie.
const std::map<std::string, Box>& boxes() {
  // Each box is lat0, lat1, lon0, lon1. No two overlap, so the bodies are clear of each other at
  // their targets.
  static const std::map<std::string, Box> table = {
      {"south_america", {-35, 5, -75, -40}}, {"africa", {-30, 30, -10, 45}}, {"antartica", {-78, -64, 0, 60}},
      {"iceland", {63, 67, -24, -13}},       {"cuba", {20, 23, -85, -74}},
  };
  return table;
}

}  // namespace

engine::Vec3 geo(double lat, double lon, double radius) {
  // The y axis runs through the north pole. Latitude 0 and longitude 0 lie on +z, and longitude 90
  // on +x.
  const double phi = lat * kDegree, lambda = lon * kDegree;
  return radius *
         engine::Vec3(std::cos(phi) * std::sin(lambda), std::sin(phi), std::cos(phi) * std::cos(lambda));
}

engine::Transform surface_frame(double lat, double lon, double radius) {
  const engine::Vec3 up = glm::normalize(geo(lat, lon));
  // North is found by a step of a thousandth of a degree. That short chord dips slightly below the
  // horizon, so the next line removes its upward part to make the axes meet at right angles.
  const engine::Vec3 north = glm::normalize(geo(lat + 1e-3, lon) - geo(lat, lon));
  const engine::Vec3 z = glm::normalize(north - up * glm::dot(north, up));
  // The axes are x west, y up and z north. Taking x as up cross z keeps the frame right-handed, a
  // rotation without a mirror.
  return engine::Transform(engine::Basis(glm::cross(up, z), up, z), up * radius);
}

std::shared_ptr<engine::ArrayMesh> patch_mesh(const Box& box, const engine::Transform& frame) {
  // Cells are at most 2.5 degrees wide, with at least one each way. Cuba, 3 by 11 degrees, gets 2
  // rows and 5 columns.
  const int rows = std::max(1, static_cast<int>(std::ceil((box.lat1 - box.lat0) / 2.5)));
  const int columns = std::max(1, static_cast<int>(std::ceil((box.lon1 - box.lon0) / 2.5)));
  engine::MeshSurface surface;
  // Points are stored relative to the frame, so a node placed at that frame puts them back on the
  // globe.
  const engine::Transform to_frame = frame.affine_inverse();
  for (const double radius : {10.25, 10.0}) {
    for (int i = 0; i <= rows; ++i) {
      for (int j = 0; j <= columns; ++j) {
        const double lat = box.lat0 + (box.lat1 - box.lat0) * i / rows;
        const double lon = box.lon0 + (box.lon1 - box.lon0) * j / columns;
        surface.positions.emplace_back(to_frame.xform(geo(lat, lon, radius)));
      }
    }
  }
  // The index must follow the order in which the points were added: layer, row, column. For Cuba's
  // 3 by 6 points a layer holds 18, so at(0, 1, 0) is 6 and at(1, 0, 0) is 18.
  const auto at = [&](int layer, int i, int j) {
    return static_cast<std::uint32_t>(layer * (rows + 1) * (columns + 1) + i * (columns + 1) + j);
  };
  for (int layer = 0; layer < 2; ++layer) {
    for (int i = 0; i < rows; ++i) {
      for (int j = 0; j < columns; ++j) {
        surface.indices.insert(surface.indices.end(),
                               {at(layer, i, j), at(layer, i, j + 1), at(layer, i + 1, j + 1),
                                at(layer, i, j), at(layer, i + 1, j + 1), at(layer, i + 1, j)});
      }
    }
  }
  auto mesh = std::make_shared<engine::ArrayMesh>();
  mesh->add_surface(std::move(surface));
  return mesh;
}

std::unique_ptr<engine::RigidBody3D> make_patch_body(const std::string& name, const Box& box) {
  auto body = std::make_unique<engine::RigidBody3D>(name);
  // The patch is stored relative to this same frame, so the mesh child needs no transform of its
  // own.
  body->set_transform(frame_of(box));
  auto* mesh = body->make_child<engine::MeshInstance3D>(name);
  mesh->set_mesh(patch_mesh(box, frame_of(box)));
  return body;
}

Box box_of(const std::string& name) {
  // at() throws for a name without a box, so a new body in make_world needs a line in the table
  // first.
  return boxes().at(name);
}

std::unique_ptr<engine::Node> make_world() {
  auto world = std::make_unique<engine::Node3D>("universe");
  world->make_child<engine::StaticBody3D>("earth");
  world->make_child<engine::Node3D>("camera_pointer");
  for (const char* name : {"africa", "south_america", "antartica", "iceland", "cuba"}) {
    world->add_child(make_patch_body(name, box_of(name)));
  }
  return world;
}

BrokenFixture make_broken(const engine::Node& world, const std::string& continent, int version,
                          const std::vector<Box>& fragments) {
  const auto* whole = dynamic_cast<const engine::Node3D*>(world.get_node_or_null(continent));
  // The continent must be in the world, as its frame is read at once. The world is not changed,
  // and the new scene belongs to the fixture alone.
  const engine::Transform continent_frame = whole->global_transform();
  BrokenFixture fixture;
  fixture.root = std::make_unique<engine::RigidBody3D>(continent + "_broken_" + std::to_string(version));
  // At half scale and at the origin, the scene does not lie on its targets. A piece's place on the
  // globe comes from its local pose under the continent's frame instead.
  fixture.root->set_transform(
      engine::Transform(engine::Basis::from_scale(engine::Vec3(0.5)), engine::Vec3(0.0)));
  // Both counts run on across the fragments, so names are unique in the scene: the second fragment
  // has pin3, pin4, CollisionShape3 and CollisionShape4.
  int shape = 0, pin = 0;
  std::vector<engine::CollisionShape3D*> shapes;
  for (std::size_t k = 0; k < fragments.size(); ++k) {
    const std::string mesh_name = "Sphere" + std::string(k + 1 < 10 ? "00" : "0") + std::to_string(k + 1);
    const engine::Transform frame = frame_of(fragments[k]);
    auto* mesh = fixture.root->make_child<engine::MeshInstance3D>(mesh_name);
    mesh->set_transform(continent_frame.affine_inverse() * frame);
    mesh->set_mesh(patch_mesh(fragments[k], frame));
    for (const double side : {-1.0, 1.0}) {
      auto* p = mesh->make_child<engine::Node3D>("pin" + std::to_string(++pin));
      // Turned, so a converted position differs from twice the position.
      p->set_transform(engine::Transform(engine::Basis::from_axis_angle(engine::Vec3(0, 1, 0), 0.5 * side),
                                         engine::Vec3(0.3 * side, 0.12, 0.2 * side)));
    }
    engine::Dictionary record;
    record.set("mass", 1.0 + 0.25 * static_cast<double>(k));
    // The range includes both ends. The start is noted before the loop raises the count and the
    // end after it, giving 1 to 2, then 3 to 4.
    record.set("shape_from", shape + 1);
    for (int i = 0; i < 2; ++i) {
      auto* s =
          fixture.root->make_child<engine::CollisionShape3D>("CollisionShape" + std::to_string(++shape));
      s->set_position(mesh->position());
      s->set_points({engine::Vec3(-0.2, 0, -0.2), engine::Vec3(0.2, 0, -0.2), engine::Vec3(0, 0.25, 0.2)});
    }
    record.set("shape_to", shape);
    record.set("population_factor", 0);
    fixture.descriptor.set(mesh_name, std::move(record));
  }
  // A mesh that is no fragment and gets no record, so the rules must pass over it. It sits at the
  // first fragment's middle, so the list must not be empty.
  auto* explosion = fixture.root->make_child<engine::MeshInstance3D>("explosion1");
  explosion->set_position(continent_frame.affine_inverse().xform(centre_of(fragments.front())));
  return fixture;
}

BrokenPieces lay_broken(engine::Node& world, BrokenFixture& fixture, const std::string& continent,
                        int version) {
  // The world owns the root from here, and fixture.root is empty until it is handed back below.
  auto* root = static_cast<engine::RigidBody3D*>(world.add_child(std::move(fixture.root)));
  const auto* whole = dynamic_cast<const engine::Node3D*>(world.get_node_or_null(continent));
  record_fragment_targets(*root, *whole);
  BrokenPieces out{continent, version, fragment_shapes(*root, continent), fixture.descriptor.keys()};
  // Taking the root out again lets several versions of one continent be laid in turn, and the
  // caller can go on using the fixture.
  fixture.root.reset(static_cast<engine::RigidBody3D*>(world.remove_child(root).release()));
  return out;
}

}  // namespace drift::tools::test

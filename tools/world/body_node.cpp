// Whole bodies: frame, mass, mesh, hulls and the node. Needs the geography,
// tools/broken, tools/generator and engine/scene.
#include "tools/world/body_node.h"

#include <cmath>
#include <string>
#include <utility>

#include "engine/core/log.h"
#include "engine/scene/collision_shape_3d.h"
#include "engine/scene/mesh_instance_3d.h"
#include "engine/scene/physics_material.h"
#include "tools/broken/continent_frame.h"
#include "tools/generator/convex_decomposition.h"

namespace drift::tools {

namespace {

// An island this large weighs 1; only Greenland (2.14 million km²) is larger.
constexpr double kLargestIslandKm2 = 2.0e6;

engine::Vec3 centre_of(const std::vector<engine::Vec3>& points) {
  engine::Vec3 sum(0.0);
  for (const engine::Vec3& p : points) {
    sum += p;
  }
  return sum / static_cast<double>(points.size());
}

}  // namespace

double island_mass(double area_km2) {
  return std::round(100.0 * (0.2 + 0.8 * area_km2 / kLargestIslandKm2)) / 100.0;
}

double body_mass(const Body& body) {
  const double area = body_area_km2(body);
  return body.continent ? continent_mass(area) : island_mass(area);
}

BodyGeometry make_body_geometry(const Body& body, const SlabMesh& slab, const SlabMaterials& materials) {
  BodyGeometry out;
  out.name = body.name;
  out.continent = body.continent;
  out.frame = continent_frame(slab);
  out.mass = body_mass(body);
  // The frame's origin is the slab's, so the mesh node lands at the body's origin.
  const std::unique_ptr<engine::MeshInstance3D> local = make_slab_node_in_frame(slab, out.frame);
  out.mesh = local->mesh();
  set_slab_materials(*out.mesh, materials);
  out.hulls = decompose_convex(*out.mesh);
  if (out.hulls.empty()) {
    engine::log_warning("tools", "world scenes: body ", body.name, " gave no convex shape");
  }
  return out;
}

std::unique_ptr<engine::RigidBody3D> make_body_node(const BodyGeometry& geometry) {
  auto body = std::make_unique<engine::RigidBody3D>(geometry.name);
  body->set_transform(geometry.frame);
  body->set_mass(geometry.mass);
  // A material of the body's own: the world scales light islands' friction in place.
  auto surface = std::make_shared<engine::PhysicsMaterial>(geometry.name);
  surface->set_friction(1.0);
  body->set_physics_material_override(std::move(surface));

  auto* mesh = body->make_child<engine::MeshInstance3D>(geometry.name + "_mesh");
  mesh->set_mesh(geometry.mesh);
  int number = 0;
  for (const std::vector<engine::Vec3>& hull : geometry.hulls) {
    if (hull.empty()) {
      continue;
    }
    auto* shape = body->make_child<engine::CollisionShape3D>("CollisionShape" + std::to_string(++number));
    const engine::Vec3 centre = centre_of(hull);
    std::vector<engine::Vec3> points;
    points.reserve(hull.size());
    for (const engine::Vec3& p : hull) {
      points.push_back(p - centre);
    }
    shape->set_position(centre);
    shape->set_points(std::move(points));
  }
  return body;
}

engine::Dictionary piece_extras() {
  engine::Dictionary extras;
  extras.set("behaviour", "continent");
  extras.set("contact_monitor", true);
  extras.set("max_contacts_reported", 100);
  return extras;
}

}  // namespace drift::tools

#include "universe/ghost_mesh.h"

#include <cmath>
#include <utility>

#include <glm/geometric.hpp>

namespace drift {

namespace {

// A wall faces out to sea, across the radius; tops and bottoms face along it.
bool is_wall(const glm::vec3& normal, const glm::dvec3& radial) {
  return std::abs(glm::dot(glm::dvec3(normal), radial)) < 0.5;
}

}  // namespace

std::shared_ptr<engine::ArrayMesh> make_ghost_mesh(const engine::ArrayMesh& slab, engine::Vec3 globe_centre,
                                                   const std::shared_ptr<engine::Material>& material) {
  auto ghost = std::make_shared<engine::ArrayMesh>();
  ghost->set_name(slab.name() + "_marker");
  // One surface for the slab's land and walls together, so the marker material on the
  // first surface covers the whole ghost. Its colours are its own; it needs no uvs.
  engine::MeshSurface merged;
  for (int s = 0; s < slab.surface_count(); ++s) {
    const engine::MeshSurface& surface = slab.surface(s);
    if (surface.primitive != engine::PrimitiveType::Triangles) {
      continue;
    }
    const auto base = static_cast<std::uint32_t>(merged.positions.size());
    for (std::size_t i = 0; i < surface.positions.size(); ++i) {
      const glm::dvec3 radial = glm::normalize(glm::dvec3(surface.positions[i]) - globe_centre);
      const glm::vec3 normal = surface.normals.empty() ? glm::vec3(radial) : surface.normals[i];
      // The walls are the coast; the top keeps one colour, since a small island's top
      // has no vertex off the coast to fade a rim into.
      const engine::LinearColor c = is_wall(normal, radial) ? kGhostRimColor : kGhostColor;
      merged.positions.emplace_back(glm::dvec3(surface.positions[i]) + kGhostLift * radial);
      merged.normals.push_back(normal);
      merged.colors.emplace_back(c.r, c.g, c.b, c.a);
    }
    // A surface without indices is a list of triangles in vertex order.
    const std::size_t corners = surface.indices.empty() ? surface.positions.size() : surface.indices.size();
    for (std::size_t i = 0; i < corners; ++i) {
      merged.indices.push_back(
          base + (surface.indices.empty() ? static_cast<std::uint32_t>(i) : surface.indices[i]));
    }
  }
  merged.material = material;
  merged.name = ghost->name();
  ghost->add_surface(std::move(merged));
  return ghost;
}

}  // namespace drift

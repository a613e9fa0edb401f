// The curved slab of a body: its land triangulated in the tangent plane at
// its centroid (constrained Delaunay, with interior points so the surface
// bends with the sphere), lifted to a top surface above the globe and a
// bottom surface on it, joined by walls along every coastline. Positions are
// relative to the mesh origin, the centroid on the globe's surface, in the
// world's geographic frame; uvs index the Earth image. Needs glm and CGAL.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "tools/geo/bodies.h"

namespace drift::tools {

struct SlabOptions {
  double bottom_radius = 10.0;  // the globe's surface; the mesh origin lies on it
  double top_radius = 10.25;
  // Spacing of the interior points and the longest coastline edge, in degrees of arc.
  double spacing_degrees = 3.0;
};

// One triangle list with a vertex per corner kind: the surfaces share no
// vertex with the walls, so each keeps its own normal.
struct SlabMesh {
  std::string name;
  glm::dvec3 origin{0.0};  // the mesh origin in the world
  std::vector<glm::vec3> positions;
  std::vector<glm::vec3> normals;
  std::vector<glm::vec2> uvs;
  std::vector<std::uint32_t> indices;
};

// The body's slab. Nothing after one line naming the body when its land
// cannot be triangulated.
std::optional<SlabMesh> build_slab_mesh(const Body& body, const SlabOptions& options = {});

// Earth-image coordinates of a direction: u = (λ + 180°) / 360°, v = (90° − φ) / 180°.
glm::dvec2 earth_uv(double lon_degrees, double lat_degrees);

}  // namespace drift::tools

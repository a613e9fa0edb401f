// The curved slab of a body: its land triangulated in the tangent plane at
// its centroid (constrained Delaunay, with interior points so the surface
// bends with the sphere), lifted to a top surface above the globe and a
// bottom surface on it, joined by walls along every coastline. Positions are
// relative to the mesh origin, the centroid on the globe's surface, in the
// world's geographic frame; uvs index the Earth image. The walls come last
// with their own rock colours (coast_rock.h), so the scene stages can draw
// them as a surface of their own. Needs glm and CGAL.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "tools/geo/bodies.h"

namespace drift::tools {

struct SlabOptions {
  double bottom_radius = 10.0;  // the globe's surface; the mesh origin lies on it
  double top_radius = 10.25;
  // Spacing of the interior points and the longest coastline edge, in degrees of arc.
  double spacing_degrees = 3.0;
};

// One triangle list with a vertex per corner kind: the top and bottom share no
// vertex with the walls, so each keeps its own normal. The top and bottom come
// first; the walls' vertices and triangles follow.
struct SlabMesh {
  std::string name;
  glm::dvec3 origin{0.0};  // the mesh origin in the world
  std::vector<glm::vec3> positions;
  std::vector<glm::vec3> normals;
  std::vector<glm::vec2> uvs;
  std::vector<std::uint32_t> indices;
  // Where the walls begin in positions (and normals, uvs) and in indices.
  std::size_t first_wall_vertex = 0;
  std::size_t first_wall_index = 0;
  // The rock's linear colour at each wall vertex, from first_wall_vertex on.
  std::vector<glm::vec4> wall_colors;
};

// The body's slab. Nothing after one line naming the body when its land
// cannot be triangulated.
std::optional<SlabMesh> build_slab_mesh(const Body& body, const SlabOptions& options = {});

// Earth-image coordinates of a direction: u = (λ + 180°) / 360°, v = (90° − φ) / 180°.
glm::dvec2 earth_uv(double lon_degrees, double lat_degrees);

}  // namespace drift::tools

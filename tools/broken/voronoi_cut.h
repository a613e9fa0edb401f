// A piece of land cut along the spherical Voronoi cells of a few sites. In
// the gnomonic plane at the land's centroid each bisector great circle is a
// straight line, so every cell is a convex polygon there; the land is
// intersected with each cell in exact arithmetic, so neighbouring pieces
// share their cut edges point for point and joined pieces leave no seams.
// Needs glm and CGAL (Boolean set operations), which stay inside the .cpp.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/vec3.hpp>

#include "tools/geo/spherical_polygon.h"
#include "tools/geo/tangent_plane.h"

namespace drift::tools {

class VoronoiCut {
 public:
  // Cuts the land by the cells of the sites (unit vectors). Nothing after one
  // line naming the land when a point lies outside the plane's reach or the
  // land is not a simple polygon in the plane.
  static std::optional<VoronoiCut> make(const SpherePolygon& land, const TangentPlane& plane,
                                        const std::vector<glm::dvec3>& sites, std::string_view name);

  VoronoiCut(VoronoiCut&&) noexcept;
  VoronoiCut& operator=(VoronoiCut&&) noexcept;
  ~VoronoiCut();

  // The connected pieces, cell after cell.
  std::size_t piece_count() const;
  // The site whose cell holds the piece.
  int piece_cell(std::size_t piece) const;
  // The piece on the unit sphere and its area in steradians.
  const SpherePolygon& piece_polygon(std::size_t piece) const;
  double piece_area(std::size_t piece) const;

  // Length in radians of arc of the boundary each pair of pieces (lower index first) shares.
  const std::map<std::pair<std::size_t, std::size_t>, double>& touching() const;

  // The union of the pieces on the unit sphere: one polygon per connected part.
  std::vector<SpherePolygon> join(const std::vector<std::size_t>& pieces) const;

 private:
  struct Impl;
  explicit VoronoiCut(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace drift::tools

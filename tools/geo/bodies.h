// The 22 bodies of the game made from the source land: the isthmus cuts,
// each piece of land claimed by a body's region (or left out when small or
// unclaimed), and every ring simplified while the body stays a valid set of
// polygons. Needs glm and CGAL (through the planar check).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "tools/geo/lon_lat.h"
#include "tools/geo/spherical_polygon.h"

namespace drift::tools {

struct Body {
  std::string name;
  bool continent = false;
  std::vector<SpherePolygon> polygons;
};

struct GeographyOptions {
  // Douglas–Peucker tolerance along the coast: continents keep a few thousand
  // triangles at most, islands keep their smaller shapes.
  double continent_tolerance_km = 25.0;
  double island_tolerance_km = 8.0;
  // Land smaller than this is left out, whatever region it lies in.
  double min_piece_km2 = 2500.0;
};

// The bodies in the world's order, continents first, polygons in source
// order. Nothing after one line naming the cut or the body that failed.
std::optional<std::vector<Body>> build_bodies(const std::vector<LonLatPolygon>& land,
                                              const GeographyOptions& options);

// The body's land as it stands, cut and assigned but before simplification (for checks and tests).
std::optional<std::vector<Body>> assign_bodies(const std::vector<LonLatPolygon>& land,
                                               const GeographyOptions& options,
                                               std::vector<glm::dvec3>* cut_ends = nullptr);

// Spherical area in km² (Earth radius 6371 km).
double body_area_km2(const Body& body);

// The area-weighted centroid on the unit sphere.
glm::dvec3 body_centroid(const Body& body);

// Points over all rings.
int body_vertex_count(const Body& body);

}  // namespace drift::tools

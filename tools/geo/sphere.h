// Points and great-circle arcs on the unit sphere in the world's geographic
// frame: y up, latitude φ and longitude λ at (cosφ sinλ, sinφ, cosφ cosλ), so
// (0°, 0°) is +z and 90° E is +x. Needs glm.
#pragma once

#include <optional>

#include <glm/vec3.hpp>

#include "tools/geo/lon_lat.h"

namespace drift::tools {

// Mean Earth radius, for areas in square kilometres.
inline constexpr double kEarthRadiusKm = 6371.0;

// The unit vector at a longitude/latitude in degrees.
glm::dvec3 to_unit(LonLat point);

// Longitude/latitude in degrees of a (not necessarily unit) direction; longitude in (-180, 180].
LonLat to_lon_lat(const glm::dvec3& direction);

// Wraps an angle in degrees into (-180, 180].
double wrap_degrees(double degrees);

// Angle in radians between two unit vectors, accurate for tiny and near-opposite pairs.
double angle_between(const glm::dvec3& a, const glm::dvec3& b);

// Angular distance in radians from p to the shorter great-circle arc a–b.
double distance_to_arc(const glm::dvec3& p, const glm::dvec3& a, const glm::dvec3& b);

// Where the shorter arcs a–b and c–d cross, if they do (touching ends count).
std::optional<glm::dvec3> intersect_arcs(const glm::dvec3& a, const glm::dvec3& b, const glm::dvec3& c,
                                         const glm::dvec3& d);

// Signed area in steradians of the spherical triangle (a, b, c): positive when
// the corners run anticlockwise seen from outside the sphere.
double signed_triangle_area(const glm::dvec3& a, const glm::dvec3& b, const glm::dvec3& c);

// The point a fraction t of the way along the shorter arc from a to b.
glm::dvec3 slerp_unit(const glm::dvec3& a, const glm::dvec3& b, double t);

// East and north unit tangents at a unit vector (east is +x at the North Pole).
glm::dvec3 east_at(const glm::dvec3& p);
glm::dvec3 north_at(const glm::dvec3& p);

}  // namespace drift::tools

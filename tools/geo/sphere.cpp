// Great-circle helpers on unit vectors. Needs glm.
#include "tools/geo/sphere.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

namespace drift::tools {

glm::dvec3 to_unit(LonLat point) {
  const double lon = glm::radians(point.lon);
  const double lat = glm::radians(point.lat);
  return {std::cos(lat) * std::sin(lon), std::sin(lat), std::cos(lat) * std::cos(lon)};
}

LonLat to_lon_lat(const glm::dvec3& direction) {
  const double horizontal = std::hypot(direction.x, direction.z);
  // Both angles come from ratios, so the direction's length cancels out. The wrap turns the -180°
  // that atan2 can return into 180°.
  return {wrap_degrees(glm::degrees(std::atan2(direction.x, direction.z))),
          glm::degrees(std::atan2(direction.y, horizontal))};
}

double wrap_degrees(double degrees) {
  // fmod keeps the sign and leaves a value strictly between -360 and 360, so one correction is
  // enough: 540 gives 180 and stays, -190 gives 170.
  double wrapped = std::fmod(degrees, 360.0);
  if (wrapped > 180.0) {
    wrapped -= 360.0;
  } else if (wrapped <= -180.0) {
    wrapped += 360.0;
  }
  return wrapped;
}

double angle_between(const glm::dvec3& a, const glm::dvec3& b) {
  return std::atan2(glm::length(glm::cross(a, b)), glm::dot(a, b));
}

// True when p, already on the great circle with normal n = a × b, lies between a and b.
static bool within_arc(const glm::dvec3& p, const glm::dvec3& a, const glm::dvec3& b, const glm::dvec3& n) {
  // Only the signs matter, so p need not be a unit vector; a zero counts as inside, which keeps
  // the arc's ends.
  return glm::dot(glm::cross(a, p), n) >= 0.0 && glm::dot(glm::cross(p, b), n) >= 0.0;
}

double distance_to_arc(const glm::dvec3& p, const glm::dvec3& a, const glm::dvec3& b) {
  const glm::dvec3 n = glm::cross(a, b);
  const double n_length = glm::length(n);
  const double to_ends = std::min(angle_between(p, a), angle_between(p, b));
  if (n_length < 1e-15) {
    return to_ends;
  }
  const glm::dvec3 unit_n = n / n_length;
  const double off_plane = glm::dot(p, unit_n);
  // The foot is p projected onto the arc's plane. It vanishes when p is the arc's pole, where
  // every point of the arc is a quarter turn away and the ends serve as well.
  const glm::dvec3 foot = p - off_plane * unit_n;
  if (glm::length(foot) < 1e-15 || !within_arc(foot, a, b, n)) {
    return to_ends;
  }
  return std::atan2(std::abs(off_plane), glm::length(foot));
}

std::optional<glm::dvec3> intersect_arcs(const glm::dvec3& a, const glm::dvec3& b, const glm::dvec3& c,
                                         const glm::dvec3& d) {
  const glm::dvec3 n1 = glm::cross(a, b);
  const glm::dvec3 n2 = glm::cross(c, d);
  // The two planes meet in this line, which cuts the sphere at two opposite points; the loop tries
  // both. Its length shrinks with both arcs: two of 1e-6 radians crossing at right angles give
  // about 1e-12, hence the tiny threshold.
  const glm::dvec3 line = glm::cross(n1, n2);
  const double length = glm::length(line);
  // Arcs on one great circle (or degenerate ones) are taken as not crossing.
  if (length < 1e-18) {
    return std::nullopt;
  }
  for (const double sign : {1.0, -1.0}) {
    const glm::dvec3 p = sign * line / length;
    if (within_arc(p, a, b, n1) && within_arc(p, c, d, n2)) {
      return p;
    }
  }
  return std::nullopt;
}

double signed_triangle_area(const glm::dvec3& a, const glm::dvec3& b, const glm::dvec3& c) {
  // Van Oosterom and Strackee: stable for thin and tiny triangles alike.
  const double numerator = glm::dot(a, glm::cross(b, c));
  const double denominator = 1.0 + glm::dot(a, b) + glm::dot(b, c) + glm::dot(c, a);
  // For the three axis directions both terms are 1, giving π/2, an eighth of the sphere's 4π.
  return 2.0 * std::atan2(numerator, denominator);
}

glm::dvec3 slerp_unit(const glm::dvec3& a, const glm::dvec3& b, double t) {
  const double theta = angle_between(a, b);
  // The sine weights would divide by nearly zero here, and over so short an arc the chord is as
  // good.
  if (theta < 1e-9) {
    return glm::normalize(a + (b - a) * t);
  }
  const double s = std::sin(theta);
  return glm::normalize((std::sin((1.0 - t) * theta) / s) * a + (std::sin(t * theta) / s) * b);
}

glm::dvec3 east_at(const glm::dvec3& p) {
  const double lon = std::atan2(p.x, p.z);
  return {std::cos(lon), 0.0, -std::sin(lon)};
}

glm::dvec3 north_at(const glm::dvec3& p) {
  // Up cross east is north: at (0°, 0°), +z cross +x gives +y.
  return glm::cross(glm::normalize(p), east_at(p));
}

}  // namespace drift::tools

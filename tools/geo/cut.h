// Cutting land along a short line across an isthmus: the polygon that the
// line crosses becomes two, one on each side, sharing the cut as an edge, so
// no land is lost. Needs glm.
#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "tools/geo/lon_lat.h"
#include "tools/geo/spherical_polygon.h"

namespace drift::tools {

// A great-circle arc from the sea on one side of an isthmus to the sea on the other.
struct CutLine {
  LonLat from;
  LonLat to;
};

// The two sides, seen walking from the cut's start to its end.
struct CutSides {
  SpherePolygon left;
  SpherePolygon right;
  std::array<glm::dvec3, 2> chord;  // where the cut enters the land and where it leaves
};

// Cuts the polygon along the arc from → to. Nothing when the arc does not
// cross the outer ring exactly twice, or touches a hole.
std::optional<CutSides> cut_polygon(const SpherePolygon& polygon, const glm::dvec3& from,
                                    const glm::dvec3& to);

// Replaces the one polygon of the list that the cut crosses by its left and
// then its right side (at the same place in the list) and gives the two ends
// of the chord, now corners of both sides. When no polygon, or more than
// one, is crossed, or the crossing is not clean, prints one line naming the
// cut, leaves the list unchanged and gives nothing.
std::optional<std::array<glm::dvec3, 2>> apply_cut(std::vector<SpherePolygon>& polygons, const CutLine& cut,
                                                   std::string_view name);

}  // namespace drift::tools

// Geographic coordinates as the source data gives them: polygons of rings in
// longitude/latitude degrees. Needs nothing.
#pragma once

#include <vector>

namespace drift::tools {

// A point in degrees: longitude east of Greenwich, latitude north of the equator.
struct LonLat {
  double lon = 0.0;
  double lat = 0.0;
};

// A closed ring as TopoJSON stores it: the last point repeats the first.
using LonLatRing = std::vector<LonLat>;

// One outer ring and the holes cut out of it.
struct LonLatPolygon {
  LonLatRing outer;
  std::vector<LonLatRing> holes;
};

}  // namespace drift::tools

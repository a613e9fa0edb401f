// Land for the broken-version tests: small made-up continents drawn in
// longitude/latitude, the real geography built once per test process, and
// checks every partition must pass.
#pragma once

#include <string>
#include <vector>

#include "tests/support/real_geography.h"
#include "tools/geo/geography.h"
#include "tools/geo/lon_lat.h"

namespace drift::tools {

// A closed ring through the given corners (the first repeated at the end).
LonLatRing lon_lat_ring(std::vector<LonLat> corners);

// A body made of the polygons, the first its mainland.
Body make_body(std::string name, const std::vector<LonLatPolygon>& polygons);

// A comb: a bar from lon 0° to 30° between lat 0° and 6° with three teeth reaching to
// lat 24°, a lake in the bar, and two small islands east of it. About 6 million km².
Body comb_continent();

// Everything a partition of the continent must be, as gtest failures naming the context:
// areas adding up to the whole, no fragment below the minimum, each fragment one connected
// polygon of the mainland plus whole islands, each island in exactly one fragment, names
// Sphere001… from north to south, and no point of a grid over the land in two fragments.
void expect_valid_partition(const Body& continent, const std::vector<Body>& fragments,
                            const std::string& context);

}  // namespace drift::tools

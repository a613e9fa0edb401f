// Fixture slabs through the geography stage's own slab builder.
#include "tests/tools_generator/slab_fixture.h"

#include <gtest/gtest.h>

#include "tools/geo/bodies.h"
#include "tools/geo/spherical_polygon.h"

namespace drift::tools {

SlabMesh fixture_slab(const char* name, const LonLatRing& ring, double spacing_degrees) {
  Body body;
  body.name = name;
  // The empty braces are the polygon's holes, so each fixture is solid land inside its single
  // ring.
  body.polygons.push_back(to_sphere_polygon(LonLatPolygon{ring, {}}));
  SlabOptions options;
  options.spacing_degrees = spacing_degrees;
  std::optional<SlabMesh> slab = build_slab_mesh(body, options);
  if (!slab) {
    // ASSERT_* needs a function returning void, so the failure is recorded here and the caller
    // carries on with an empty mesh.
    ADD_FAILURE() << "fixture slab " << name << " did not build";
    return SlabMesh{};
  }
  return std::move(*slab);
}

SlabMesh box_slab(const char* name, double lon0, double lat0, double lon1, double lat1) {
  // The corners run anticlockwise only when lon0 < lon1 and lat0 < lat1.
  return fixture_slab(name, {{lon0, lat0}, {lon1, lat0}, {lon1, lat1}, {lon0, lat1}, {lon0, lat0}});
}

SlabMesh l_slab(const char* name) {
  // A 12° square without its 8° north-east corner, which leaves two arms 4° wide meeting at the
  // inner corner (4, 4).
  return fixture_slab(name, {{0, 0}, {12, 0}, {12, 4}, {4, 4}, {4, 12}, {0, 12}, {0, 0}});
}

}  // namespace drift::tools

// Small slabs made in code, as the geography stage makes the bodies' slabs.
#pragma once

#include <memory>
#include <vector>

#include "engine/scene/mesh_instance_3d.h"
#include "tools/geo/lon_lat.h"
#include "tools/geo/slab_mesh.h"

namespace drift::tools {

// The slab of one land ring given in degrees (anticlockwise, last point repeating the first).
SlabMesh fixture_slab(const char* name, const LonLatRing& ring, double spacing_degrees = 3.0);

// A lon/lat box of land, as a slab.
SlabMesh box_slab(const char* name, double lon0, double lat0, double lon1, double lat1);

// An L of land, whose inner corner no single hull can follow.
SlabMesh l_slab(const char* name);

}  // namespace drift::tools

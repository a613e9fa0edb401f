// The colour of the rock that the slabs' coastal walls show: an earthen
// brown-grey that drifts between browner and greyer stretches along the coast
// and varies a little from cliff to cliff, light at the top edge under the
// land and dark at the waterline. It depends on the place alone, so a
// fragment's walls match the whole body's where they follow the same coast.
// Plain double arithmetic, the same on every run. Needs glm.
#pragma once

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace drift::tools {

// The rock's linear colour at a wall corner: direction from the globe's centre (any
// length), and whether the corner is on the wall's top edge or at the waterline.
glm::vec4 coast_rock_color(const glm::dvec3& direction, bool top);

}  // namespace drift::tools

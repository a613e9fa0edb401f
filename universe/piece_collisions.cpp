// Placeholder: being written.
#include "universe/continent.h"

namespace drift {

void Continent::fragment_collision(std::uint64_t, engine::Node*, int, int) {}

}  // namespace drift

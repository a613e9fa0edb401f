// Placeholder: being written.
#include "universe/continent.h"

namespace drift {

void Continent::join_fragments() {}
void Continent::resolve_fragment_tolerance() {}

}  // namespace drift

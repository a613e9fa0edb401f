// Placeholder: being written.
#include "universe/continent.h"

namespace drift {

bool Continent::check_for_detach() {
  return false;
}

}  // namespace drift

#include "ui/ads_link.h"

namespace drift::ads {

bool rewarded_available(const engine::Node& /*asking*/) {
  return false;
}

void init_adds(engine::Node& /*asking*/) {}

void displayRewarderForMinipuzzleUnlock(engine::Node& /*asking*/) {}

}  // namespace drift::ads

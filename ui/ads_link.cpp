#include "ui/ads_link.h"

namespace drift::ads {

bool rewarded_available(const engine::Node& /*asking*/) {
  return false;
}

void init_adds(engine::Node& /*asking*/) {}

void displayRewarderForMinipuzzleUnlock(engine::Node& /*asking*/) {}

bool rewarded_just_displayed(const engine::Node& /*asking*/) {
  return false;
}

bool displayRewarder(const engine::Node& /*asking*/) {
  return false;
}

}  // namespace drift::ads

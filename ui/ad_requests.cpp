/*
 * Answers each ad request with no action and false, whatever node is passed.
 */
#include "ui/ad_requests.h"

namespace drift::ad_requests {

void init_adds(const engine::Node& /*any*/) {}

bool rewarded_just_displayed(const engine::Node& /*any*/) {
  return false;
}

bool displayRewarder(const engine::Node& /*any*/) {
  return false;
}

}  // namespace drift::ad_requests

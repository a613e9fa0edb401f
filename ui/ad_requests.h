// What the panels ask of the ads, and the answers of a build without them:
// no interstitial is requested, no reward was just earned, and no rewarded
// ad can be shown (so the caller shows its error dialog). The ads singleton
// answers these calls once it is built; the panels need nothing else of it.
// Needs engine/core.
#pragma once

#include "engine/core/node.h"

namespace drift::ad_requests {

// Asks for an interstitial ad between puzzles.
void init_adds(const engine::Node& any);
// A rewarded ad was just watched, so the next interstitial is skipped.
bool rewarded_just_displayed(const engine::Node& any);
// Shows a rewarded ad that unlocks the super puzzle; false when none can be shown.
bool displayRewarder(const engine::Node& any);

}  // namespace drift::ad_requests

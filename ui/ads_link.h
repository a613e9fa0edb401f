// What the interface asks of the ads: whether a rewarded ad is ready, a
// request for an interstitial between puzzles, whether a rewarded ad was just
// watched (so the next interstitial is skipped), and showing a rewarded ad,
// for a level unlock or for the super puzzle. The game builds no ads yet, so
// these give the desktop's answers everywhere (no rewarded ad is ever ready
// or just watched, requests do nothing, nothing can be shown); the ads give
// them their phone answers when they come. Needs engine/core.
#pragma once

namespace engine {
class Node;
}

namespace drift::ads {

// A rewarded ad is loaded and can be shown now.
bool rewarded_available(const engine::Node& asking);
// Asks for an interstitial ad between puzzles.
void init_adds(engine::Node& asking);
// Shows a rewarded ad whose reward unlocks the next block of levels.
void displayRewarderForMinipuzzleUnlock(engine::Node& asking);
// A rewarded ad was just watched, so the next interstitial is skipped.
bool rewarded_just_displayed(const engine::Node& asking);
// Shows a rewarded ad that unlocks the super puzzle; false when none can be shown.
bool displayRewarder(const engine::Node& asking);

}  // namespace drift::ads

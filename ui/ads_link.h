// What the interface asks of the ads: whether a rewarded ad is ready, a
// request for an interstitial between puzzles, whether a reward was just
// earned, and showing a rewarded ad for the super puzzle or a level unlock.
// The Monetization singleton answers; without it (a tree built without the
// ads) the answers are the desktop's: no rewarded ad is ever ready, no reward
// was earned, requests do nothing. Needs engine/core.
#pragma once

namespace engine {
class Node;
}

namespace drift::ads {

// A rewarded ad is loaded and can be shown now.
bool rewarded_available(const engine::Node& asking);
// Asks for an interstitial ad between puzzles.
void init_adds(const engine::Node& asking);
// A rewarded ad was just watched, so the next interstitial is skipped.
bool rewarded_just_displayed(const engine::Node& asking);
// Shows a rewarded ad that unlocks the super puzzle; false when none can be shown.
bool displayRewarder(const engine::Node& asking);
// Shows a rewarded ad whose reward unlocks the next block of levels.
void displayRewarderForMinipuzzleUnlock(const engine::Node& asking);

}  // namespace drift::ads

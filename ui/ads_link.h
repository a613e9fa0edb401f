// What the interface asks of the ads: whether a rewarded ad is ready, a
// request for an interstitial between puzzles, and showing a rewarded ad for
// a level unlock. The game builds no ads yet, so these give the desktop's
// answers everywhere (no rewarded ad is ever ready, requests do nothing);
// the ads give them their phone answers when they come. Needs engine/core.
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

}  // namespace drift::ads

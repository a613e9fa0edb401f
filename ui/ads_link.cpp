/*
 * Forwards ad requests to the Monetization node under the tree's root, found anew on each call
 * from the asking node's own tree. A node outside a tree gets the same answers as a tree without
 * Monetization.
 */
#include "ui/ads_link.h"

#include "engine/core/scene_tree.h"
#include "universe/monetization.h"

namespace drift::ads {
namespace {

Monetization* monetization(const engine::Node& asking) {
  engine::SceneTree* tree = asking.tree();
  return tree ? tree->root()->get_node_as<Monetization>("Monetization") : nullptr;
}

}  // namespace

bool rewarded_available(const engine::Node& asking) {
  const Monetization* ads = monetization(asking);
  return ads && ads->rewarded_available;
}

void init_adds(const engine::Node& asking) {
  if (Monetization* ads = monetization(asking))
    ads->init_adds();
}

bool rewarded_just_displayed(const engine::Node& asking) {
  const Monetization* ads = monetization(asking);
  return ads && ads->rewarded_just_displayed;
}

bool displayRewarder(const engine::Node& asking) {
  Monetization* ads = monetization(asking);
  if (!ads)
    return false;
  // Read before the request, so the answer tells whether an ad was ready, not how displayRewarder
  // went.
  const bool shown = ads->rewarded_available;
  ads->displayRewarder();
  return shown;
}

void displayRewarderForMinipuzzleUnlock(const engine::Node& asking) {
  if (Monetization* ads = monetization(asking))
    ads->displayRewarderForMinipuzzleUnlock();
}

}  // namespace drift::ads

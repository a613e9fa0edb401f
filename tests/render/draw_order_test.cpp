// The draw order as a pure function: opaque first in tree order, then
// transparent far to near.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/render/draw_order.h"

namespace engine {
namespace {

DrawItem item(int sequence, bool transparent, double distance) {
  DrawItem d;
  d.sequence = sequence;
  d.transparent = transparent;
  d.distance = distance;
  return d;
}

std::vector<int> sequences(const std::vector<DrawItem>& items) {
  std::vector<int> out;
  for (const DrawItem& d : items)
    out.push_back(d.sequence);
  return out;
}

TEST(DrawOrder, OpaqueInTreeOrderThenTransparentFarToNear) {
  // Clouds (22 away), a near ghost marker (12), a far one (32), opaque globe and pieces anywhere.
  std::vector<DrawItem> items = {
      item(0, false, 22), item(1, true, 22),  item(2, false, 5), item(3, true, 12),
      item(4, true, 32),  item(5, false, 50), item(6, true, 12),
  };
  order_for_drawing(items);
  EXPECT_EQ(sequences(items), (std::vector<int>{0, 2, 5, 4, 1, 3, 6}));
}

TEST(DrawOrder, NanDistanceGoesLastAndEmptyIsFine) {
  std::vector<DrawItem> items = {item(0, true, std::numeric_limits<double>::quiet_NaN()), item(1, true, 3),
                                 item(2, true, 9)};
  order_for_drawing(items);
  EXPECT_EQ(sequences(items), (std::vector<int>{2, 1, 0}));
  std::vector<DrawItem> none;
  order_for_drawing(none);
  EXPECT_TRUE(none.empty());
}

}  // namespace
}  // namespace engine

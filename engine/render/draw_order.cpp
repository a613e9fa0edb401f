#include "engine/render/draw_order.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {
namespace {

// A NaN distance (a broken transform) would break the sort's ordering; it goes last.
double sort_key(double distance) {
  return std::isnan(distance) ? -std::numeric_limits<double>::infinity() : distance;
}

}  // namespace

void order_for_drawing(std::vector<DrawItem>& items) {
  std::sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) {
    if (a.transparent != b.transparent)
      return !a.transparent;
    if (a.transparent) {
      const double da = sort_key(a.distance), db = sort_key(b.distance);
      if (da != db)
        return da > db;
    }
    return a.sequence < b.sequence;
  });
}

}  // namespace engine

// The region table. Rows are tried in order and the first box that holds a
// piece's centroid decides; the islands come before the continents so their
// small boxes win, and the rows without a body before everything, for land
// that lies inside a continent's box but too far out to join it.
#include "tools/geo/body_regions.h"

namespace drift::tools {

namespace {

struct Region {
  std::string_view body;  // empty: left out
  double lon_min;
  double lon_max;
  double lat_min;
  double lat_max;
};

constexpr Region kRegions[] = {
    {"", 5.0, 35.0, 76.0, 81.5},       // Svalbard
    {"", 40.0, 66.0, 79.5, 82.5},      // Franz Josef Land
    {"", 91.5, 94.5, 10.0, 14.5},      // Andaman Islands
    {"", 52.0, 56.0, 11.0, 14.0},      // Socotra
    {"", 145.5, 160.0, 43.0, 51.0},    // Kuril Islands
    {"", -62.0, -57.0, -53.0, -50.5},  // Falkland Islands
    {"iceland", -25.0, -13.0, 63.0, 67.5},
    {"uk_ireland", -11.0, 2.0, 49.8, 61.0},
    {"japan", 129.0, 146.0, 30.5, 46.0},
    {"philipines", 116.5, 127.0, 4.5, 19.5},
    {"indonesia_1", 94.5, 106.5, -6.5, 6.5},    // Sumatra, with Bangka, Nias and Siberut
    {"indonesia_2", 105.0, 114.8, -9.0, -5.8},  // Java and Madura
    {"indonesia_3", 108.5, 119.5, -4.5, 7.5},   // Borneo
    {"sulawesi", 118.5, 124.0, -6.5, 2.0},      // with Muna and Buton
    {"new_guinea", 135.0, 149.5, -11.0, 0.0},
    {"new_zealand", 165.0, 179.5, -48.0, -34.0},
    {"madagascar", 42.0, 51.0, -26.5, -11.5},
    {"cuba", -85.5, -74.0, 19.5, 23.5},
    {"greenland", -60.0, -10.0, 59.0, 84.0},
    {"nunavut", -82.0, -61.0, 63.0, 74.0},  // Baffin, Bylot and Prince Charles Islands
    {"banks_victoria", -126.0, -100.5, 68.0, 74.3},
    {"north_islands", -125.0, -60.0, 74.6, 84.0},  // north of the Parry Channel
    {"australia", 112.0, 155.0, -45.0, -10.5},     // with Tasmania, Kangaroo and Melville Islands
    {"africa", -20.0, 52.0, -36.0, 30.0},
    {"euroasia", -12.0, 180.0, 30.0, 82.0},    // with the Mediterranean and Arctic islands, Sakhalin
    {"euroasia", -12.0, 125.0, 5.0, 30.0},     // Sri Lanka, Hainan, Taiwan
    {"euroasia", -180.0, -175.0, 65.0, 75.0},  // Wrangel Island, past the 180° meridian
    {"north_america", -167.0, -52.0, 27.0,
     75.0},  // with Newfoundland, Vancouver and the southern Arctic islands
    {"south_america", -85.0, -30.0, -60.0, 13.0},  // with Tierra del Fuego, Chiloé, Trinidad
    {"antartica", -180.0, 180.0, -90.0, -60.0},
};

constexpr NamedCut kCuts[] = {
    {"suez", {{32.30, 31.60}, {32.56, 29.60}}},
    {"panama", {{-77.20, 9.00}, {-77.90, 7.00}}},
};

}  // namespace

std::span<const NamedCut> isthmus_cuts() {
  return kCuts;
}

std::string_view region_body(LonLat centroid) {
  for (const Region& region : kRegions) {
    if (centroid.lon >= region.lon_min && centroid.lon <= region.lon_max && centroid.lat >= region.lat_min &&
        centroid.lat <= region.lat_max) {
      return region.body;
    }
  }
  return {};
}

}  // namespace drift::tools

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
    // Svalbard
    {.body = "", .lon_min = 5.0, .lon_max = 35.0, .lat_min = 76.0, .lat_max = 81.5},
    // Franz Josef Land
    {.body = "", .lon_min = 40.0, .lon_max = 66.0, .lat_min = 79.5, .lat_max = 82.5},
    // Andaman Islands
    {.body = "", .lon_min = 91.5, .lon_max = 94.5, .lat_min = 10.0, .lat_max = 14.5},
    // Socotra
    {.body = "", .lon_min = 52.0, .lon_max = 56.0, .lat_min = 11.0, .lat_max = 14.0},
    // Kuril Islands
    {.body = "", .lon_min = 145.5, .lon_max = 160.0, .lat_min = 43.0, .lat_max = 51.0},
    // Falkland Islands
    {.body = "", .lon_min = -62.0, .lon_max = -57.0, .lat_min = -53.0, .lat_max = -50.5},
    {.body = "iceland", .lon_min = -25.0, .lon_max = -13.0, .lat_min = 63.0, .lat_max = 67.5},
    {.body = "uk_ireland", .lon_min = -11.0, .lon_max = 2.0, .lat_min = 49.8, .lat_max = 61.0},
    {.body = "japan", .lon_min = 129.0, .lon_max = 146.0, .lat_min = 30.5, .lat_max = 46.0},
    {.body = "philipines", .lon_min = 116.5, .lon_max = 127.0, .lat_min = 4.5, .lat_max = 19.5},
    // Sumatra, with Bangka, Nias and Siberut
    {.body = "indonesia_1", .lon_min = 94.5, .lon_max = 106.5, .lat_min = -6.5, .lat_max = 6.5},
    // Java and Madura
    {.body = "indonesia_2", .lon_min = 105.0, .lon_max = 114.8, .lat_min = -9.0, .lat_max = -5.8},
    // Borneo
    {.body = "indonesia_3", .lon_min = 108.5, .lon_max = 119.5, .lat_min = -4.5, .lat_max = 7.5},
    // With Muna and Buton
    {.body = "sulawesi", .lon_min = 118.5, .lon_max = 124.0, .lat_min = -6.5, .lat_max = 2.0},
    {.body = "new_guinea", .lon_min = 135.0, .lon_max = 149.5, .lat_min = -11.0, .lat_max = 0.0},
    {.body = "new_zealand", .lon_min = 165.0, .lon_max = 179.5, .lat_min = -48.0, .lat_max = -34.0},
    {.body = "madagascar", .lon_min = 42.0, .lon_max = 51.0, .lat_min = -26.5, .lat_max = -11.5},
    {.body = "cuba", .lon_min = -85.5, .lon_max = -74.0, .lat_min = 19.5, .lat_max = 23.5},
    {.body = "greenland", .lon_min = -60.0, .lon_max = -10.0, .lat_min = 59.0, .lat_max = 84.0},
    // Baffin, Bylot and Prince Charles Islands
    {.body = "nunavut", .lon_min = -82.0, .lon_max = -61.0, .lat_min = 63.0, .lat_max = 74.0},
    {.body = "banks_victoria", .lon_min = -126.0, .lon_max = -100.5, .lat_min = 68.0, .lat_max = 74.3},
    // North of the Parry Channel
    {.body = "north_islands", .lon_min = -125.0, .lon_max = -60.0, .lat_min = 74.6, .lat_max = 84.0},
    // With Tasmania, Kangaroo and Melville Islands
    {.body = "australia", .lon_min = 112.0, .lon_max = 155.0, .lat_min = -45.0, .lat_max = -10.5},
    {.body = "africa", .lon_min = -20.0, .lon_max = 52.0, .lat_min = -36.0, .lat_max = 30.0},
    // With the Mediterranean and Arctic islands, Sakhalin
    {.body = "euroasia", .lon_min = -12.0, .lon_max = 180.0, .lat_min = 30.0, .lat_max = 82.0},
    // Sri Lanka, Hainan, Taiwan
    {.body = "euroasia", .lon_min = -12.0, .lon_max = 125.0, .lat_min = 5.0, .lat_max = 30.0},
    // Wrangel Island, past the 180° meridian
    {.body = "euroasia", .lon_min = -180.0, .lon_max = -175.0, .lat_min = 65.0, .lat_max = 75.0},
    // With Newfoundland, Vancouver and the southern Arctic islands
    {.body = "north_america", .lon_min = -167.0, .lon_max = -52.0, .lat_min = 27.0, .lat_max = 75.0},
    // With Tierra del Fuego, Chiloé, Trinidad
    {.body = "south_america", .lon_min = -85.0, .lon_max = -30.0, .lat_min = -60.0, .lat_max = 13.0},
    {.body = "antartica", .lon_min = -180.0, .lon_max = 180.0, .lat_min = -90.0, .lat_max = -60.0},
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

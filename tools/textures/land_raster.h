// Natural Earth land drawn into the Earth image's layout: a mask with one
// byte per pixel, set where the pixel's centre lies on land. Pixel (x, y)
// has its centre at longitude -180° + (x + ½)·360°/width and latitude
// 90° − (y + ½)·180°/height, as the globe's uvs read the image. Needs the
// geography stage's spherical polygons.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "tools/geo/lon_lat.h"
#include "tools/geo/spherical_polygon.h"

namespace drift::tools {

struct LandMask {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> land;  // row-major, top row first; 1 on land

  bool at(int x, int y) const { return land[static_cast<std::size_t>(y) * width + x] != 0; }
};

// The geographic position of a pixel's centre.
LonLat pixel_lon_lat(int x, int y, int width, int height);

// Scanline fill on the sphere: each ring's edges are crossed by the rows'
// parallels (edges run straight in longitude and latitude, which at the
// source's density is within a hair of the geodesic), the 180° meridian
// wraps, and a ring around a pole fills its cap. Holes are cut out.
LandMask rasterise_land(const std::vector<SpherePolygon>& polygons, int width, int height);

// Reads the TopoJSON land file and rasterises its "land" object; nothing
// after one line naming the file.
std::optional<LandMask> read_land_mask(const std::filesystem::path& land_file, int width, int height);

}  // namespace drift::tools

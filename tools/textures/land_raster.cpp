// The scanline fill. Each ring is filled on its own, so its in-and-out
// count along a row can be anchored without knowing the others: a ring that
// holds no pole is outside somewhere on every parallel it crosses, and a
// ring around a pole is asked once per row whether the row's first pixel is
// inside. Rings then add (outer) or take away (holes) from a per-row count.
#include "tools/textures/land_raster.h"

#include <algorithm>
#include <cmath>

#include "tools/geo/sphere.h"
#include "tools/geo/topojson.h"

namespace drift::tools {
namespace {

// Beyond this latitude a ring may hold a pole, or touch one.
constexpr double kPolarLatitude = 80.0;

struct Crossing {
  int row;
  double lon;
  int delta;  // +1 when walking east across it enters the ring
};

double row_latitude(int y, int height) {
  return 90.0 - (y + 0.5) * 180.0 / height;
}

double column_longitude(int x, int width) {
  return -180.0 + (x + 0.5) * 360.0 / width;
}

// Into [-180, 180), so a crossing on the 180° meridian sits before every column.
double wrap_longitude(double lon) {
  double wrapped = std::fmod(lon + 180.0, 360.0);
  if (wrapped < 0.0)
    wrapped += 360.0;
  return wrapped - 180.0;
}

// The first column whose centre lies east of lon; width when there is none.
int first_column_east_of(double lon, int width) {
  int x = std::clamp(static_cast<int>(std::floor((lon + 180.0) * width / 360.0 - 0.5)) + 1, 0, width);
  while (x > 0 && column_longitude(x - 1, width) > lon)
    --x;
  while (x < width && column_longitude(x, width) <= lon)
    ++x;
  return x;
}

bool at_pole(const LonLat& p) {
  return std::abs(p.lat) > 90.0 - 1e-9;
}

// Where the parallels of the rows cross the ring's edges (the ring's points in degrees).
std::vector<Crossing> ring_crossings(const SphereRing& ring, const std::vector<LonLat>& points, int height) {
  // An anticlockwise ring has its land on the left, so an edge running south is entered walking east.
  const int south_delta = ring_signed_area(ring) > 0.0 ? 1 : -1;
  std::vector<Crossing> crossings;
  for (std::size_t i = 0; i < points.size(); ++i) {
    LonLat a = points[i];
    LonLat b = points[(i + 1) % points.size()];
    if (a.lat == b.lat)
      continue;
    // An edge to a pole is a meridian; the pole's own longitude means nothing.
    if (at_pole(a))
      a.lon = b.lon;
    if (at_pole(b))
      b.lon = a.lon;
    const double lo = std::min(a.lat, b.lat);
    const double hi = std::max(a.lat, b.lat);
    const double dlon = wrap_longitude(b.lon - a.lon);
    const int first = std::max(0, static_cast<int>(std::floor((90.0 - hi) * height / 180.0 - 0.5)));
    const int last = std::min(height - 1, static_cast<int>(std::ceil((90.0 - lo) * height / 180.0 - 0.5)));
    for (int y = first; y <= last; ++y) {
      const double lat = row_latitude(y, height);
      // Half-open, so a vertex exactly on a row's parallel counts once.
      if (lat < lo || lat >= hi)
        continue;
      const double t = (lat - a.lat) / (b.lat - a.lat);
      crossings.push_back({y, wrap_longitude(a.lon + t * dlon), b.lat < a.lat ? south_delta : -south_delta});
    }
  }
  std::sort(crossings.begin(), crossings.end(), [](const Crossing& p, const Crossing& q) {
    return p.row != q.row ? p.row < q.row : p.lon != q.lon ? p.lon < q.lon : p.delta < q.delta;
  });
  return crossings;
}

// Adds weight × (1 inside the ring, 0 outside) to the rows' difference counts (width + 1 per row).
void add_ring(const SphereRing& ring, int weight, int width, int height, std::vector<int>& diff) {
  if (ring.size() < 3)
    return;
  std::vector<LonLat> points;
  points.reserve(ring.size());
  double north = -90.0;
  double south = 90.0;
  for (const glm::dvec3& p : ring) {
    points.push_back(to_lon_lat(p));
    north = std::max(north, points.back().lat);
    south = std::min(south, points.back().lat);
  }
  const std::vector<Crossing> crossings = ring_crossings(ring, points, height);
  const bool north_cap = ring_contains(ring, {0.0, 1.0, 0.0});
  const bool south_cap = ring_contains(ring, {0.0, -1.0, 0.0});
  // Near a pole the crossings may only be a pair that cancels along the 180° meridian, so the
  // row's first pixel is asked instead; the test is exact, only slower.
  const bool probe = north_cap || south_cap || std::max(north, -south) > kPolarLatitude;
  const std::size_t stride = static_cast<std::size_t>(width) + 1;
  std::size_t next = 0;
  for (int y = 0; y < height; ++y) {
    const std::size_t begin = next;
    while (next < crossings.size() && crossings[next].row == y)
      ++next;
    int start = 0;
    if (begin == next) {
      // No edge on this parallel: the whole row is in the ring's polar cap or outside it.
      const double lat = row_latitude(y, height);
      const bool in_cap = (north_cap && lat > north) || (south_cap && lat < south);
      if (!in_cap)
        continue;
      start = 1;
    } else if (probe) {
      const double lon0 = column_longitude(0, width);
      start = ring_contains(ring, to_unit({lon0, row_latitude(y, height)})) ? 1 : 0;
      for (std::size_t i = begin; i < next && crossings[i].lon < lon0; ++i)
        start -= crossings[i].delta;
    } else {
      // Outside somewhere on the parallel: the lowest count is the outside.
      int count = 0;
      int lowest = 0;
      for (std::size_t i = begin; i < next; ++i) {
        count += crossings[i].delta;
        lowest = std::min(lowest, count);
      }
      start = -lowest;
    }
    int* row = diff.data() + static_cast<std::size_t>(y) * stride;
    row[0] += weight * start;
    for (std::size_t i = begin; i < next; ++i)
      row[first_column_east_of(crossings[i].lon, width)] += weight * crossings[i].delta;
  }
}

}  // namespace

LonLat pixel_lon_lat(int x, int y, int width, int height) {
  return {column_longitude(x, width), row_latitude(y, height)};
}

LandMask rasterise_land(const std::vector<SpherePolygon>& polygons, int width, int height) {
  const std::size_t stride = static_cast<std::size_t>(width) + 1;
  std::vector<int> diff(stride * static_cast<std::size_t>(height), 0);
  for (const SpherePolygon& polygon : polygons) {
    add_ring(polygon.outer, 1, width, height, diff);
    for (const SphereRing& hole : polygon.holes)
      add_ring(hole, -1, width, height, diff);
  }
  LandMask mask{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height, 0)};
  for (int y = 0; y < height; ++y) {
    int count = 0;
    for (int x = 0; x < width; ++x) {
      count += diff[static_cast<std::size_t>(y) * stride + x];
      mask.land[static_cast<std::size_t>(y) * width + x] = count > 0 ? 1 : 0;
    }
  }
  return mask;
}

std::optional<LandMask> read_land_mask(const std::filesystem::path& land_file, int width, int height) {
  const std::optional<std::vector<LonLatPolygon>> land = read_topojson_file(land_file, "land");
  if (!land)
    return std::nullopt;
  std::vector<SpherePolygon> polygons;
  for (const LonLatPolygon& polygon : *land) {
    SpherePolygon sphere = to_sphere_polygon(polygon);
    if (!sphere.outer.empty())
      polygons.push_back(std::move(sphere));
  }
  return rasterise_land(polygons, width, height);
}

}  // namespace drift::tools

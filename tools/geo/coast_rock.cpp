// The coastal rock's colours. Needs glm.
#include "tools/geo/coast_rock.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <glm/geometric.hpp>

namespace drift::tools {

namespace {

// Linear light of sRGB (124, 94, 66), an earthen brown, and (116, 110, 102), a warm grey.
constexpr glm::dvec3 kBrown(0.2016, 0.1119, 0.0545);
constexpr glm::dvec3 kGrey(0.1746, 0.1559, 0.1329);

// The top edge is dry soil and sunlit rock; the waterline is wet and in the slab's own shadow.
constexpr double kTopShade = 1.15;
constexpr double kWaterlineShade = 0.6;

// A plane wave over the sphere: its direction, its frequency in radians per radian of arc, its phase.
struct Wave {
  glm::dvec3 direction;
  double frequency;
  double phase;
};

// Waves of broad stretches (tens of degrees), so the coast turns browner or greyer.
constexpr std::array<Wave, 3> kBroad = {{
    {{0.48, 0.60, 0.64}, 7.0, 0.3},
    {{-0.80, 0.36, 0.48}, 9.0, 1.9},
    {{0.28, -0.96, 0.0}, 11.0, 4.1},
}};
// Waves of a few degrees, so neighbouring cliffs differ in brightness.
constexpr std::array<Wave, 3> kFine = {{
    {{0.0, 0.6, -0.8}, 83.0, 0.7},
    {{0.6, 0.0, 0.8}, 127.0, 2.6},
    {{-0.36, 0.48, 0.8}, 181.0, 5.2},
}};

// About -1 to 1, smooth over the sphere.
template <std::size_t N>
double waves(const std::array<Wave, N>& table, const glm::dvec3& unit) {
  double sum = 0.0;
  for (const Wave& w : table) {
    sum += std::sin(w.frequency * glm::dot(w.direction, unit) + w.phase);
  }
  return sum / static_cast<double>(N);
}

}  // namespace

glm::vec4 coast_rock_color(const glm::dvec3& direction, bool top) {
  const glm::dvec3 unit = glm::normalize(direction);
  const double brownness = std::clamp(0.5 + 0.9 * waves(kBroad, unit), 0.0, 1.0);
  const double brightness = 1.0 + 0.2 * waves(kFine, unit);
  const double shade = top ? kTopShade : kWaterlineShade;
  const glm::dvec3 rgb = glm::mix(kGrey, kBrown, brownness) * (brightness * shade);
  return {static_cast<float>(rgb.r), static_cast<float>(rgb.g), static_cast<float>(rgb.b), 1.0f};
}

}  // namespace drift::tools

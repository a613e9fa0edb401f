// Seeded gradient noise in three dimensions, sampled at points on the unit
// sphere so a texture made from it has no seam at the 180° meridian and no
// pinch at the poles. Integer hashing and plain double arithmetic only, so a
// seed gives the same values on every run. Needs glm.
#pragma once

#include <array>
#include <cstdint>

#include <glm/vec3.hpp>

namespace drift::tools {

class SphereNoise {
 public:
  explicit SphereNoise(std::uint64_t seed);

  // Gradient noise at p, about -1 to 1, smooth, zero at every lattice point.
  double at(const glm::dvec3& p) const;
  // Octaves of at(), each at twice the frequency and half the weight of the
  // one before, scaled back to about -1 to 1.
  double fractal(const glm::dvec3& p, int octaves) const;

 private:
  std::array<std::uint8_t, 512> permutation_{};
};

}  // namespace drift::tools

// Perlin's improved noise (quintic fade, twelve edge gradients) over a
// permutation shuffled from the seed with splitmix64.
#include "tools/textures/sphere_noise.h"

#include <cmath>
#include <numeric>

namespace drift::tools {
namespace {

// Advances the caller's state on each call, so repeated calls walk one fixed sequence for a given
// seed.
std::uint64_t splitmix64(std::uint64_t& state) {
  std::uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

// First and second derivatives vanish at 0 and 1, so neighbouring cells join without a crease.
double fade(double t) {
  return t * t * t * (t * (t * 6.0 - 15.0) + 10.0);
}

double lerp(double a, double b, double t) {
  return a + t * (b - a);
}

// The dot product of one of the twelve cube-edge directions with (x, y, z).
double gradient(std::uint8_t hash, double x, double y, double z) {
  // Sixteen hash values cover twelve edges, so four repeat: 12 gives x + y, just as 0 does.
  const int h = hash & 15;
  const double u = h < 8 ? x : y;
  const double v = h < 4 ? y : (h == 12 || h == 14 ? x : z);
  return ((h & 1) == 0 ? u : -u) + ((h & 2) == 0 ? v : -v);
}

}  // namespace

SphereNoise::SphereNoise(std::uint64_t seed) {
  std::array<std::uint8_t, 256> order{};
  std::iota(order.begin(), order.end(), std::uint8_t{0});
  std::uint64_t state = seed;
  // Fisher-Yates shuffle from the top; i + 1 lets an entry stay where it is.
  for (std::size_t i = order.size() - 1; i > 0; --i) {
    const std::size_t j = static_cast<std::size_t>(splitmix64(state) % (i + 1));
    std::swap(order[i], order[j]);
  }
  // The second copy spares the lookups in at() a wrap: A reaches 255 + 255 = 510, so A + 1 is at
  // most 511.
  for (std::size_t i = 0; i < permutation_.size(); ++i)
    permutation_[i] = order[i & 255];
}

double SphereNoise::at(const glm::dvec3& p) const {
  const double fx = std::floor(p.x);
  const double fy = std::floor(p.y);
  const double fz = std::floor(p.z);
  // Floor, not truncation, keeps negative coordinates continuous: -0.25 falls in cell 255 with
  // fraction 0.75. The pattern repeats every 256 units.
  const int X = static_cast<int>(fx) & 255;
  const int Y = static_cast<int>(fy) & 255;
  const int Z = static_cast<int>(fz) & 255;
  const double x = p.x - fx;
  const double y = p.y - fy;
  const double z = p.z - fz;
  const double u = fade(x);
  const double v = fade(y);
  const double w = fade(z);
  const auto& P = permutation_;
  // Hashes chain x, then y, then z, so cells sharing a corner get the same gradient there.
  const int A = P[X] + Y;
  const int AA = P[A] + Z;
  const int AB = P[A + 1] + Z;
  const int B = P[X + 1] + Y;
  const int BA = P[B] + Z;
  const int BB = P[B + 1] + Z;
  return lerp(
      lerp(lerp(gradient(P[AA], x, y, z), gradient(P[BA], x - 1, y, z), u),
           lerp(gradient(P[AB], x, y - 1, z), gradient(P[BB], x - 1, y - 1, z), u), v),
      lerp(lerp(gradient(P[AA + 1], x, y, z - 1), gradient(P[BA + 1], x - 1, y, z - 1), u),
           lerp(gradient(P[AB + 1], x, y - 1, z - 1), gradient(P[BB + 1], x - 1, y - 1, z - 1), u), v),
      w);
}

double SphereNoise::fractal(const glm::dvec3& p, int octaves) const {
  double sum = 0.0;
  double weight = 1.0;
  double total = 0.0;
  double frequency = 1.0;
  for (int i = 0; i < octaves; ++i) {
    // Each octave shifted off the lattice, so their zeros do not line up.
    sum += weight * at(p * frequency + glm::dvec3(17.31 * i, 5.73 * i, 11.17 * i));
    // Three octaves total 1 + 0.5 + 0.25 = 1.75, the divisor that restores the range.
    total += weight;
    weight *= 0.5;
    frequency *= 2.0;
  }
  // With zero or negative octaves nothing is summed, and the result is 0.
  return total > 0.0 ? sum / total : 0.0;
}

}  // namespace drift::tools

/*
 * Packs a float colour into 32 bits, one byte per channel.
 */
#include "engine/ui/color.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
std::uint32_t channel(float v) {
  // Clamping first keeps a channel from spilling into its neighbours' bits; 0.5 scales to 127.5
  // and rounds to 128.
  return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}
}  // namespace

std::uint32_t Color::packed() const {
  return (channel(a) << 24) | (channel(b) << 16) | (channel(g) << 8) | channel(r);
}

}  // namespace engine

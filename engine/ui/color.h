// Color: a straight-alpha RGBA colour of the interface, with the conversions
// that drawing and the palette need. No dependencies.
#pragma once

#include <cstdint>

namespace engine {

struct Color {
  float r = 1;
  float g = 1;
  float b = 1;
  float a = 1;

  // A colour from 0xRRGGBB and an alpha in 0..1.
  static constexpr Color hex(std::uint32_t rgb, float alpha = 1.0f) {
    return {static_cast<float>((rgb >> 16) & 0xff) / 255.0f, static_cast<float>((rgb >> 8) & 0xff) / 255.0f,
            static_cast<float>(rgb & 0xff) / 255.0f, alpha};
  }
  // The same colour with another alpha.
  constexpr Color with_alpha(float alpha) const { return {r, g, b, alpha}; }
  // Component-wise product: how modulate tints what a control draws.
  constexpr Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
  // Linear blend toward o by t in 0..1.
  constexpr Color lerp(const Color& o, float t) const {
    return {r + (o.r - r) * t, g + (o.g - g) * t, b + (o.b - b) * t, a + (o.a - a) * t};
  }
  // Packed as ImGui's ImU32 (A in the high byte, then B, G, R), clamped.
  std::uint32_t packed() const;
  constexpr bool operator==(const Color&) const = default;
};

}  // namespace engine

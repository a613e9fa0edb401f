// LinearColor: a linear-light RGBA colour in floats, as materials, lights and
// vertex data hold it. Authored colours (picked in sRGB) go through
// from_srgb so lighting and blending work on linear values.
#pragma once

#include <cmath>

namespace engine {

struct LinearColor {
  float r = 1, g = 1, b = 1, a = 1;

  constexpr LinearColor() = default;
  constexpr LinearColor(float red, float green, float blue, float alpha = 1)
      : r(red), g(green), b(blue), a(alpha) {}

  // One sRGB-encoded channel in [0, 1] to linear light.
  static float srgb_to_linear(float c) {
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
  }
  // One linear channel in [0, 1] to its sRGB encoding.
  static float linear_to_srgb(float c) {
    return c <= 0.0031308f ? c * 12.92f : 1.055f * std::pow(c, 1 / 2.4f) - 0.055f;
  }
  // A colour given in sRGB (as picked on screen); alpha stays linear.
  static LinearColor from_srgb(float red, float green, float blue, float alpha = 1) {
    return LinearColor(srgb_to_linear(red), srgb_to_linear(green), srgb_to_linear(blue), alpha);
  }

  // this + (to − this)·t, channel by channel (alpha too).
  constexpr LinearColor lerp(const LinearColor& to, float t) const {
    return LinearColor(r + (to.r - r) * t, g + (to.g - g) * t, b + (to.b - b) * t, a + (to.a - a) * t);
  }

  bool operator==(const LinearColor&) const = default;
};

}  // namespace engine

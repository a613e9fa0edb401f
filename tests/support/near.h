// Closeness checks for vectors and transforms that print both sides when they
// fail, and π for the tests that turn things by it.
#pragma once

#include <numbers>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "engine/math/transform.h"

namespace engine {

inline constexpr double kPi = std::numbers::pi;

inline ::testing::AssertionResult near(Vec3 a, Vec3 b, double eps = 1e-9) {
  if (glm::length(a - b) <= eps) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure()
         << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", " << b.y << ", " << b.z << ")";
}

inline ::testing::AssertionResult near(const Transform& a, const Transform& b, double eps = 1e-9) {
  if (a.is_equal_approx(b, eps)) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure()
         << "transforms differ; origins " << a.origin.x << ", " << a.origin.y << ", " << a.origin.z << " vs "
         << b.origin.x << ", " << b.origin.y << ", " << b.origin.z;
}

}  // namespace engine

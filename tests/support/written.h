// A write a test expects to work (a scene, an image, a file): success, or a
// test failure that carries the writer's error line.
#pragma once

#include <gtest/gtest.h>

#include "engine/core/result.h"

namespace engine::testing {

inline ::testing::AssertionResult written(const Result<void>& result) {
  if (result)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << result.error().message();
}

}  // namespace engine::testing

// The whole text of a file that a test expects to find; one that cannot be
// read fails the test with the reason ("Cannot read <path>: ...") and gives "".
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>

#include "engine/core/file_io.h"

namespace engine::testing {

inline std::string file_text(const std::filesystem::path& path) {
  Result<std::string> text = read_text_file(path);
  if (!text.ok()) {
    ADD_FAILURE() << text.error().message();
    return {};
  }
  return std::move(text).value();
}

}  // namespace engine::testing

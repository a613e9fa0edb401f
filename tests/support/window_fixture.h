// The fixture base of the tests that draw into a real window: one window and
// renderer per test suite, the renderer made with the shaders the suite gives
// (a game's, when it draws the game's scenes). Without a display there is no
// window, and each test says so and is skipped.
#pragma once

#include <memory>
#include <span>

#include <gtest/gtest.h>

#include "engine/platform/window.h"
#include "engine/render/renderer.h"

namespace engine {

class WindowTest : public ::testing::Test {
 protected:
  // Called from the suite's SetUpTestSuite.
  static void open_window(const char* title, int width, int height,
                          std::span<const ShaderSource> shaders = {}) {
    WindowOptions options;
    options.title = title;
    options.width = width;
    options.height = height;
    options.vsync = false;
    options.resizable = false;
    window_ = Window::create(options);
    if (window_) {
      renderer_ = Renderer::create(shaders);
    }
  }
  static void TearDownTestSuite() {
    renderer_.reset();
    window_.reset();
  }

  // A suite's own SetUp calls this first and returns when the test is skipped or failed.
  void SetUp() override {
    if (!window_) {
      GTEST_SKIP() << "no display to open a window on (run under xvfb-run to draw)";
    }
    ASSERT_NE(renderer_.get(), nullptr) << "the renderer did not start on this GL context";
  }
  static bool cannot_draw() { return IsSkipped() || HasFatalFailure(); }

  static inline std::unique_ptr<Window> window_;
  static inline std::unique_ptr<Renderer> renderer_;
};

}  // namespace engine

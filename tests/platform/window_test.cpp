// A real window and GL 3.3 core context, when there is a display to open it
// on (run under xvfb-run for Mesa's llvmpipe); skipped plainly otherwise.
#include "engine/platform/window.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "engine/core/scene_tree.h"

namespace engine {
namespace {

bool have_display() {
  const char* x = std::getenv("DISPLAY");
  const char* wl = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (wl && *wl);
}

std::unique_ptr<Window> small_window() {
  WindowOptions o;
  o.title = "platform test";
  o.width = 320;
  o.height = 240;
  o.vsync = false;
  return Window::create(o);
}

TEST(PlatformWindow, OpensAGl33CoreContext) {
  if (!have_display())
    GTEST_SKIP() << "no display (DISPLAY and WAYLAND_DISPLAY unset); run under xvfb-run -a";
  auto w = small_window();
  ASSERT_NE(w, nullptr);
  EXPECT_NE(w->native(), nullptr);
  EXPECT_NE(w->gl_context(), nullptr);
  EXPECT_EQ(w->size().x, 320);
  EXPECT_EQ(w->size().y, 240);
  EXPECT_GE(w->drawable_size().x, 320);
  EXPECT_GE(w->drawable_size().y, 240);

  const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  ASSERT_NE(version, nullptr);
  int major = 0, minor = 0;
  ASSERT_EQ(std::sscanf(version, "%d.%d", &major, &minor), 2) << version;
  EXPECT_GE(major * 10 + minor, 33) << version;
  EXPECT_GE(epoxy_gl_version(), 33);
  GLint profile = 0;
  glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &profile);
  EXPECT_TRUE(profile & GL_CONTEXT_CORE_PROFILE_BIT) << "profile mask " << profile;
  GLint depth = 0;
  glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE,
                                        &depth);
  EXPECT_GE(depth, 24);

  glClearColor(0.1f, 0.2f, 0.3f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  w->swap();
}

TEST(PlatformWindow, FullscreenTogglesAndTheResizeIsReported) {
  if (!have_display())
    GTEST_SKIP() << "no display (DISPLAY and WAYLAND_DISPLAY unset); run under xvfb-run -a";
  auto w = small_window();
  ASSERT_NE(w, nullptr);
  SceneTree tree;
  Point2 reported;
  int calls = 0;
  w->set_resize_callback([&](Point2 size, Point2) {
    reported = size;
    ++calls;
  });
  EXPECT_FALSE(w->is_fullscreen());
  w->toggle_fullscreen();
  EXPECT_TRUE(w->is_fullscreen());
  // The X server answers asynchronously, and on a busy machine slowly: wait
  // for the first resize, then until ten pumps in a row bring no further one.
  // A resize from the window's own creation may still be queued: wait for one
  // that brings the fullscreen size.
  bool resized = false;
  for (int i = 0; i < 4000 && !resized; ++i) {
    w->pump(tree);
    resized = w->resized() && reported.x > 320;
    if (!resized)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_TRUE(resized) << "no resize to the fullscreen size after going fullscreen";
  for (int quiet = 0, i = 0; quiet < 10 && i < 1000; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    w->pump(tree);
    quiet = w->resized() ? 0 : quiet + 1;  // the flag lasts one pump
  }
  EXPECT_FALSE(w->resized());
  EXPECT_GE(calls, 1);
  EXPECT_EQ(reported.x, w->size().x);
  EXPECT_EQ(reported.y, w->size().y);
  EXPECT_GT(reported.x, 320);
  w->toggle_fullscreen();
  EXPECT_FALSE(w->is_fullscreen());
}

TEST(PlatformWindow, PumpTurnsTheQuitRequestIntoTreeQuit) {
  if (!have_display())
    GTEST_SKIP() << "no display (DISPLAY and WAYLAND_DISPLAY unset); run under xvfb-run -a";
  auto w = small_window();
  ASSERT_NE(w, nullptr);
  // SDL answers Ctrl+C with a quit event when it owns the SIGINT handler; without it, raising would kill us.
  struct sigaction current {};
  ASSERT_EQ(sigaction(SIGINT, nullptr, &current), 0);
  if (current.sa_handler == SIG_DFL || current.sa_handler == SIG_IGN) {
    GTEST_SKIP() << "SDL installed no SIGINT handler here, so there is no way to post a quit";
  }
  SceneTree tree;
  int raw_events = 0;
  w->set_raw_event_listener([&](const SDL_Event&) { ++raw_events; });
  w->pump(tree);
  ASSERT_FALSE(tree.quit_requested());
  const int before = raw_events;
  std::raise(SIGINT);
  w->pump(tree);
  EXPECT_TRUE(tree.quit_requested());
  EXPECT_EQ(tree.exit_code(), 0);
  EXPECT_GT(raw_events, before) << "the raw listener sees the quit event too";
}

}  // namespace
}  // namespace engine

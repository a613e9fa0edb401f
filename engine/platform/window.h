// The game window: an SDL2 window with an OpenGL 3.3 core context (sRGB
// capable, multisampled, 24-bit depth), and the event pump that turns SDL
// events into engine input events on the scene tree. SDL stays in the .cpp;
// the value translation lives in input_translate.h and touch_tracker.h.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/context.h"
#include "engine/core/input_event.h"
#include "engine/platform/touch_tracker.h"

struct SDL_Window;
union SDL_Event;

namespace engine {

class SceneTree;

struct WindowOptions {
  std::string title = app_identity().title;  // the game names itself in the engine context
  int width = 1280;
  int height = 720;
  bool fullscreen = false;
  bool vsync = true;
  int msaa_samples = 4;  // 0 turns multisampling off
  bool resizable = true;
  // The left mouse button and its drags become touches of one finger (a desktop standing in for a phone).
  bool mouse_as_finger = false;
};

class Window {
 public:
  // Called with the new window size and drawable size after a resize.
  using ResizeCallback = std::function<void(Point2 size, Point2 drawable_size)>;
  // Sees every raw SDL event before translation (the ImGui backend wants them).
  using RawEventListener = std::function<void(const SDL_Event&)>;

  // Opens the window and its GL context; nullptr and one printed line when it cannot (no display).
  static std::unique_ptr<Window> create(const WindowOptions& options);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Shows the frame just drawn.
  void swap();
  // The window's size in window pixels (what pointer positions are measured in).
  Point2 size() const;
  // The framebuffer's size in real pixels (larger on high-density screens).
  Point2 drawable_size() const;
  // Switches between a desktop-sized borderless fullscreen and the window.
  void set_fullscreen(bool on);
  // Flips fullscreen (F11 does this).
  void toggle_fullscreen();
  // True while the window covers the screen.
  bool is_fullscreen() const;
  // Waits for the display's refresh on swap when on; returns false when the driver refuses.
  bool set_vsync(bool on);
  // The SDL_Window behind this window.
  void* native() const;
  // The SDL GL context (for the ImGui backend).
  void* gl_context() const;

  // Polls every pending SDL event and pushes the engine events onto the tree.
  void pump(SceneTree& tree);
  // True when a resize arrived during the last pump.
  bool resized() const { return resized_; }
  // Hears every resize as it is pumped.
  void set_resize_callback(ResizeCallback callback) { on_resize_ = std::move(callback); }
  // Hears every raw SDL event before it is translated.
  void set_raw_event_listener(RawEventListener listener) { raw_listener_ = std::move(listener); }

 private:
  Window() = default;
  void handle(const SDL_Event& event, SceneTree& tree);
  void handle_window_event(const SDL_Event& event, SceneTree& tree);

  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  TouchTracker touches_;
  bool mouse_as_finger_ = false;
  bool resized_ = false;
  ResizeCallback on_resize_;
  RawEventListener raw_listener_;
};

}  // namespace engine

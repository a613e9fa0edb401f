// SDL window, GL context and the event pump.
#include "engine/platform/window.h"

#include <SDL.h>

#include <string>
#include <string_view>

#if defined(__linux__)
#include <dlfcn.h>
#include <link.h>
#endif

#include "engine/core/log.h"
#include "engine/core/scene_tree.h"
#include "engine/platform/gamepads.h"
#include "engine/platform/input_translate.h"

namespace engine {
namespace {

constexpr Uint32 kSubsystems = SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER;

void set_gl_attributes(int msaa_samples, bool srgb) {
  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  // macOS hands out a core context only when it is forward compatible.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_FRAMEBUFFER_SRGB_CAPABLE, srgb ? 1 : 0);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, msaa_samples > 0 ? 1 : 0);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, msaa_samples > 0 ? msaa_samples : 0);
}

Point2 point(int x, int y) {
  return {static_cast<float>(x), static_cast<float>(y)};
}

// SDL unloads the GL library, and with it the driver, whenever its last GL
// window closes, and reloads it for the next. Keeping what is loaded once the
// first context exists saves that reload, and keeps the driver's own leaks
// traceable to a named library where the sanitizer's suppressions can find them.
void keep_gl_driver_loaded() {
#if defined(__linux__)
  static bool done = false;
  if (done)
    return;
  done = true;
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void*) {
        const std::string_view name = info->dlpi_name ? info->dlpi_name : "";
        if (name.find("GL") != std::string_view::npos || name.find("dri") != std::string_view::npos ||
            name.find("LLVM") != std::string_view::npos || name.find("glapi") != std::string_view::npos) {
          // NOLOAD takes another reference on the loaded copy; NODELETE makes it permanent.
          dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
        }
        return 0;
      },
      nullptr);
#endif
}

void push_all(SceneTree& tree, const std::vector<InputEvent>& events) {
  for (const InputEvent& e : events)
    tree.push_input(e);
}

}  // namespace

std::unique_ptr<Window> Window::create(const WindowOptions& options) {
  // Desktop mice must not pose as fingers; the reverse (touch posing as a mouse) is dropped in the pump.
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  // The close button is the game's to answer (it may ask first); a signal still quits.
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  if (SDL_InitSubSystem(kSubsystems) != 0) {
    log_error("platform", "Cannot open a window: ", SDL_GetError());
    return nullptr;
  }
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.resizable)
    flags |= SDL_WINDOW_RESIZABLE;
  if (options.fullscreen)
    flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;

  // Ask for everything first, then give up multisampling and sRGB one at a
  // time: some drivers offer no such pixel format, and a plain window beats none.
  struct Attempt {
    int samples;
    bool srgb;
  };
  const Attempt attempts[] = {{options.msaa_samples, true}, {0, true}, {0, false}};
  std::unique_ptr<Window> w(new Window());
  std::string error;
  for (const Attempt& a : attempts) {
    if (&a != attempts && a.samples == options.msaa_samples && a.srgb)
      continue;
    set_gl_attributes(a.samples, a.srgb);
    w->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  options.width, options.height, flags);
    if (w->window_)
      w->context_ = SDL_GL_CreateContext(w->window_);
    if (w->context_) {
      if (!a.srgb) {
        log_info("platform", "Window opened without multisampling or an sRGB framebuffer");
      } else if (a.samples != options.msaa_samples) {
        log_info("platform", "Window opened without multisampling");
      }
      break;
    }
    error = SDL_GetError();
    if (w->window_)
      SDL_DestroyWindow(w->window_);
    w->window_ = nullptr;
  }
  if (!w->context_) {
    log_error("platform", "Cannot create an OpenGL 3.3 context: ", error);
    // The destructor releases the subsystems taken above.
    return nullptr;
  }
  SDL_GL_MakeCurrent(w->window_, w->context_);
  keep_gl_driver_loaded();
  w->set_vsync(options.vsync);
  w->touches_.set_area(w->size());
  w->mouse_as_finger_ = options.mouse_as_finger;
  return w;
}

Window::~Window() {
  gamepads::close_all();
  if (context_)
    SDL_GL_DeleteContext(context_);
  if (window_)
    SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(kSubsystems);
}

void Window::swap() {
  SDL_GL_SwapWindow(window_);
}

Point2 Window::size() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  return point(w, h);
}

Point2 Window::drawable_size() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return point(w, h);
}

void Window::set_fullscreen(bool on) {
  if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    log_warning("platform", "Cannot change fullscreen: ", SDL_GetError());
  }
}

void Window::toggle_fullscreen() {
  set_fullscreen(!is_fullscreen());
}

bool Window::is_fullscreen() const {
  return (SDL_GetWindowFlags(window_) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP)) != 0;
}

bool Window::set_vsync(bool on) {
  if (SDL_GL_SetSwapInterval(on ? 1 : 0) == 0)
    return true;
  log_warning("platform", "Cannot set vsync ", on ? "on" : "off", ": ", SDL_GetError());
  return false;
}

void* Window::native() const {
  return window_;
}

void* Window::gl_context() const {
  return context_;
}

void Window::pump(SceneTree& tree) {
  resized_ = false;
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    if (raw_listener_)
      raw_listener_(event);
    handle(event, tree);
  }
}

void Window::handle_window_event(const SDL_Event& event, SceneTree& tree) {
  switch (event.window.event) {
    case SDL_WINDOWEVENT_CLOSE:
      // The close button: the game may ask first.
      tree.request_close();
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      tree.notify_focus(true);
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      // Fingers lifted while we are away are never reported; lift them now.
      push_all(tree, touches_.release_all());
      tree.notify_focus(false);
      break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      resized_ = true;
      touches_.set_area(size());
      if (on_resize_)
        on_resize_(size(), drawable_size());
      break;
    default:
      break;
  }
}

void Window::handle(const SDL_Event& event, SceneTree& tree) {
  switch (event.type) {
    case SDL_QUIT:
    case SDL_APP_TERMINATING:
      // A signal or the system ending the run.
      tree.quit(0);
      break;
    case SDL_WINDOWEVENT:
      handle_window_event(event, tree);
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const bool down = event.type == SDL_KEYDOWN;
      const InputEvent e = translate_key(event.key.keysym.sym, down, event.key.repeat != 0);
      if (e.key == 0)
        break;
      if (e.key == key::F11 && down && !e.echo)
        toggle_fullscreen();
      tree.push_input(e);
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      // The OS's copy of a touch: the touch tracker already made the primary press.
      if (event.button.which == SDL_TOUCH_MOUSEID)
        break;
      const MouseButton b = translate_mouse_button(event.button.button);
      if (b == MouseButton::None)
        break;
      const bool down = event.type == SDL_MOUSEBUTTONDOWN;
      if (mouse_as_finger_ && b == MouseButton::Left) {
        const Point2 at = point(event.button.x, event.button.y);
        push_all(tree, down ? touches_.mouse_down(at, event.button.timestamp) : touches_.mouse_up(at));
        break;
      }
      tree.push_input(InputEvent::make_mouse_button(b, down, point(event.button.x, event.button.y),
                                                    down && event.button.clicks == 2));
      break;
    }
    case SDL_MOUSEWHEEL:
      if (event.wheel.which == SDL_TOUCH_MOUSEID)
        break;
      push_all(tree, translate_wheel(event.wheel.y, event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED,
                                     point(event.wheel.mouseX, event.wheel.mouseY)));
      break;
    case SDL_MOUSEMOTION:
      if (event.motion.which == SDL_TOUCH_MOUSEID)
        break;
      if (mouse_as_finger_ && touches_.mouse_is_down()) {
        push_all(tree, touches_.mouse_motion(point(event.motion.x, event.motion.y)));
        break;
      }
      tree.push_input(InputEvent::make_motion(point(event.motion.x, event.motion.y),
                                              point(event.motion.xrel, event.motion.yrel)));
      break;
    case SDL_FINGERDOWN:
      if (event.tfinger.touchId == SDL_MOUSE_TOUCHID)
        break;
      push_all(tree, touches_.finger_down(event.tfinger.fingerId, event.tfinger.x, event.tfinger.y,
                                          event.tfinger.timestamp));
      break;
    case SDL_FINGERMOTION:
      if (event.tfinger.touchId == SDL_MOUSE_TOUCHID)
        break;
      push_all(tree, touches_.finger_motion(event.tfinger.fingerId, event.tfinger.x, event.tfinger.y));
      break;
    case SDL_FINGERUP:
      if (event.tfinger.touchId == SDL_MOUSE_TOUCHID)
        break;
      push_all(tree, touches_.finger_up(event.tfinger.fingerId, event.tfinger.x, event.tfinger.y));
      break;
    case SDL_CONTROLLERDEVICEADDED:
      gamepads::open(event.cdevice.which);
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      gamepads::close(event.cdevice.which);
      push_all(tree, gamepad_released_events());
      break;
    case SDL_CONTROLLERAXISMOTION: {
      const JoyAxis a = translate_joy_axis(event.caxis.axis);
      const float value = scale_joy_axis(event.caxis.value);
      if (a != JoyAxis::None)
        tree.push_input(InputEvent::make_joy_axis(a, value));
      break;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      const JoyButton b = translate_joy_button(event.cbutton.button);
      const bool down = event.type == SDL_CONTROLLERBUTTONDOWN;
      if (b != JoyButton::None)
        tree.push_input(InputEvent::make_joy_button(b, down));
      break;
    }
    default:
      break;
  }
}

}  // namespace engine

#include "app/windowed.h"

#include <algorithm>
#include <chrono>

#include "app/autoplayer.h"
#include "app/input_script.h"
#include "app/options.h"
#include "engine/core/log.h"
#include "engine/core/print.h"
#include "engine/core/scene_tree.h"
#include "engine/platform/os.h"
#include "engine/platform/window.h"
#include "engine/render/renderer.h"
#include "engine/ui/gui.h"
#include "universe/game_shaders.h"

namespace drift {

namespace {

// The most physics ticks an autoplayed frame plays before it is drawn.
constexpr int kMaxAutoplayTicksPerFrame = 8;

// The script's pictures of the frame just drawn; a failed one is an error line and the run goes on.
void save_script_screenshots(engine::Renderer& renderer, const ScriptPlayer& script) {
  for (const std::string& file : script.screenshots_due()) {
    if (engine::ok_or_log(renderer.screenshot_png(file), "app")) {
      engine::print_parts("Screenshot saved: ", file);
    }
  }
}

}  // namespace

int run_windowed(engine::SceneTree& tree, engine::Gui& gui, const Options& options, ScriptPlayer* script,
                 Autoplayer* autoplayer) {
  engine::WindowOptions window_options;
  window_options.width = options.window_width;
  window_options.height = options.window_height;
  window_options.fullscreen = options.fullscreen;
  // A phone stood in for on a desktop: the mouse is the player's finger.
  window_options.mouse_as_finger = engine::is_touchscreen_available();
  std::unique_ptr<engine::Window> window = engine::Window::create(window_options);
  if (!window) {
    engine::log_error("app", "No window can be opened here; --headless runs the game without one");
    return 1;
  }
  std::unique_ptr<engine::Renderer> renderer = engine::Renderer::create(game_shaders());
  if (!renderer) {
    return 1;
  }
  auto fit_interface = [&gui](engine::Point2 size) {
    gui.set_window_size(static_cast<int>(size.x), static_cast<int>(size.y));
  };
  fit_interface(window->size());
  window->set_resize_callback([&](engine::Point2 size, engine::Point2) { fit_interface(size); });
  gui.make_current();
  renderer->init_interface();

  using clock = std::chrono::steady_clock;
  auto last = clock::now();
  const auto started = last;
  while (!tree.quit_requested()) {
    window->pump(tree);
    const auto now = clock::now();
    // A frame that stalled (a drag of the window, a debugger) counts as a short one.
    const double delta = std::min(std::chrono::duration<double>(now - last).count(), 0.25);
    last = now;
    // The autoplayer decides before every physics tick, as it does headless (and a script's
    // screenshots beside it keep to that game time); so does a script's autoplay. Where frames
    // are slow to draw (a software renderer) it plays the ticks of the time the frame took, up
    // to kMaxAutoplayTicksPerFrame, before drawing again, so the game keeps near its own pace.
    const auto autoplaying = [&] { return autoplayer || (script && script->autoplaying()); };
    const int ticks = autoplaying()
                          ? std::clamp(static_cast<int>(delta / engine::SceneTree::kPhysicsDelta + 0.5), 1,
                                       kMaxAutoplayTicksPerFrame)
                          : 1;
    for (int tick = 0; tick < ticks && !tree.quit_requested(); ++tick) {
      const double step = autoplaying() ? engine::SceneTree::kPhysicsDelta : delta;
      if (script) {
        script->begin_frame(tree, step);
      }
      if (autoplayer) {
        autoplayer->begin_frame(tree, step);
      }
      tree.frame(step);
      // A picture due now is of this tick; a script whose autoplay ended goes on at frame pace.
      if (!autoplaying() || (script && !script->screenshots_due().empty())) {
        break;
      }
    }

    renderer->draw(tree, window->drawable_size());
    renderer->begin_interface_frame(gui.font_generation());
    renderer->draw_interface(gui.draw());
    if (script) {
      save_script_screenshots(*renderer, *script);
    }

    if (!options.screenshot.empty() && std::chrono::duration<double>(clock::now() - started).count() >=
                                           options.screenshot_at.value_or(0.0)) {
      const bool saved = engine::ok_or_log(renderer->screenshot_png(options.screenshot), "app");
      if (saved) {
        engine::print_parts("Screenshot saved: ", options.screenshot);
      }
      tree.quit(saved ? 0 : 1);
    }
    window->swap();
  }
  renderer->shutdown_interface();
  return tree.exit_code();
}

}  // namespace drift

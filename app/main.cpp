// continental-drift: reads the command line, sets up the device services,
// builds the tree with the singletons and runs it, in a window or headless.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/autoplayer.h"
#include "app/game.h"
#include "app/input_script.h"
#include "app/options.h"
#include "app/smoke.h"
#include "app/windowed.h"
#include "engine/assets/packaged_path.h"
#include "engine/audio/audio_server.h"
#include "engine/core/print.h"
#include "engine/core/random.h"
#include "engine/core/scene_tree.h"
#include "engine/notation/notation.h"
#include "engine/physics/bullet_world.h"
#include "engine/platform/os.h"
#include "engine/ui/gui.h"
#include "ui/ui.h"
#include "universe/identity.h"
#include "universe/universe.h"

namespace {

constexpr int kUsageError = 2;

int usage_error(const std::string& reason) {
  std::fprintf(stderr, "continental-drift: %s\n", reason.c_str());
  return kUsageError;
}

// Prints the packaged version; 1 when the package cannot say.
int print_version() {
  const auto misc = engine::read_notation_file(engine::packaged_file("data/misc.res"));
  if (!misc.ok()) {
    std::fprintf(stderr, "continental-drift: %s\n", misc.error().message().c_str());
    return 1;
  }
  engine::print_parts("continental-drift ", misc->get("version").as_text());
  return 0;
}

// Runs the tree without a window until it quits or the tick budget is spent.
int run_headless(engine::SceneTree& tree, const drift::Options& options, drift::ScriptPlayer* script,
                 drift::Autoplayer* autoplayer) {
  for (std::int64_t done = 0; !tree.quit_requested() && (!options.ticks || done < *options.ticks); ++done) {
    if (script) {
      script->begin_frame(tree, engine::SceneTree::kPhysicsDelta);
    }
    if (autoplayer) {
      autoplayer->begin_frame(tree, engine::SceneTree::kPhysicsDelta);
    }
    if (script || autoplayer) {
      drift::wait_for_loading(tree);
    }
    tree.run_ticks(1);
  }
  return tree.exit_code();
}

// Runs a windowed game until the --ticks budget (if any) is spent, then asks it to quit.
void limit_ticks(engine::SceneTree& tree, const drift::Options& options) {
  if (options.ticks && !options.headless) {
    const std::uint64_t last = static_cast<std::uint64_t>(*options.ticks);
    tree.add_physics_stepper([&tree, last](double) {
      if (tree.physics_frames() >= last) {
        tree.quit(0);
      }
    });
  }
}

}  // namespace

int main(int argc, char** argv) {
  engine::set_app_identity(drift::game_identity());
  drift::register_behaviours();
  const drift::ParsedOptions parsed = drift::parse_options(std::vector<std::string>(argv + 1, argv + argc));
  if (!parsed.ok()) {
    return usage_error(parsed.error);
  }
  const drift::Options& options = parsed.options;
  if (options.help) {
    std::fputs(drift::options_help().c_str(), stdout);
    return 0;
  }
  if (!options.content_dir.empty()) {
    std::error_code ec;
    if (!std::filesystem::is_directory(options.content_dir, ec)) {
      return usage_error("--content: no folder at '" + options.content_dir + "'");
    }
    engine::set_content_dir(std::filesystem::absolute(options.content_dir));
  }
  if (options.version) {
    return print_version();
  }
  if (options.level) {
    if (const std::string problem = drift::start_level_problem(*options.level); !problem.empty()) {
      return usage_error(problem);
    }
  }
  // A script that cannot be played stops the run before anything starts.
  std::optional<drift::ScriptPlayer> script;
  if (!options.script.empty()) {
    engine::Result<drift::Script> read = drift::read_script(options.script);
    if (!read.ok()) {
      std::fprintf(stderr, "%s\n", read.error().message().c_str());
      return kUsageError;
    }
    // The autoplayer plays alone: a script beside it only takes pictures of the game.
    for (const drift::ScriptStep& step : read->steps) {
      using Kind = drift::ScriptStep::Kind;
      if (options.autoplay && step.kind != Kind::Screenshot && step.kind != Kind::Quit) {
        std::fprintf(stderr,
                     "script:%d: the autoplayer plays alone; beside it a script only takes screenshots\n",
                     step.line);
        return kUsageError;
      }
    }
    script.emplace(std::move(*read), !options.headless);
  }
  std::optional<drift::Autoplayer> autoplayer;
  if (options.autoplay) {
    autoplayer.emplace(*options.level, options.window_width, options.window_height);
  }
  if (!options.user_dir.empty()) {
    engine::set_user_data_dir(options.user_dir);
  }
  engine::set_os_name_override(options.platform);
  if (options.seed) {
    engine::seed_random_source(*options.seed);
  }

  engine::AudioServer::get().open(options.headless ? engine::AudioServer::Device::Null
                                                   : engine::AudioServer::Device::OpenAL);
  int exit_code = 0;
  {
    engine::SceneTree tree(options.headless ? engine::Clock::Kind::Virtual : engine::Clock::Kind::Real);
    engine::BulletWorld physics;
    physics.attach(tree);
    engine::Gui gui(tree);
    if (options.headless) {
      // The virtual window that pointer positions, picking and the interface measure against.
      gui.set_window_size(options.window_width, options.window_height);
    }
    // Presses the interface leaves go to the body under the pointer.
    tree.set_pick_handler([&](const engine::InputEvent& event) {
      const engine::Vec2 size = gui.window_size();
      return physics.route_pointer_event(tree, event, engine::Point2{size.x, size.y});
    });
    drift::UI::set_debug_overlay(options.debug_overlay);
    drift::add_singletons(tree, options.simulated_ads
                                    ? std::make_unique<drift::SimulatedAdsPlugin>(*options.simulated_ads)
                                    : nullptr);
    if (options.smoke) {
      drift::add_smoke_scene(tree);
    } else if (!drift::add_world(tree, options.edit_puzzle, options.level)) {
      tree.quit(1);
    }
    limit_ticks(tree, options);
    if (tree.quit_requested()) {
      exit_code = tree.exit_code();
    } else {
      drift::ScriptPlayer* player = script ? &*script : nullptr;
      drift::Autoplayer* autoplaying = autoplayer ? &*autoplayer : nullptr;
      exit_code = options.headless ? run_headless(tree, options, player, autoplaying)
                                   : drift::run_windowed(tree, gui, options, player, autoplaying);
    }
  }
  engine::AudioServer::get().close();
  return exit_code;
}

// Subcommand dispatch for continental-drift-tools. Needs the engine's print.
#include "tools/cli.h"

#include <filesystem>

#include "engine/assets/packaged_path.h"
#include "engine/core/print.h"
#include "tools/build_content.h"
#include "tools/geo/geography.h"
#include "tools/geo/preview.h"
#include "tools/textures/make_textures.h"
#include "universe/identity.h"

namespace drift::tools {

namespace {

// The commands and their options, one line each.
void print_usage() {
  engine::print("usage: continental-drift-tools <command> [options]");
  engine::print(
      "  build-content [--source DIR] [--content DIR]  rebuild the game content from tools/source/");
  engine::print("  preview-geography FILE.png [--source DIR]  draw the bodies over the Earth image");
  engine::print("  make-textures [--out DIR] [--earth FILE] [--source DIR]  write the build-time textures");
  engine::print("  help                                 show this");
}

// Reads `--source DIR` (and `--content DIR` where the command writes content) from the options
// after the command; false after a line on anything else.
bool read_source(const std::vector<std::string>& args, std::size_t first, std::filesystem::path& source,
                 std::filesystem::path* content = nullptr) {
  for (std::size_t i = first; i < args.size(); ++i) {
    if (args[i] == "--source" && i + 1 < args.size()) {
      source = args[++i];
    } else if (content && args[i] == "--content" && i + 1 < args.size()) {
      *content = args[++i];
    } else {
      engine::print_parts("continental-drift-tools: unknown option ", args[i]);
      return false;
    }
  }
  return true;
}

}  // namespace

int run_tools_command(const std::vector<std::string>& args) {
  // Saved scenes name the game as their generator.
  engine::set_app_identity(game_identity());
  if (args.empty() || args[0] == "help" || args[0] == "--help") {
    print_usage();
    return args.empty() ? 2 : 0;
  }
  std::filesystem::path source = default_land_source().parent_path();
  if (args[0] == "build-content") {
    std::filesystem::path content = engine::content_dir();
    if (!read_source(args, 1, source, &content)) {
      return 2;
    }
    return build_content({source, content});
  }
  if (args[0] == "preview-geography") {
    if (args.size() < 2) {
      engine::print("continental-drift-tools: preview-geography needs an output file");
      return 2;
    }
    if (!read_source(args, 2, source)) {
      return 2;
    }
    return write_geography_preview(source / "land-50m.json", args[1]) ? 0 : 1;
  }
  if (args[0] == "make-textures") {
    TextureOptions options = default_texture_options();
    for (std::size_t i = 1; i < args.size(); ++i) {
      const bool has_value = i + 1 < args.size();
      if (args[i] == "--out" && has_value) {
        options.out_dir = args[++i];
      } else if (args[i] == "--earth" && has_value) {
        options.earth_image = args[++i];
      } else if (args[i] == "--source" && has_value) {
        options.land_file = std::filesystem::path(args[++i]) / "land-50m.json";
      } else {
        engine::print_parts("continental-drift-tools: unknown option ", args[i]);
        return 2;
      }
    }
    return make_textures(options) ? 0 : 1;
  }
  engine::print_parts("continental-drift-tools: unknown command ", args[0]);
  return 2;
}

}  // namespace drift::tools

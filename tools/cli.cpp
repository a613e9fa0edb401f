// Subcommand dispatch for continental-drift-tools. Needs the engine's print.
#include "tools/cli.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <optional>
#include <string_view>

#include "engine/assets/packaged_path.h"
#include "engine/core/print.h"
#include "tools/broken/broken_scenes.h"
#include "tools/build_content.h"
#include "tools/generator/run_generator.h"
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
  engine::print(
      "  generate CONTINENT VERSION [--source DIR] [--content DIR]  remake one broken scene and its "
      "descriptor");
  engine::print("  stars [--content DIR]                write the star field");
  engine::print("  preview-geography FILE.png [--source DIR]  draw the bodies over the Earth image");
  engine::print("  make-textures [--out DIR] [--earth FILE] [--source DIR]  write the build-time textures");
  engine::print("  help                                 show this");
}

// Reads `--source DIR` (where the command reads the source) and `--content DIR` (where it
// writes content) from the options after the command; false after a line on anything else.
bool read_folders(const std::vector<std::string>& args, std::size_t first, std::filesystem::path* source,
                  std::filesystem::path* content) {
  // Options are taken in pairs, so a later one overrides an earlier one of the same kind:
  // "--content a --content b" leaves b. Folders not named keep the default the caller put there.
  // On failure an earlier pair may already be stored, so callers drop both paths and return 2.
  for (std::size_t i = first; i < args.size(); ++i) {
    // A null pointer means the command does not take that option, which then falls through to the
    // unknown-option line. So does an option at the very end with no value after it.
    if (source && args[i] == "--source" && i + 1 < args.size()) {
      *source = args[++i];
    } else if (content && args[i] == "--content" && i + 1 < args.size()) {
      *content = args[++i];
    } else {
      engine::print_parts("continental-drift-tools: unknown option ", args[i]);
      return false;
    }
  }
  return true;
}

// The version as a number when it is all digits and above 0.
std::optional<int> version_number(std::string_view text) {
  int version = 0;
  // from_chars stops at the first character that is no digit, so "3x" parses as 3 with end short
  // of the text's end and is turned down below. A number too big for int sets error, and "-3"
  // parses but fails the test above 0. Leading zeros pass: "03" gives 3.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), version);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || version <= 0) {
    return std::nullopt;
  }
  return version;
}

// The modelled broken version the command line names; nothing after a line when there is none.
std::optional<int> modelled_version(const std::string& continent, const std::string& version) {
  const auto versions = modelled_broken_versions();
  // The continent is checked on its own first, so a misspelt one gets its own message and is not
  // reported as a missing version.
  if (std::none_of(versions.begin(), versions.end(),
                   [&](const BrokenVersion& v) { return v.continent == continent; })) {
    engine::print_parts("continental-drift-tools: unknown continent ", continent);
    return std::nullopt;
  }
  const std::optional<int> number = version_number(version);
  // The empty case is tested first, so number is dereferenced only when it holds a value.
  if (!number || !find_modelled_broken_version(continent, *number)) {
    engine::print_parts("continental-drift-tools: ", continent, " has no broken version ", version);
    return std::nullopt;
  }
  return number;
}

// The default source is the folder holding the default land file, because build_content appends
// land-50m.json itself.
int run_build_content(const std::vector<std::string>& args) {
  std::filesystem::path source = default_land_source().parent_path();
  std::filesystem::path content = engine::content_dir();
  if (!read_folders(args, 1, &source, &content)) {
    return 2;
  }
  return build_content({source, content});
}

int run_generate(const std::vector<std::string>& args) {
  // The count is tested first so that args[1] and args[2] exist. The "--" tests catch "generate
  // --source DIR", which has three arguments but names neither continent nor version.
  if (args.size() < 3 || args[1].starts_with("--") || args[2].starts_with("--")) {
    engine::print("continental-drift-tools: generate needs a continent and a version");
    print_usage();
    return 2;
  }
  std::filesystem::path source = default_land_source().parent_path();
  std::filesystem::path content = engine::content_dir();
  if (!read_folders(args, 3, &source, &content)) {
    print_usage();
    return 2;
  }
  // generate_scene asserts that the version is a modelled one, so it must be checked here, where a
  // wrong one still ends in a message and exit code 2.
  const std::optional<int> version = modelled_version(args[1], args[2]);
  if (!version) {
    return 2;
  }
  return generate_scene({source, content, args[1], *version});
}

int run_stars(const std::vector<std::string>& args) {
  std::filesystem::path content = engine::content_dir();
  // The star field reads no source data, so null makes --source an unknown option here.
  if (!read_folders(args, 1, nullptr, &content)) {
    print_usage();
    return 2;
  }
  return generate_star_field(content) ? 0 : 1;
}

int run_preview_geography(const std::vector<std::string>& args) {
  if (args.size() < 2) {
    engine::print("continental-drift-tools: preview-geography needs an output file");
    return 2;
  }
  std::filesystem::path source = default_land_source().parent_path();
  // Options start at 2, after the output file. Nothing is written to the content folder, so
  // --content is refused.
  if (!read_folders(args, 2, &source, nullptr)) {
    return 2;
  }
  return write_geography_preview(source / "land-50m.json", args[1]) ? 0 : 1;
}

// Parses its own options because --out and --earth are not known to read_folders. What is not
// given keeps its value from default_texture_options.
int run_make_textures(const std::vector<std::string>& args) {
  TextureOptions options = default_texture_options();
  for (std::size_t i = 1; i < args.size(); ++i) {
    const bool has_value = i + 1 < args.size();
    if (args[i] == "--out" && has_value) {
      options.out_dir = args[++i];
    } else if (args[i] == "--earth" && has_value) {
      options.earth_image = args[++i];
    } else if (args[i] == "--source" && has_value) {
      // The option names a folder as in the other commands, but TextureOptions wants the land file
      // itself.
      options.land_file = std::filesystem::path(args[++i]) / "land-50m.json";
    } else {
      engine::print_parts("continental-drift-tools: unknown option ", args[i]);
      return 2;
    }
  }
  return make_textures(options) ? 0 : 1;
}

}  // namespace

int run_tools_command(const std::vector<std::string>& args) {
  // Saved scenes name the game as their generator.
  engine::set_app_identity(game_identity());
  // The empty test comes first because args[0] does not exist without arguments. Both cases print
  // the usage, but only a missing command counts as an error.
  if (args.empty() || args[0] == "help" || args[0] == "--help") {
    print_usage();
    return args.empty() ? 2 : 0;
  }
  // The handlers get the whole list with the command still at index 0, so their own arguments
  // start at 1.
  if (args[0] == "build-content") {
    return run_build_content(args);
  }
  if (args[0] == "generate") {
    return run_generate(args);
  }
  if (args[0] == "stars") {
    return run_stars(args);
  }
  if (args[0] == "preview-geography") {
    return run_preview_geography(args);
  }
  if (args[0] == "make-textures") {
    return run_make_textures(args);
  }
  engine::print_parts("continental-drift-tools: unknown command ", args[0]);
  return 2;
}

}  // namespace drift::tools

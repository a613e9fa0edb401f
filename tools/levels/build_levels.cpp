// The levels stage. Broken scenes are laid into the loaded world one at a
// time, as the game prepares them, so every measure is taken in the world's
// own frame.
#include "tools/levels/build_levels.h"

#include <algorithm>
#include <set>
#include <string>
#include <system_error>

#include "engine/assets/scene_file.h"
#include "engine/core/file_io.h"
#include "engine/core/log.h"
#include "engine/core/print.h"
#include "engine/notation/notation.h"
#include "tools/geo/body_regions.h"
#include "tools/levels/content_rules.h"
#include "tools/levels/fragment_tolerances.h"
#include "universe/recorders.h"

namespace drift::tools {
namespace {

namespace fs = std::filesystem;

// "<continent>_broken_<version>": the broken scene's root and the stem of its files.
std::string broken_name(const std::string& continent, int version) {
  // The same stem serves the .glb scene, the .res descriptor and the _targets.res file, and the
  // scene's root node must carry it too. For "africa" and 2 it is "africa_broken_2".
  return continent + "_broken_" + std::to_string(version);
}

// Writes the value's text form whole.
bool write_value(const fs::path& path, const engine::Value& value) {
  return engine::ok_or_log(engine::write_text_file_atomic(path, engine::to_notation(value)), "tools");
}

// Prints a file's faults, one line each; true when there were none.
bool report(const std::string& file, const std::vector<std::string>& problems) {
  // The file name only labels the log lines. Every problem is printed before the caller stops, so
  // one run shows all the faults of that file.
  for (const std::string& problem : problems) {
    engine::log_error("tools", file, ": ", problem);
  }
  return problems.empty();
}

// Records one broken version's targets and reads its descriptor; the
// fragments come back laid over the continent.
bool take_broken_version(engine::Node& world, const fs::path& content_dir, const std::string& continent,
                         int version, std::vector<BrokenPieces>& pieces, RecordedContent& out) {
  const std::string root_name = broken_name(continent, version);
  // The cast turns both a missing node and one that is not a 3D node into null, so one test covers
  // them.
  const auto* whole = dynamic_cast<const engine::Node3D*>(world.get_node_or_null(continent));
  if (!whole) {
    engine::log_error("tools", "universe/universe: no continent ", continent, " for ", root_name);
    return false;
  }
  const auto scene = engine::value_or_log(
      engine::load_scene(content_dir / "continents" / continent / (root_name + ".glb")), "tools");
  if (!scene) {
    return false;
  }
  std::unique_ptr<engine::Node> instance = scene->instantiate();
  // An empty instance also fails the cast, and the name is then not read. The static_cast below
  // relies on this check.
  if (!dynamic_cast<engine::Node3D*>(instance.get()) || instance->name() != root_name) {
    engine::log_error("tools", "continents/", continent, "/", root_name, ": the root is not a 3D node named ",
                      root_name);
    return false;
  }
  // Laid into the world as the game lays it, and taken out again at the end.
  auto* root = static_cast<engine::Node3D*>(world.add_child(std::move(instance)));
  // The destructor takes the scene out on every return path, failures included. Without it a later
  // version would be measured in a world still holding this one, and whole_body_shapes would walk
  // its root as well. The root pointer must not be used after this function returns.
  struct Leave {
    engine::Node& world;
    engine::Node* root;
    ~Leave() { world.remove_child(root); }
  } leave{world, root};

  // This must come before fragment_shapes, which reads the root's pose and needs it already laid
  // over the continent.
  engine::Dictionary targets = record_fragment_targets(*root, *whole);
  if (!report("data/" + root_name + "_targets.res", target_descriptor_problems(targets, *root))) {
    return false;
  }
  // This descriptor is an input and must already be in the data folder; unlike the targets, it is
  // not made here.
  const auto parsed = engine::read_notation_file(content_dir / "data" / (root_name + ".res"));
  if (!parsed.ok()) {
    engine::log_error("tools", parsed.error().message());
    return false;
  }
  if (!report("data/" + root_name + ".res", broken_descriptor_problems(*parsed, *root))) {
    return false;
  }
  // Nothing is added to either list until both descriptors have passed their checks. The shapes
  // are plain values without pointers into the scene, so they outlast its removal on return.
  pieces.push_back({continent, version, fragment_shapes(*root, continent), parsed->as_dictionary().keys()});
  out.versions.push_back({continent, version, std::move(targets), parsed->as_dictionary()});
  return true;
}

}  // namespace

std::vector<int> broken_versions_in(const fs::path& content_dir, const std::string& continent) {
  std::vector<int> out;
  const std::string prefix = continent + "_broken_";
  std::error_code error;
  // With an error code, a folder that cannot be opened gives an empty walk instead of an
  // exception. The caller then sees an empty list and reports that there are no broken scenes.
  for (const auto& entry : fs::directory_iterator(content_dir / "continents" / continent, error)) {
    const std::string name = entry.path().filename().string();
    if (!entry.is_regular_file() || !name.starts_with(prefix) || !name.ends_with(".glb")) {
      continue;
    }
    // The 4 is the length of ".glb". For "africa_broken_12.glb" the prefix has 14 of the 20
    // characters, leaving 20 - 14 - 4 = 2, the "12". The subtraction cannot go below zero, because
    // the prefix ends in an underscore and so cannot overlap the extension.
    const std::string digits = name.substr(prefix.size(), name.size() - prefix.size() - 4);
    if (const int v = broken_version_of(engine::Value(digits)); v > 0) {
      out.push_back(v);
    }
  }
  // A directory walk has no set order. Sorting by number also puts 10 after 9, which sorting the
  // file names would not.
  std::sort(out.begin(), out.end());
  return out;
}

std::optional<RecordedContent> record_content(const fs::path& content_dir) {
  const auto scene =
      engine::value_or_log(engine::load_scene(content_dir / "universe" / "universe.glb"), "tools");
  if (!scene) {
    return std::nullopt;
  }
  const std::unique_ptr<engine::Node> world = scene->instantiate();
  if (!world) {
    engine::log_error("tools", "universe/universe: the world scene is empty");
    return std::nullopt;
  }
  RecordedContent out;
  // The positions of the whole Earth in place.
  out.initial_positions = record_initial_positions(*world);
  // Both recordings are made before any broken scene joins the world, so they see only the world
  // scene's own nodes.
  out.marker_positions = record_marker_positions(*world);
  std::vector<std::string> names(kContinentNames.begin(), kContinentNames.end());
  names.insert(names.end(), kIslandNames.begin(), kIslandNames.end());
  // The later steps look continents up by these names, so a missing one stops the stage here,
  // before any broken scene is loaded.
  for (const std::string& name : names) {
    if (!out.initial_positions.has(name)) {
      engine::log_error("tools", "universe/universe: no rigid body ", name);
      return std::nullopt;
    }
  }
  // Every broken version's targets and fragments.
  std::vector<BrokenPieces> pieces;
  for (std::string_view c : kContinentNames) {
    const std::string continent(c);
    const std::vector<int> numbers = broken_versions_in(content_dir, continent);
    if (numbers.empty()) {
      engine::log_error("tools", "continents/", continent, ": no broken scenes");
      return std::nullopt;
    }
    for (int v : numbers) {
      // The first version that fails ends the whole recording; what was gathered so far is
      // discarded.
      if (!take_broken_version(*world, content_dir, continent, v, pieces, out)) {
        return std::nullopt;
      }
    }
  }
  // By now every broken scene has left the world again, so only the world's own bodies are
  // collected. The level world is handed values, since the node tree is destroyed when this
  // function returns.
  out.level_world = std::make_unique<LevelWorld>(whole_body_shapes(*world), std::move(pieces));
  return out;
}

bool build_levels_and_targets(const fs::path& content_dir) {
  // All reading and recording is done before the first write, so missing or faulty input leaves
  // the data folder as it was. A failure further down leaves the files already written in place.
  const std::optional<RecordedContent> content = record_content(content_dir);
  if (!content) {
    return false;
  }
  const fs::path data = content_dir / "data";
  if (!write_value(data / "initial_continents_and_island_positions.res", content->initial_positions) ||
      !write_value(data / "initial_marker_positions.res", content->marker_positions)) {
    return false;
  }
  for (const RecordedContent::Version& v : content->versions) {
    const std::string root_name = broken_name(v.continent, v.version);
    if (!write_value(data / (root_name + "_targets.res"), v.targets)) {
      return false;
    }
  }
  const LevelWorld& level_world = *content->level_world;

  // The plans with their versions chosen once, since choosing one tries starts.
  std::vector<LevelPlan> plans = level_plans();
  for (LevelPlan& plan : plans) {
    for (BrokenPlan& b : plan.broken) {
      // The choice is stored in the plan itself, so the tolerances and the levels below work from
      // the same version. This loop must therefore run before in_play is filled.
      b.version = choose_version(b, level_world);
    }
  }

  // Special tolerances, among the versions a player meets.
  std::vector<std::pair<std::string, int>> in_play;
  for (const LevelPlan& plan : plans) {
    for (const BrokenPlan& b : plan.broken) {
      // Pairs are added without looking for repeats, so a version used by several plans appears
      // several times.
      in_play.emplace_back(b.continent, b.version);
    }
  }
  for (std::string_view c : kContinentNames) {
    // The super puzzle versions are added for every continent, whether or not a plan uses them.
    for (int v : super_puzzle_versions()) {
      in_play.emplace_back(std::string(c), v);
    }
  }
  const std::vector<SpecialTolerance> choices =
      choose_special_tolerances(level_world, in_play, kSpecialToleranceCount);
  for (const SpecialTolerance& choice : choices) {
    engine::print_parts("Special tolerances for ", broken_name(choice.continent, choice.version), " ",
                        choice.mesh);
  }
  BrokenCatalogue catalogue;
  for (const RecordedContent::Version& v : content->versions) {
    const engine::Dictionary updated = with_special_tolerances(v.descriptor, choices, v.continent, v.version);
    const std::string root_name = broken_name(v.continent, v.version);
    // A descriptor is rewritten only when the tolerances changed it. It goes back over the file it
    // was read from, so the next run starts from the updated one.
    if (!(updated == v.descriptor) && !write_value(data / (root_name + ".res"), updated)) {
      return false;
    }
    // Every version gets its entry, changed or not, and the keys come from the updated descriptor.
    // The map must be complete before the level checks below use it.
    catalogue[{v.continent, v.version}] = updated.keys();
  }

  // The levels, each checked against the rules before it is written.
  std::error_code error;
  // A folder that is already there is no failure, and passing the error code keeps a real one from
  // throwing.
  fs::create_directories(data / "levels", error);
  for (const LevelPlan& plan : plans) {
    const std::optional<engine::Dictionary> level = build_level(plan, level_world);
    if (!level) {
      return false;
    }
    // The path is relative to the content folder, so it serves both as the label in the log and as
    // the place to write.
    const std::string file = "data/levels/level_" + std::to_string(plan.number) + ".res";
    // The check runs first and a failure skips the write, so a level that breaks the rules does
    // not reach the disk. Levels written earlier in the loop stay.
    if (!report(file, level_problems(*level, catalogue)) || !write_value(content_dir / file, *level)) {
      return false;
    }
  }
  engine::print_parts("Levels written: ", std::to_string(plans.size()));
  return true;
}

}  // namespace drift::tools

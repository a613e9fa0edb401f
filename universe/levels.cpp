// The mini puzzles: loading a numbered level from its file (the whole Earth
// back first, then the continents the level breaks, every listed body at one
// of its recorded places with a small random twist, the ghost markers, the
// HUD and the start panel), the world reset every puzzle starts from, the
// break a puzzle makes of a continent, and the level a run asks for on its
// command line.
//
// Each entry is read with the level-file readers as the walk reaches it: a
// malformed body entry, or one naming no body, gives one line naming the file
// and the entry and the load goes on without it; a level whose descriptor
// cannot be read is not loaded at all, and the world stays as it was.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <utility>

#include "engine/assets/packaged_path.h"
#include "engine/assets/packed_scene.h"
#include "engine/core/log.h"
#include "engine/core/print.h"
#include "engine/core/scene_tree.h"
#include "engine/notation/notation.h"
#include "engine/scene/collision_shape_3d.h"
#include "engine/scene/gpu_particles_3d.h"
#include "engine/scene/mesh_instance_3d.h"
#include "engine/scene/physics_material.h"
#include "ui/ui.h"
#include "universe/continent.h"
#include "universe/global.h"
#include "universe/level_file.h"
#include "universe/marker.h"
#include "universe/names.h"
#include "universe/sound_player.h"
#include "universe/universe.h"

namespace drift {
namespace {

constexpr const char* kLevel24FirstPlaced = "antartica_fragment_Sphere002";
constexpr const char* kLevel24SecondPlaced = "antartica_fragment_Sphere003";
constexpr std::int64_t kTwistMinDegrees = 5;
constexpr std::int64_t kTwistMaxDegrees = 45;
// A shape authored this thin along x shrinks a little; every other one grows a little.
constexpr double kThinShapeScale = 0.1;
constexpr double kThinShapeFactor = 0.95;
constexpr double kShapeFactor = 1.02;

// The whole number a text holds ("12"), or none.
std::optional<std::int64_t> whole_number_in(std::string_view text) {
  std::int64_t number = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size())
    return std::nullopt;
  return number;
}

// Turns a body in place about the line from the globe's centre through it.
void twist_about_radial_axis(engine::Node3D& body, double degrees) {
  const engine::Vec3 axis = body.position();
  if (glm::length(axis) == 0.0)
    return;
  body.rotate(glm::normalize(axis), glm::radians(degrees));
}

}  // namespace

// ---- loading a mini puzzle

void Universe::loadMiniPuzzle() {
  if (EDIT_PUZZLE_MODE)
    return;
  const std::int64_t level = current_level();
  // Read first: a level that cannot be set up at all leaves the world as it is.
  engine::Dictionary previous = level_descriptor;
  std::string previous_file = level_descriptor_file;
  loadPuzzleLevel();
  if (level_descriptor.empty()) {
    engine::log_warning("game", "Puzzle ", level, " has no level file ",
                        level_file_path(static_cast<int>(level)),
                        " and no level was loaded before; the world stays as it is");
    return;
  }
  const auto refuse = [&](const std::string& why) {
    engine::log_error("game", level_source(), ": ", why, "; the level is not loaded");
    level_descriptor = std::move(previous);
    level_descriptor_file = std::move(previous_file);
  };
  const auto head = std::find_if(level_descriptor.begin(), level_descriptor.end(),
                                 [](const auto& entry) { return is_descriptor_key(entry.first); });
  if (head == level_descriptor.end()) {
    refuse("the level has no \"descriptor\" entry");
    return;
  }
  auto first = read_level_descriptor(head->first, std::as_const(head->second));
  if (!first.ok()) {
    refuse(first.error().message());
    return;
  }
  // A hard level whose pieces would not fit on the scramble grid is refused before anything breaks.
  if (first->hard()) {
    if (const int pieces = piecesToScramble(first->broken); pieces > kScrambleGridPoints) {
      refuse("puzzle " + std::to_string(level) + " would scramble " + std::to_string(pieces) +
             " pieces, more than the " + std::to_string(kScrambleGridPoints) +
             " places of the scramble grid");
      return;
    }
  }

  super_puzzle_active = false;
  if (auto* sounds = tree() ? tree()->root()->get_node_as<SoundPlayer>("SoundPlayer") : nullptr)
    sounds->stop_all();
  UI* layer = ui();
  if (layer)
    layer->displayJoystickTutorial(false);
  puzzle_mode = true;
  broken_completed.clear();
  monitored_fragments.clear();
  reinitializeEarth();

  LevelDescriptor descriptor;
  std::optional<std::string> focus;
  for (const auto& [key, entry] : std::as_const(level_descriptor)) {
    if (is_descriptor_key(key)) {
      auto read = read_level_descriptor(key, entry);
      if (!read.ok()) {
        engine::log_warning("game", level_source(), ": ", read.error().message(), "; left out");
        continue;
      }
      descriptor = std::move(read).value();
      if (descriptor.hard()) {
        engine::print("Initiating hard minipuzzle");
        loadMiniPuzzle_hard(entry.as_dictionary());
        return;
      }
      for (const auto& [continent, version] : descriptor.broken) {
        engine::print_parts("Broken found in puzzle: ", continent, ", ", version);
        prepareBrokenContinentForMiniPuzzle(continent, version);
      }
      continue;
    }
    auto body = read_level_body(key, entry);
    if (!body.ok()) {
      engine::log_warning("game", level_source(), ": ", body.error().message(), "; left out");
      continue;
    }
    apply_level_body(*body, focus);
  }

  createContinentMarkers();
  if (focus) {
    if (auto* marker = get_node_as<Marker>(*focus + std::string(kMarkerSuffix)))
      marker->selectMarker();
  }

  std::int64_t pieces = 0;
  for (engine::Node* child : children()) {
    auto* body = dynamic_cast<engine::RigidBody3D*>(child);
    if (!body || body->mode() != engine::RigidBody3D::Mode::Rigid || contains(body->name(), kBrokenInfix))
      continue;
    if (auto* piece = dynamic_cast<Continent*>(body))
      piece->flip_control_disabled = true;
    ++pieces;
  }

  if (layer) {
    layer->total_fragments = pieces;
    layer->completed_fragments = 0;
    layer->completed_percentage = 0;
    layer->displayPercentage(0);
    layer->resetTimer();
    layer->updateDifficultyAndDesc(descriptor.difficulty_number(), descriptor.description);
  }

  if (level == 24) {
    if (layer)
      layer->tutorial_24_active = false;
    place_fragment_on_target_at_start(kLevel24FirstPlaced);
    place_fragment_on_target_at_start(kLevel24SecondPlaced);
  }
}

bool Universe::apply_level_body(const LevelBody& entry, std::optional<std::string>& focus) {
  const std::string& key = entry.name;
  auto* body = get_node_as<engine::RigidBody3D>(key);
  engine::Node3D* marker =
      entry.fixed_position ? get_node_as<engine::Node3D>(key + std::string(kMarkerSuffix)) : nullptr;
  std::string problem;
  if (!body)
    problem = "no body of that name is in the world";
  else if (entry.fixed_position && !marker)
    problem = "\"fixed_position\" needs the fragment's ghost marker, and it has none";
  if (!problem.empty()) {
    engine::log_warning("game", level_source(), ": \"", key, "\": ", problem, "; left out");
    return false;
  }

  if (marker) {
    body->set_global_transform(marker->global_transform());
    marker->hide();
    auto& placed = placed_continent_meshes[std::string(continent_of(key))];
    for (engine::Node* part : body->children()) {
      if (dynamic_cast<engine::MeshInstance3D*>(part) && starts_with(part->name(), "Sphere"))
        placed[part->name()] = true;
    }
  } else {
    engine::Random pick = randomGenerator();
    const auto chosen = pick.randi_range(0, static_cast<std::int64_t>(entry.positions.size()) - 1);
    body->set_global_transform(entry.positions[static_cast<std::size_t>(chosen)]);
  }

  if (!entry.skip_random_rotation) {
    engine::Random twist = randomGenerator();
    const auto degrees = static_cast<double>(twist.randi_range(kTwistMinDegrees, kTwistMaxDegrees));
    const double sense = twist.randi_range(0, 1) == 0 ? 1.0 : -1.0;
    twist_about_radial_axis(*body, sense * degrees);
  }

  body->set_mode(marker ? engine::RigidBody3D::Mode::Static : engine::RigidBody3D::Mode::Rigid);

  if (entry.tolerance) {
    if (auto* piece = dynamic_cast<Continent*>(body)) {
      if (is_fragment_name(key))
        piece->completed_tolerance_fragment = *entry.tolerance;
      else
        piece->completed_tolerance = *entry.tolerance;
    }
  }

  if (entry.focus_on_start)
    focus = key;

  // The shapes of a whole continent grow once in the life of the world, however often it is rebuilt.
  if (is_continent(key) &&
      std::find(modified_shapes.begin(), modified_shapes.end(), key) == modified_shapes.end()) {
    modified_shapes.push_back(key);
    for (engine::Node* part : body->children()) {
      auto* shape = dynamic_cast<engine::CollisionShape3D*>(part);
      if (!shape)
        continue;
      const engine::Vec3 scale = shape->scale();
      shape->set_scale(scale * (scale.x == kThinShapeScale ? kThinShapeFactor : kShapeFactor));
    }
  }
  return true;
}

// Level 24 starts with two fragments placed: the pieces' own snap, run before
// their pins are gathered (that happens at a fragment's first selection), so
// no distance is tested and each snaps with its effects and its count.
void Universe::place_fragment_on_target_at_start(const std::string& fragment) {
  Continent* body = piece(fragment);
  if (!body) {
    engine::log_warning("game", level_source(), ": the level starts with ", fragment,
                        " in place, but the world has no such fragment");
    return;
  }
  body->calculate_distances_and_place();
}

bool Universe::loadPuzzleLevel() {
  const std::string packaged = level_file_path(static_cast<int>(current_level()));
  const std::filesystem::path path = engine::packaged_file(packaged);
  std::error_code missing;
  if (!std::filesystem::exists(path, missing))
    return false;
  auto value = engine::read_notation_file(path);
  if (!value.ok()) {
    engine::log_error("game", engine::Error(value.error()).message());
    return false;
  }
  if (!value->is_dictionary()) {
    engine::log_error("game", packaged, " holds a ", engine::Value::kind_name(value->kind()),
                      ", not a level dictionary");
    return false;
  }
  level_descriptor = value->as_dictionary();
  level_descriptor_file = packaged;
  engine::print_parts("Level descriptor file reloaded: ", std::filesystem::absolute(path).string());
  return true;
}

std::string Universe::level_source() const {
  return level_descriptor_file.empty() ? std::string("the level dictionary") : level_descriptor_file;
}

// ---- the world reset

void Universe::reinitializeEarth() {
  puzzle_matrix.clear();
  displacement_puzzle_matrix.clear();
  puzzle_matrix_closest_distances.clear();
  // A free-mode break still under way would bring its fragments into the new puzzle a few ticks later.
  breaking_event.finished = true;
  fragmentsForReplacement.clear();

  // Whole-body markers wait for their next puzzle; fragment markers go with their fragments.
  remove_ghost_markers();
  for (engine::Node* child : children()) {
    const std::string& name = child->name();
    auto* body = dynamic_cast<engine::RigidBody3D*>(child);
    if (!body)
      continue;
    if (contains(name, kFragmentInfix)) {
      remove_child(child).reset();
      continue;
    }
    if (!is_island(name))
      continue;
    if (auto* piece = dynamic_cast<Continent*>(body)) {
      piece->on_target_position = false;
      piece->disconnect_collision_reporting();
    }
    const engine::Value& place = initial_continent_positions.get(name).get("transform");
    if (place.is_transform())
      body->set_global_transform(place.as_transform());
    body->set_mode(engine::RigidBody3D::Mode::Static);
  }

  for (const char* continent :
       {"africa", "australia", "antartica", "euroasia", "north_america", "south_america"})
    initializeContinent(continent);
}

void Universe::initializeContinent(const std::string& continent) {
  auto* body = get_node_as<engine::RigidBody3D>(continent);
  if (!body) {
    auto scene = original_continents.find(continent);
    if (scene == original_continents.end() || !scene->second) {
      engine::log_error("game", "the whole ", continent, " is not loaded; it stays out of the world");
      return;
    }
    std::unique_ptr<engine::Node> made = scene->second->instantiate();
    // The whole continent's scene names the piece behaviour on its root, so instancing builds a Continent.
    if (!dynamic_cast<Continent*>(made.get())) {
      engine::log_error("game", "continents/", continent, "/", continent,
                        " does not make a piece (its root lacks the continent behaviour)");
      return;
    }
    auto* piece = static_cast<Continent*>(made.get());
    piece->set_name(continent);
    if (continent_material)
      piece->set_physics_material_override(continent_material);
    add_child(std::move(made));
    body = piece;
  }
  const engine::Value& place = initial_continent_positions.get(continent).get("transform");
  if (place.is_transform())
    body->set_global_transform(place.as_transform());
  body->set_mode(engine::RigidBody3D::Mode::Static);
  if (auto* piece = dynamic_cast<Continent*>(body)) {
    piece->on_target_position = false;
    piece->disconnect_collision_reporting();
  }
}

// ---- breaking a continent for a puzzle

void Universe::prepareBrokenContinentForMiniPuzzle(const std::string& continent, int version) {
  prepareBrokenContinent(continent, version);
  // The markers come from the prepared scene, before the break moves its meshes out.
  createFragmentedMarker(continent);
  breakContinent(continent);
  for (engine::Node* child : children()) {
    if (auto* piece = dynamic_cast<Continent*>(child); piece && !contains(piece->name(), kBrokenInfix))
      piece->flip_control_disabled = true;
  }
}

// ---- the level a run asks for

void Universe::start_requested_level() {
  if (!start_level)
    return;
  const std::string level = *std::exchange(start_level, std::nullopt);
  Global* g = global();
  UI* layer = ui();
  if (g)
    g->game_initialized = true;
  if (layer) {
    layer->hide_menu();
    if (auto* hud = layer->get_node_as<engine::Control>("ProgressMargin"))
      hud->show();
  }
  if (level == "super") {
    loadSuperPuzzle();
    return;
  }
  if (g) {
    g->puzzle_type = PUZZLE_TYPE_MINI_PUZZLE;
    if (const auto number = whole_number_in(level))
      g->set_progress("current", *number);
  }
  loadMiniPuzzle();
  if (layer) {
    if (auto* panel = layer->get_node_as<engine::Control>("PuzzleStartFinished"))
      panel->hide();
    layer->start_counting();
  }
}

}  // namespace drift

// The mini puzzles: loading a numbered level from its file (the whole Earth
// back first, then the continents the level breaks, every listed body at one
// of its recorded places with a small random twist, the ghost markers, the
// HUD and the start panel), the world reset every puzzle starts from, the
// break a puzzle makes of a continent, and the level a run asks for on its
// command line.
//
// Until the level-file reader lands, the level dictionary is read here with
// small local checks; a malformed entry gives one line naming the file and
// the entry, and the load goes on without it.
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
#include "universe/marker.h"
#include "universe/names.h"
#include "universe/sound_player.h"
#include "universe/universe.h"

namespace drift {
namespace {

constexpr const char* kDescriptorPrefix = "descriptor";
constexpr const char* kLevel24FirstPlaced = "antartica_fragment_Sphere002";
constexpr const char* kLevel24SecondPlaced = "antartica_fragment_Sphere003";
constexpr std::int64_t kTwistMinDegrees = 5;
constexpr std::int64_t kTwistMaxDegrees = 45;
// A shape authored this thin along x shrinks a little; every other one grows a little.
constexpr double kThinShapeScale = 0.1;
constexpr double kThinShapeFactor = 0.95;
constexpr double kShapeFactor = 1.02;

std::string level_file(std::int64_t level) {
  return "data/levels/level_" + std::to_string(level) + ".res";
}

// The whole number a text holds ("3"), or none.
std::optional<std::int64_t> whole_number_in(std::string_view text) {
  std::int64_t number = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size())
    return std::nullopt;
  return number;
}

std::optional<std::int64_t> whole_number_text(const engine::Value& value) {
  return value.is_text() ? whole_number_in(value.as_text()) : std::nullopt;
}

// Why a body entry cannot be used, or empty when it can.
std::string body_entry_problem(const engine::Value& entry, std::string_view body_name) {
  if (!entry.is_dictionary())
    return "holds a " + std::string(engine::Value::kind_name(entry.kind())) + ", not a dictionary";
  const engine::Dictionary& keys = entry.as_dictionary();
  if (keys.has("fixed_position")) {
    if (!is_fragment_name(body_name))
      return "\"fixed_position\" is for fragments only";
  } else {
    const engine::Value& positions = keys.get("positions");
    if (!positions.is_array() || positions.as_array().empty())
      return "needs \"positions\", a list of at least one transform";
    for (const engine::Value& position : positions.as_array()) {
      if (!position.is_transform())
        return "\"positions\" holds a " + std::string(engine::Value::kind_name(position.kind())) +
               ", not a transform";
    }
  }
  if (const engine::Value* tolerance = keys.find("tolerance"); tolerance && !tolerance->is_number())
    return "\"tolerance\" holds a " + std::string(engine::Value::kind_name(tolerance->kind())) +
           ", not a number";
  return {};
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
    engine::log_warning("game", "Puzzle ", level, " has no level file ", level_file(level),
                        " and no level was loaded before; the world stays as it is");
    return;
  }
  // A hard level whose pieces would not fit on the scramble grid is refused before anything breaks.
  for (const auto& [key, entry] : std::as_const(level_descriptor)) {
    if (!starts_with(key, kDescriptorPrefix))
      continue;
    const engine::Dictionary& descriptor = entry.as_dictionary();
    if (descriptor.get("difficulty") != engine::Value("3"))
      break;
    const int pieces = piecesToScramble(brokenVersionsOf(descriptor, false));
    if (pieces > kScrambleGridPoints) {
      engine::log_error("game", "Puzzle ", level, " (", level_source(), ") would scramble ", pieces,
                        " pieces, more than the ", kScrambleGridPoints,
                        " places of the scramble grid; it is not loaded");
      level_descriptor = std::move(previous);
      level_descriptor_file = std::move(previous_file);
      return;
    }
    break;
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

  engine::Dictionary descriptor;
  std::optional<std::string> focus;
  for (const auto& [key, entry] : std::as_const(level_descriptor)) {
    if (starts_with(key, kDescriptorPrefix)) {
      if (!entry.is_dictionary()) {
        engine::log_warning("game", level_source(), ": entry \"", key, "\" holds a ",
                            engine::Value::kind_name(entry.kind()), ", not a dictionary");
        continue;
      }
      descriptor = entry.as_dictionary();
      if (descriptor.get("difficulty") == engine::Value("3")) {
        engine::print("Initiating hard minipuzzle");
        loadMiniPuzzle_hard(descriptor);
        return;
      }
      const auto breaks = brokenVersionsOf(descriptor, true);
      for (const auto& [continent, version] : breaks) {
        engine::print_parts("Broken found in puzzle: ", continent, ", ", version);
        prepareBrokenContinentForMiniPuzzle(continent, version);
      }
      continue;
    }
    apply_level_body(key, entry, focus);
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
    const engine::Value& difficulty = descriptor.get("difficulty");
    const engine::Value& description = descriptor.get("description");
    if (!whole_number_text(difficulty) || !description.is_text()) {
      engine::log_warning("game", level_source(),
                          ": the descriptor needs a \"difficulty\" text from \"0\" to \"3\" and a "
                          "\"description\" text");
    }
    layer->updateDifficultyAndDesc(whole_number_text(difficulty).value_or(0), description.as_text());
  }

  if (level == 24) {
    if (layer)
      layer->tutorial_24_active = false;
    place_fragment_on_target_at_start(kLevel24FirstPlaced);
    place_fragment_on_target_at_start(kLevel24SecondPlaced);
  }
}

bool Universe::apply_level_body(const std::string& key, const engine::Value& entry,
                                std::optional<std::string>& focus) {
  auto* body = get_node_as<engine::RigidBody3D>(key);
  std::string problem = body ? body_entry_problem(entry, key) : "no body of that name is in the world";
  const engine::Dictionary& keys = entry.as_dictionary();
  engine::Node3D* marker = nullptr;
  if (problem.empty() && keys.has("fixed_position")) {
    marker = get_node_as<engine::Node3D>(key + std::string(kMarkerSuffix));
    if (!marker)
      problem = "\"fixed_position\" needs the fragment's ghost marker, and it has none";
  }
  if (!problem.empty()) {
    engine::log_warning("game", level_source(), ": entry \"", key, "\" ", problem, "; left out");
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
    const engine::Array& positions = keys.get("positions").as_array();
    engine::Random pick = randomGenerator();
    const auto chosen = pick.randi_range(0, static_cast<std::int64_t>(positions.size()) - 1);
    body->set_global_transform(positions[static_cast<std::size_t>(chosen)].as_transform());
  }

  if (!keys.has("skip_random_rotation")) {
    engine::Random twist = randomGenerator();
    const auto degrees = static_cast<double>(twist.randi_range(kTwistMinDegrees, kTwistMaxDegrees));
    const double sense = twist.randi_range(0, 1) == 0 ? 1.0 : -1.0;
    twist_about_radial_axis(*body, sense * degrees);
  }

  body->set_mode(marker ? engine::RigidBody3D::Mode::Static : engine::RigidBody3D::Mode::Rigid);

  if (const engine::Value* tolerance = keys.find("tolerance")) {
    if (auto* piece = dynamic_cast<Continent*>(body)) {
      if (is_fragment_name(key))
        piece->completed_tolerance_fragment = tolerance->as_real();
      else
        piece->completed_tolerance = tolerance->as_real();
    }
  }

  if (keys.has("focus_on_start"))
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

void Universe::place_fragment_on_target_at_start(const std::string& fragment) {
  Continent* body = piece(fragment);
  if (!body) {
    engine::log_warning("game", level_source(), ": the level starts with ", fragment,
                        " in place, but the world has no such fragment");
    return;
  }
  engine::print("Target position for fragment achieved");
  body->on_target_position = true;
  auto* marker = get_node_as<engine::Node3D>(fragment + std::string(kMarkerSuffix));
  if (marker)
    body->set_global_transform(marker->global_transform());
  const std::string continent(continent_of(fragment));
  if (auto targets = puzzle_target_descriptors.find(continent); targets != puzzle_target_descriptors.end()) {
    for (engine::Node* part : body->children()) {
      auto* node = dynamic_cast<engine::Node3D*>(part);
      const engine::Value* target = node ? targets->second.find(node->name()) : nullptr;
      if (target && target->is_transform())
        node->set_global_transform(target->as_transform());
    }
  }
  auto& placed = placed_continent_meshes[continent];
  for (engine::Node* part : body->children()) {
    if (dynamic_cast<engine::MeshInstance3D*>(part) && starts_with(part->name(), "Sphere"))
      placed[part->name()] = true;
  }
  body->just_placed = true;
  if (marker)
    marker->hide();
  body->set_mode(engine::RigidBody3D::Mode::Static);
  selectContinent(fragment);
  if (UI* layer = ui())
    layer->fragment_placed();
}

bool Universe::loadPuzzleLevel() {
  const std::string packaged = level_file(current_level());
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

  for (engine::Node* child : children()) {
    const std::string& name = child->name();
    if (dynamic_cast<engine::MeshInstance3D*>(child) && ends_with(name, kMarkerSuffix)) {
      std::unique_ptr<engine::Node> marker = remove_child(child);
      const std::string body = name.substr(0, name.size() - kMarkerSuffix.size());
      // A whole body's marker waits for its next puzzle; a fragment's goes with its fragment.
      if (marker && is_continent_or_island(body)) {
        std::unique_ptr<engine::MeshInstance3D> kept(static_cast<engine::MeshInstance3D*>(marker.release()));
        continent_markers[body] = std::move(kept);
      }
      continue;
    }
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

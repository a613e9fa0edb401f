// The scrambler: every piece on the globe is related to the nearest point of
// a fine sample of the sphere (the puzzle matrix), turned back to the sample's
// reference, then carried to its own point of a coarse grid (the displacement
// grid) and given a random turn about its radial axis. The super puzzle
// (all six continents broken in random versions) and the hard levels use it.
//
// Both samples come from the world scene's pivot `rotator`: turned about x,
// then y, the place of its child `rotation_marker` is the sample point.
#include <algorithm>
#include <array>
#include <utility>

#include "engine/assets/packed_scene.h"
#include "engine/core/log.h"
#include "engine/core/print.h"
#include "engine/core/random.h"
#include "engine/core/scene_tree.h"
#include "engine/scene/camera_3d.h"
#include "engine/scene/gpu_particles_3d.h"
#include "engine/scene/mesh_instance_3d.h"
#include "engine/scene/physics_material.h"
#include "ui/ui.h"
#include "universe/continent.h"
#include "universe/level_file.h"
#include "universe/marker.h"
#include "universe/names.h"
#include "universe/sound_player.h"
#include "universe/universe.h"

namespace drift {
namespace {

// The broken versions the super puzzle draws from.
constexpr std::array<int, 5> kSuperPuzzleVersions = {1, 4, 5, 6, 7};
// The order in which the super puzzle breaks the continents.
constexpr std::array<const char*, 6> kSuperPuzzleOrder = {"africa",        "euroasia",  "north_america",
                                                          "south_america", "australia", "antartica"};
constexpr std::int64_t kExtraTurnMinDegrees = 30;
constexpr std::int64_t kExtraTurnMaxDegrees = 320;

// The puzzle matrix: 15° steps, x up to 165 (x = 0 only with y = 0), y up to 345.
constexpr int kMatrixStep = 15;
constexpr int kMatrixMaxX = 165;
constexpr int kMatrixMaxY = 345;
// The grid: 30° steps, x up to 150, y up to 330, every other row thinned at x = 30 and 150.
constexpr int kGridStep = 30;
constexpr int kGridMaxX = 150;
constexpr int kGridMaxY = 330;

const engine::Vec3 kWorldX(1, 0, 0);
const engine::Vec3 kWorldY(0, 1, 0);

// The pieces a scramble moves: every rigid body but the broken scenes.
bool is_scrambled(const engine::Node* node) {
  return dynamic_cast<const engine::RigidBody3D*>(node) && !contains(node->name(), "_broken_");
}

// The fragments a broken version makes: the "Sphere" meshes right under its root.
int fragments_of(const engine::PackedScene& scene) {
  int count = 0;
  for (const engine::PackedNode& node : scene.nodes()) {
    if (node.parent == 0 && node.kind == engine::PackedKind::MeshInstance && starts_with(node.name, "Sphere"))
      ++count;
  }
  return count;
}

void turn_about_radial_axis(engine::Node3D& piece, double degrees) {
  const engine::Vec3 axis = piece.position();
  if (glm::length(axis) == 0.0)
    return;
  piece.rotate(glm::normalize(axis), glm::radians(degrees));
}

}  // namespace

// ---- the super puzzle and the hard levels

void Universe::loadSuperPuzzle() {
  if (EDIT_PUZZLE_MODE)
    return;
  std::vector<BrokenVersion> breaks;
  for (const char* continent : kSuperPuzzleOrder) {
    engine::Random draw = randomGenerator();
    const auto pick = draw.randi_range(0, static_cast<std::int64_t>(kSuperPuzzleVersions.size()) - 1);
    breaks.emplace_back(continent, kSuperPuzzleVersions[static_cast<std::size_t>(pick)]);
  }
  if (const int pieces = piecesToScramble(breaks); pieces > kScrambleGridPoints) {
    engine::log_error("game", "The super puzzle would scramble ", pieces, " pieces, more than the ",
                      kScrambleGridPoints, " places of the scramble grid; it is not started");
    return;
  }
  super_puzzle_active = true;
  if (auto* sounds = tree() ? tree()->root()->get_node_as<SoundPlayer>("SoundPlayer") : nullptr)
    sounds->stop_all();
  if (UI* layer = ui())
    layer->displayJoystickTutorial(false);
  puzzle_mode = true;
  broken_completed.clear();
  monitored_fragments.clear();
  reinitializeEarth();
  for (const auto& [continent, version] : breaks)
    prepareBrokenContinentForMiniPuzzle(continent, version);
  scrambledPuzzleTail();
}

void Universe::loadMiniPuzzle_hard(const engine::Dictionary& puzzle_descriptor) {
  auto descriptor = read_level_descriptor(kListDescriptorKey, puzzle_descriptor);
  if (!descriptor.ok()) {
    engine::log_warning("game", level_source(), ": ", descriptor.error().message(),
                        "; the level is not set up");
    return;
  }
  for (const auto& [continent, version] : descriptor->broken) {
    engine::print_parts("Broken found in puzzle: ", continent, ", ", version);
    prepareBrokenContinentForMiniPuzzle(continent, version);
  }
  scrambledPuzzleTail();
  if (UI* layer = ui())
    layer->updateDifficultyAndDesc(descriptor->difficulty_number(), descriptor->description);
}

int Universe::piecesToScramble(const std::vector<BrokenVersion>& breaks) const {
  // After the reset every continent and island is whole; each break swaps a continent for its fragments.
  int pieces = static_cast<int>(kContinents.size());
  for (engine::Node* child : children()) {
    if (dynamic_cast<engine::RigidBody3D*>(child) && is_island(child->name()))
      ++pieces;
  }
  for (const auto& [continent, version] : breaks) {
    --pieces;
    auto scene = preloaded_broken_continents.find(continent + "_" + std::to_string(version));
    if (scene != preloaded_broken_continents.end() && scene->second)
      pieces += fragments_of(*scene->second);
  }
  return pieces;
}

void Universe::scrambledPuzzleTail() {
  for (engine::Node* child : children()) {
    if (auto* body = dynamic_cast<engine::RigidBody3D*>(child); body && is_island(body->name()))
      body->set_mode(engine::RigidBody3D::Mode::Rigid);
  }
  createContinentMarkers();
  std::int64_t pieces = 0;
  for (engine::Node* child : children()) {
    auto* body = dynamic_cast<engine::RigidBody3D*>(child);
    if (!body || contains(body->name(), kBrokenInfix))
      continue;
    if (auto* piece = dynamic_cast<Continent*>(body)) {
      if (!piece->flip_indikator)
        create_fragment_flip_indikator(*piece);
      piece->flip_control_disabled = false;
    }
    ++pieces;
  }
  generatePuzzle();
  if (UI* layer = ui()) {
    layer->total_fragments = pieces;
    layer->completed_fragments = 0;
    layer->completed_percentage = 0;
    layer->displayPercentage(0);
    layer->resetTimer();
  }
  focusNearestMarker();
}

void Universe::focusNearestMarker() {
  const engine::Camera3D* camera = camera_int();
  if (!camera)
    return;
  // The offset within the pivot, not the camera's world place: turning the view does not change the pick.
  const engine::Vec3 camera_offset = camera->position();
  engine::MeshInstance3D* nearest = nullptr;
  double least = 0.0;
  for (engine::Node* child : children()) {
    auto* marker = dynamic_cast<engine::MeshInstance3D*>(child);
    if (!marker || !ends_with(marker->name(), kMarkerSuffix))
      continue;
    const double distance = glm::length(marker->position() - camera_offset);
    if (!nearest || distance <= least) {
      nearest = marker;
      least = distance;
    }
  }
  if (auto* marker = dynamic_cast<Marker*>(nearest))
    marker->selectMarker();
}

// ---- scrambling

void Universe::generatePuzzle() {
  initial_puzzle_matrix();
  engine::print_parts("Puzzle matrix size: ", puzzle_matrix.size());
  const std::vector<engine::Node*> nodes = children();
  const auto pieces = std::count_if(nodes.begin(), nodes.end(), is_scrambled);
  if (pieces > kScrambleGridPoints) {
    engine::log_error("game", pieces, " pieces are more than the ", kScrambleGridPoints,
                      " places of the scramble grid; they stay where they are");
    return;
  }
  for (engine::Node* child : children()) {
    if (is_scrambled(child))
      find_closest_matrix_element(*static_cast<engine::Node3D*>(child));
  }
  for (const ClosestElement& closest : puzzle_matrix_closest_distances) {
    auto* piece = get_node_as<engine::RigidBody3D>(closest.name);
    auto element = puzzle_matrix.find(closest.matrix);
    if (!piece || element == puzzle_matrix.end())
      continue;
    piece->set_mode(engine::RigidBody3D::Mode::Static);
    piece->set_position(engine::Vec3(0.0));
    piece->rotate(kWorldY, glm::radians(static_cast<double>(-element->second.rot_degrees_y)));
    piece->rotate(kWorldX, glm::radians(static_cast<double>(-element->second.rot_degrees_x)));
  }
  rearange_puzzle_fragments();
}

MatrixElement Universe::samplePoint(int x_degrees, int y_degrees, const std::string& prefix) {
  MatrixElement element;
  element.rot_degrees_x = x_degrees;
  element.rot_degrees_y = y_degrees;
  element.name = prefix + std::to_string(x_degrees) + "_" + std::to_string(y_degrees);
  auto* rotator = get_node_as<engine::Node3D>("rotator");
  auto* marker = rotator ? rotator->get_node_as<engine::Node3D>("rotation_marker") : nullptr;
  if (!marker)
    return element;
  rotator->set_transform(engine::Transform(engine::Basis(), rotator->position()));
  rotator->rotate(kWorldX, glm::radians(static_cast<double>(x_degrees)));
  rotator->rotate(kWorldY, glm::radians(static_cast<double>(y_degrees)));
  element.translation = to_local(marker->global_position());
  return element;
}

void Universe::initial_puzzle_matrix() {
  if (!get_node_or_null("rotator/rotation_marker"))
    engine::log_error("game",
                      "the world scene has no rotator/rotation_marker; every sample lies at the centre");
  puzzle_matrix.clear();
  int x = 0;
  int y = 0;
  while (y <= kMatrixMaxY) {
    MatrixElement element = samplePoint(x, y, "marker_");
    std::string name = element.name;
    puzzle_matrix[std::move(name)] = std::move(element);
    x += kMatrixStep;
    if (x > kMatrixMaxX) {
      x = kMatrixStep;
      y += kMatrixStep;
    }
  }
}

void Universe::find_closest_matrix_element(engine::Node3D& piece) {
  if (puzzle_matrix.empty())
    return;
  std::vector<ClosestElement> candidates;
  candidates.reserve(puzzle_matrix.size());
  const engine::Vec3 at = piece.position();
  for (const auto& [name, element] : puzzle_matrix)
    candidates.push_back({piece.name(), name, glm::length(at - element.translation)});
  std::sort(candidates.begin(), candidates.end(), MatrixDistanceSorter::sort_ascending);
  puzzle_matrix_closest_distances.push_back(std::move(candidates.front()));
}

void Universe::rearange_puzzle_fragments() {
  displacement_puzzle_matrix.clear();
  // Every other row keeps its points at x = 30 and x = 150, where the rows crowd toward the poles.
  int visits_30 = 0;
  int visits_150 = 0;
  int x = 0;
  int y = 0;
  while (y <= kGridMaxY) {
    bool skip = false;
    if (x == kGridStep)
      skip = ++visits_30 % 2 == 0;
    if (x == kGridMaxX)
      skip = ++visits_150 % 2 == 0;
    const int at_x = x;
    const int at_y = y;
    x += kGridStep;
    if (x > kGridMaxX) {
      x = kGridStep;
      y += kGridStep;
    }
    if (!skip)
      displacement_puzzle_matrix.push_back(samplePoint(at_x, at_y, "displacement_marker_"));
  }
  engine::random_source().shuffle(displacement_puzzle_matrix);

  // The grid keeps all its points; the next piece takes the next one, so no two share a point.
  std::size_t next = 0;
  for (engine::Node* child : children()) {
    if (!is_scrambled(child))
      continue;
    if (next == displacement_puzzle_matrix.size())
      break;
    auto* piece = static_cast<engine::RigidBody3D*>(child);
    const MatrixElement& element = displacement_puzzle_matrix[next++];
    piece->rotate(kWorldX, glm::radians(static_cast<double>(element.rot_degrees_x)));
    piece->rotate(kWorldY, glm::radians(static_cast<double>(element.rot_degrees_y)));
    piece->set_position(element.translation);
    piece->set_mode(engine::RigidBody3D::Mode::Rigid);
    engine::Random turn = randomGenerator();
    const auto degrees = static_cast<double>(turn.randi_range(kExtraTurnMinDegrees, kExtraTurnMaxDegrees));
    turn_about_radial_axis(*piece, turn.randi_range(0, 1) == 0 ? degrees : -degrees);
  }
}

}  // namespace drift

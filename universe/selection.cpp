// The selection (a piece, a ghost marker or the globe), which control hints
// show and whether a placed piece may be pulled loose; the whole-body ghost
// markers, kept between puzzles; the flip indicators; the eight direction
// markers; and the three pieces at most whose collisions are reported.
#include <array>
#include <string_view>
#include <utility>

#include "engine/assets/packed_scene.h"
#include "engine/core/log.h"
#include "engine/core/print.h"
#include "engine/core/timer.h"
#include "engine/scene/camera_3d.h"
#include "engine/scene/mesh_instance_3d.h"
#include "engine/ui/control.h"
#include "ui/ui.h"
#include "universe/continent.h"
#include "universe/global.h"
#include "universe/marker.h"
#include "universe/names.h"
#include "universe/universe.h"

namespace drift {
namespace {

// The level-1 key fragment: selecting it first swaps the level-1 hint for the selection hint.
constexpr std::string_view kTutorialFragment = "south_america_fragment_Sphere001";
constexpr double kTutorialLabel3Seconds = 10.0;
constexpr std::size_t kMonitoredFragments = 3;
constexpr int kReportedContacts = 100;
// The body whose marker scene's material every ghost marker is drawn in.
constexpr std::string_view kMarkerMaterialBody = "africa";

struct DirectionMarkerPath {
  const char* key;
  const char* path;  // under camera_int
};
constexpr std::array<DirectionMarkerPath, 8> kDirectionMarkerPaths = {{
    {.key = "n", .path = "main_directions/direction_n"},
    {.key = "s", .path = "main_directions/direction_s"},
    {.key = "e", .path = "main_directions/direction_e"},
    {.key = "w", .path = "main_directions/direction_w"},
    {.key = "nw", .path = "additional_directions/direction_nw"},
    {.key = "ne", .path = "additional_directions/direction_ne"},
    {.key = "sw", .path = "additional_directions/direction_sw"},
    {.key = "se", .path = "additional_directions/direction_se"},
}};

void set_control_visible(UI* layer, const char* path, bool on) {
  if (auto* control = layer ? layer->get_node_as<engine::Control>(path) : nullptr)
    control->set_visible(on);
}

// The body's mesh: its last mesh child.
const engine::MeshInstance3D* body_mesh(const engine::Node& body) {
  const engine::MeshInstance3D* mesh = nullptr;
  for (std::size_t i = 0; i < body.child_count(); ++i) {
    if (const auto* candidate = dynamic_cast<const engine::MeshInstance3D*>(body.child(i)))
      mesh = candidate;
  }
  return mesh;
}

// The scene's mesh node as a ghost marker: the node itself when instancing
// bound the marker behaviour, else a marker built from it.
std::unique_ptr<Marker> as_marker(std::unique_ptr<engine::Node> node) {
  if (dynamic_cast<Marker*>(node.get()))
    return std::unique_ptr<Marker>(static_cast<Marker*>(node.release()));
  const auto& mesh = static_cast<const engine::MeshInstance3D&>(*node);
  auto marker = std::make_unique<Marker>(mesh.name());
  marker->set_transform(mesh.transform());
  marker->set_mesh(mesh.mesh());
  for (int surface = 0; surface < mesh.get_surface_override_material_count(); ++surface)
    marker->set_surface_override_material(surface, mesh.get_surface_override_material(surface));
  marker->set_visible(mesh.visible());
  return marker;
}

}  // namespace

// ---- selecting

void Universe::selectContinent(const std::string& name) {
  UI* layer = ui();
  const Global* g = global();
  const bool mobile = g && g->is_mobile;
  const char* movement = mobile ? "JoystickContainer" : "WASDContainer";
  const char* turning = mobile ? "SpinContainer" : "MousewheelContainer";
  const auto show_controls = [&](bool on) {
    set_control_visible(layer, movement, on);
    set_control_visible(layer, turning, on);
  };

  // The clock starts with the first selection of a puzzle, the globe's included.
  if (layer && !layer->puzzle_in_progress && layer->completed_percentage < 100 && !EDIT_PUZZLE_MODE) {
    layer->resetTimer();
    layer->start_counting();
  }
  selectedContinent = name;
  collisions_reporting = true;

  if (name == kTutorialFragment && current_level() == 1 && tutorial_label == 1) {
    tutorial_label = 3;
    set_control_visible(layer, "Tutorial/Label1_mobile", false);
    set_control_visible(layer, "Tutorial/Label1_desktop", false);
    set_control_visible(layer, "Tutorial/Label3_mobile", true);
    auto* timer = get_node_as<engine::Timer>("tutorial_label_3_timer");
    if (!timer) {
      timer = make_child<engine::Timer>("tutorial_label_3_timer", kTutorialLabel3Seconds, true);
      timer->timeout.connect([this] { hide_tutorial_label_3(); }, {}, lifetime());
    }
    timer->start();
  }

  auto* body = dynamic_cast<Continent*>(get_node_or_null(name));
  if (body && body->mode() == engine::RigidBody3D::Mode::Rigid) {
    body->rotation_queue.clear();
    body->detach_mode = false;
    show_controls(true);
    if (layer)
      layer->displayJoystickTutorial(current_level() == 1);
    return;
  }
  if (body && is_detach_candidate(*body)) {
    body->detach_mode = true;
    body->detach_action_start.reset();
    show_controls(true);
    engine::print_parts("Detach cadidate found: ", name);
    return;
  }
  show_controls(false);
}

void Universe::selectContinentMesh(const std::string& name) {
  selectedContinent = name;
}

bool Universe::is_detach_candidate(Continent& body) {
  if (const UI* layer = ui(); layer && layer->puzzle_finished)
    return false;
  const std::string& name = body.name();
  if (name == "earth" || is_continent(name))
    return false;
  if (!get_node_or_null(name + std::string(kMarkerSuffix)))
    return false;
  // The snap selects the piece it placed; only a later selection arms it.
  if (body.just_placed) {
    body.just_placed = false;
    return false;
  }
  return true;
}

void Universe::hide_tutorial_label_3() {
  set_control_visible(ui(), "Tutorial/Label3_mobile", false);
}

// ---- collision reporting

void Universe::monitorCollisionsForFragment(Continent& body) {
  const std::string& name = body.name();
  if (name == "earth" || body.mode() == engine::RigidBody3D::Mode::Static)
    return;
  for (const std::string& monitored : monitored_fragments) {
    if (monitored == name)
      return;
  }
  body.set_contact_monitor(true);
  body.set_max_contacts_reported(kReportedContacts);
  body.connect_collision_reporting();
  engine::print_parts("Collisions monitoring activated for ", name);
  monitored_fragments.push_back(name);
  if (monitored_fragments.size() <= kMonitoredFragments)
    return;
  const std::string oldest = monitored_fragments.front();
  monitored_fragments.erase(monitored_fragments.begin());
  // Its contacts stay monitored; only the handler goes. A body gone from the world is just forgotten.
  if (Continent* old = piece(oldest)) {
    old->disconnect_collision_reporting();
    engine::print_parts("Collisions monitoring deactivated for ", oldest);
  }
}

// ---- whole-body ghost markers

void Universe::prepareContinentMarkers() {
  for (engine::Node* child : children()) {
    if (!dynamic_cast<engine::RigidBody3D*>(child) || contains(child->name(), kBrokenInfix))
      continue;
    const std::string body = child->name();
    if (continent_markers.contains(body))
      continue;
    auto scene = load_scene("continent_markers/" + body);
    if (!scene.ok()) {
      engine::log_error("game", scene.error().message());
      continue;
    }
    std::unique_ptr<engine::Node> root = (*scene)->instantiate();
    engine::Node* first = root && root->child_count() > 0 ? root->child(0) : nullptr;
    if (!dynamic_cast<engine::MeshInstance3D*>(first)) {
      engine::log_error("game", "continent_markers/", body, ": the first child is not a mesh");
      continue;
    }
    std::unique_ptr<Marker> marker = as_marker(root->remove_child(first));
    marker->set_name(body + std::string(kMarkerSuffix));
    // Every marker scene carries its own copy of the ghost material; africa's,
    // which the start-up's iOS fix adjusts, draws them all (the first found without it).
    if ((!marker_material || body == kMarkerMaterialBody) && marker->mesh() &&
        marker->mesh()->surface_count() > 0)
      marker_material = marker->mesh()->surface_get_material(0);
    continent_markers[body] = std::move(marker);
  }
}

void Universe::createContinentMarkers() {
  for (engine::Node* child : children()) {
    auto* body = dynamic_cast<Continent*>(child);
    if (!body || body->mode() != engine::RigidBody3D::Mode::Rigid)
      continue;
    const std::string& name = body->name();
    if (is_island(name) || (!contains(name, kBrokenInfix) && !contains(name, kFragmentInfix)))
      createSimpleMarker(*body);
  }
}

void Universe::createSimpleMarker(Continent& body) {
  const std::string& name = body.name();
  const engine::MeshInstance3D* mesh = body_mesh(body);
  const engine::Value* record = initial_marker_positions.find(name);
  if (!mesh || !record || !record->has("transform") || !record->has("rotation")) {
    engine::log_error("game", "no ghost marker pose or mesh for ", name);
    return;
  }
  Marker* marker = nullptr;
  if (auto kept = continent_markers.find(name); kept != continent_markers.end()) {
    marker = static_cast<Marker*>(add_child(std::move(kept->second)));
    continent_markers.erase(kept);
  } else {
    // Already placed by an earlier set-up that no reset followed: placed again.
    marker = get_node_as<Marker>(name + std::string(kMarkerSuffix));
  }
  if (!marker) {
    engine::log_error("game", "no ghost marker kept for ", name);
    return;
  }
  // A child of the world root, so its own transform is in the world root's frame.
  marker->set_transform(record->get("transform").as_transform());
  marker->set_rotation(record->get("rotation").as_vec3());
  apply_marker_material(*marker);
  marker->set_scale(mesh->scale());
  marker->show();
}

void Universe::apply_marker_material(engine::MeshInstance3D& marker) const {
  if (!marker_material)
    return;
  for (int surface = 0; surface < marker.get_surface_override_material_count(); ++surface)
    marker.set_surface_override_material(surface, marker_material);
}

void Universe::remove_ghost_markers() {
  for (engine::Node* child : children()) {
    const std::string& name = child->name();
    if (!ends_with(name, kMarkerSuffix) || !dynamic_cast<engine::MeshInstance3D*>(child))
      continue;
    const std::string body(name.substr(0, name.size() - kMarkerSuffix.size()));
    std::unique_ptr<engine::Node> removed = remove_child(child);
    if (removed && is_continent_or_island(body) && dynamic_cast<Marker*>(removed.get()) &&
        !continent_markers.contains(body))
      continent_markers[body].reset(static_cast<Marker*>(removed.release()));
  }
}

// ---- flip indicators and direction markers

void Universe::create_fragment_flip_indikator(engine::Node3D& piece) {
  const std::string name = piece.name() + "_flip_indikator";
  auto* indicator = piece.get_node_as<engine::Node3D>(name);
  if (!indicator) {
    // 0.3 P outward from the piece, P its position in the world root's frame. The offset is taken
    // into the piece's own frame: a piece whose mesh is turned in its node (the Antarctic fragments
    // are nearly upside down in theirs) would otherwise get its indicator on its inner side, and
    // flip control would turn it over whenever it lies the right way up.
    const engine::Transform pose = global_transform().affine_inverse() * piece.global_transform();
    const engine::Vec3 p = pose.origin;
    indicator = piece.make_child<engine::Node3D>(name);
    indicator->set_position(pose.basis.inverse() * (0.3 * p));
  }
  if (auto* body = dynamic_cast<Continent*>(&piece))
    body->flip_indikator = indicator;
}

void Universe::prepareDirectionMarkers() {
  direction_markers.clear();
  direction_markers_starting_positions.clear();
  engine::Camera3D* camera = camera_int();
  for (const DirectionMarkerPath& entry : kDirectionMarkerPaths) {
    auto* marker = camera ? camera->get_node_as<engine::Node3D>(entry.path) : nullptr;
    if (!marker) {
      engine::log_error("game", "universe/universe: no direction marker camera_int/", entry.path);
      continue;
    }
    direction_markers.emplace_back(entry.key, marker);
    direction_markers_starting_positions.emplace_back(entry.key, marker->position());
  }
}

}  // namespace drift

// The world's start-up in its fixed order, the preload worker and its
// completion, the per-tick duties, the world-level input, quitting, and the
// lookups of the world's named nodes.
#include "universe/universe.h"

#include <chrono>
#include <cmath>
#include <utility>

#include "engine/assets/behaviour_registry.h"
#include "engine/assets/packaged_path.h"
#include "engine/assets/packed_scene.h"
#include "engine/assets/scene_file.h"
#include "engine/core/input_event.h"
#include "engine/core/input_map.h"
#include "engine/core/log.h"
#include "engine/core/print.h"
#include "engine/core/scene_tree.h"
#include "engine/notation/notation.h"
#include "engine/scene/camera_3d.h"
#include "engine/scene/directional_light_3d.h"
#include "engine/scene/gpu_particles_3d.h"
#include "engine/scene/mesh_instance_3d.h"
#include "engine/scene/physics_material.h"
#include "engine/ui/control.h"
#include "engine/ui/gui.h"
#include "ui/loading_scene.h"
#include "ui/ui.h"
#include "universe/continent.h"
#include "universe/earth.h"
#include "universe/global.h"
#include "universe/marker.h"
#include "universe/names.h"
#include "universe/sound_player.h"

namespace drift {
namespace {

// The idle spin of the view until the first puzzle starts, per physics tick.
constexpr double kIdleSpinDegrees = 0.125;

// The broken versions the preload loads, in its order: [first, end).
struct PreloadRange {
  const char* continent;
  int first;
  int end;
};
// The end is exclusive: 1 to 10 loads versions 1 to 9. Two ranges of nine and four of eight make
// 50 broken scenes. shipped_broken_versions gives end - 1 as a count, which holds only while each
// range starts at 1.
constexpr PreloadRange kPreloadRanges[] = {
    {.continent = "north_america", .first = 1, .end = 10},
    {.continent = "south_america", .first = 1, .end = 10},
    {.continent = "euroasia", .first = 1, .end = 9},
    {.continent = "africa", .first = 1, .end = 9},
    {.continent = "antartica", .first = 1, .end = 9},
    {.continent = "australia", .first = 1, .end = 9},
};

// A packaged data file the world cannot do without; an empty dictionary (after one line) when it is bad.
engine::Dictionary read_data_file(const std::string& packaged) {
  auto value = engine::read_notation_file(engine::packaged_file(packaged));
  if (!value.ok()) {
    engine::log_error("game", engine::Error(value.error()).message());
    return {};
  }
  if (!value->is_dictionary()) {
    engine::log_error("game", packaged, " does not hold a dictionary");
    return {};
  }
  return value->as_dictionary();
}

}  // namespace

Universe::Universe(std::string name) : engine::Node3D(std::move(name)) {}

Universe::~Universe() {
  // The worker writes to this object's maps, so it has to end before the members are destroyed.
  // The join is also reached from on_exit_tree and preload_completed, so it must bear being
  // repeated.
  thread.join();
}

// ---- start-up

void Universe::on_ready() {
  start_world();
}

// The order matters: the interface must exist before the layout step looks it up, and the cloud
// directions must be drawn before the first cloud turn uses them. The worker starts last, once the
// main thread has finished these steps.
void Universe::start_world() {
  add_scene_parts();
  apply_platform_layout();
  apply_ios_fixes();
  // The shared source drives the list shuffles; drawn from itself, so --seed still repeats a run.
  engine::seed_random_source(engine::random_source().next_u64());
  deleteAsiaCilinders();
  setupCameraInitial();
  prepareContinentMarkers();
  prepareMarkerInitialPositions();
  prepareContinentAndIslandsInitialPositions();
  prepareInitialExplosion();
  cloudsRotationDirection();
  rotateCloudsInitial();
  prepareDirectionMarkers();
  prepareFragmentCollisionSounds();
  adjustIslandFriction(5);
  if (auto* sounds = tree() ? tree()->root()->get_node_as<SoundPlayer>("SoundPlayer") : nullptr)
    sounds->initPlayer();
  if (Earth* globe = earth())
    globe->selectEarthInitial();
  connect_continent_contacts();
  thread.start([this] { preload_continents(); });
}

// The world scene holds the 3D world; the star field (its own scene) and the
// interface layer (built in code) join it here, before the start-up steps.
void Universe::add_scene_parts() {
  // Both parts are looked up by name first, so a world that already has them does not get a second
  // copy.
  if (!get_node_or_null("stars_center")) {
    auto stars = load_scene("universe/stars");
    if (stars.ok()) {
      if (std::unique_ptr<engine::Node> field = (*stars)->instantiate())
        add_child(std::move(field));
    } else {
      engine::log_error("game", stars.error().message(), "; the sky stays dark");
    }
  }
  if (!get_node_or_null("UI"))
    add_child(std::make_unique<UI>());
}

// Changes the layout on desktop alone, where the menu container gives way to a quit button; on
// mobile it stays as built.
void Universe::apply_platform_layout() {
  UI* layer = ui();
  Global* g = global();
  if (!layer || !g)
    return;
  if (g->is_mobile) {
    // The interface stretches over 1280 × 720, growing with the screen's aspect (the Gui's own rule).
    return;
  }
  if (auto* container = layer->get_node_as<engine::Control>("MenuContainer"))
    container->hide();
  if (auto* quit = layer->find_node_as<engine::Control>("ButtonQuit"))
    quit->show();
}

void Universe::apply_ios_fixes() {
  Global* g = global();
  if (!g || !g->is_iOS())
    return;
  // Every marker scene shares the one ghost-marker material (instances share
  // materials), so fixing it in one scene fixes every marker made afterwards:
  // on iOS its vertex colours are sRGB and give the albedo. The land's own
  // material needs nothing here: its image is made at build time in sRGB.
  auto scene = load_scene("continent_markers/africa");
  if (!scene.ok()) {
    engine::log_error("game", scene.error().message());
    return;
  }
  // One material is enough because it is shared, so the search ends at the first node with a mesh
  // surface, even if its material is of another type.
  for (const engine::PackedNode& node : (*scene)->nodes()) {
    if (!node.mesh || node.mesh->surface_count() == 0)
      continue;
    if (auto* material =
            dynamic_cast<engine::StandardMaterial3D*>(node.mesh->surface_get_material(0).get())) {
      material->set_vertex_color_is_srgb(true);
      material->set_vertex_color_use_as_albedo(true);
    }
    break;
  }
}

void Universe::deleteAsiaCilinders() {
  for (engine::Node* child : children()) {
    if (!dynamic_cast<engine::RigidBody3D*>(child) || !is_island(child->name()))
      continue;
    for (engine::Node* part : child->children()) {
      // remove_child hands back ownership of the part, and the reset frees it right away.
      if (dynamic_cast<engine::MeshInstance3D*>(part) && starts_with(part->name(), "AzijaCilindar"))
        child->remove_child(part).reset();
    }
  }
}

void Universe::setupCameraInitial() {
  engine::Camera3D* camera = camera_int();
  Global* g = global();
  if (!camera || !g)
    return;
  // The pivot's origin seen from the camera, in the pivot's frame.
  const engine::Vec3 to_pivot = -camera->position();
  // The step is a fraction of the distance to the pivot: a factor of 0.2 at distance 10 moves the
  // camera by 2, and a factor of 0 leaves it in place.
  camera->translate(g->camera_factor_initial * to_pivot);
  if (auto* light = camera->get_node_as<engine::DirectionalLight3D>("light_source"))
    light->set_light_energy(g->setting_real("brightness"));
}

// A bad file leaves an empty dictionary and one logged line, and start-up goes on; the same holds
// for the continent positions below.
void Universe::prepareMarkerInitialPositions() {
  initial_marker_positions = read_data_file("data/initial_marker_positions.res");
}

void Universe::prepareContinentAndIslandsInitialPositions() {
  initial_continent_positions = read_data_file("data/initial_continents_and_island_positions.res");
}

void Universe::cloudsRotationDirection() {
  for (int* direction : {&clouds_rot_x_direction, &clouds_rot_y_direction, &clouds_rot_z_direction}) {
    *direction = 1;
    // Draws of 50 and above reverse the axis, and 1 to 49 leave it at 1. The direction is kept
    // apart from the speed, which rotateCloudsInitial draws as a positive number.
    if (randomGenerator().randi_range(1, 100) >= 50)
      *direction = -1;
  }
}

// Draws the speeds that rotateClouds later multiplies by delta, in radians per second: with the
// fallback factor a draw of 500 gives 0.005. It then turns the clouds to a random start about x
// and y, using the signs drawn earlier.
void Universe::rotateCloudsInitial() {
  const double factor = global() ? global()->clouds_rotation_factor : 0.00001;
  clouds_rot_x = static_cast<double>(randomGenerator().randi_range(1, 1000)) * factor;
  clouds_rot_y = static_cast<double>(randomGenerator().randi_range(1, 1000)) * factor;
  clouds_rot_z = static_cast<double>(randomGenerator().randi_range(1, 1000)) * factor;
  auto* clouds = get_node_as<engine::Node3D>("earth/clouds");
  if (!clouds)
    return;
  // Both start angles come from this one generator, whereas each speed above takes a newly made
  // one.
  engine::Random turns = randomGenerator();
  const double x_degrees = static_cast<double>(turns.randi_range(1, 360) * clouds_rot_x_direction);
  const double y_degrees = static_cast<double>(turns.randi_range(1, 360) * clouds_rot_y_direction);
  clouds->rotate(engine::Vec3(1, 0, 0), glm::radians(x_degrees));
  clouds->rotate(engine::Vec3(0, 1, 0), glm::radians(y_degrees));
  clouds->set_visible(global() ? global()->setting_flag("clouds") : true);
}

void Universe::prepareFragmentCollisionSounds() {
  // Cleared first so that a repeated start does not list the twelve names twice.
  collision_sounds.clear();
  for (int i = 1; i <= 12; ++i)
    collision_sounds.push_back("collision_sounds_" + std::to_string(i));
}

void Universe::adjustIslandFriction(double factor) {
  for (engine::Node* child : children()) {
    auto* body = dynamic_cast<engine::RigidBody3D*>(child);
    if (!body || !is_island(body->name()) || body->mass() >= 1.0)
      continue;
    // Each island owns its physics material (instancing gives every body its own), so only this one changes.
    if (const auto& material = body->physics_material_override())
      material->set_friction(material->friction() * factor);
  }
}

// The world scene connects each of the six continents' own contact signals
// to its handler; a continent made anew later is not connected.
void Universe::connect_continent_contacts() {
  using Handler = void (Universe::*)(std::uint64_t, engine::Node*, int, int);
  // Maps the handler names found in scene files to member functions. The "continent" behaviour
  // copies the name from the node's metadata into body_shape_entered_handler, and the loop below
  // matches it here; a name not listed leaves that continent unconnected.
  const std::pair<const char*, Handler> handlers[] = {
      {"_on_north_america_body_shape_entered", &Universe::_on_north_america_body_shape_entered},
      {"_on_south_america_body_shape_entered", &Universe::_on_south_america_body_shape_entered},
      {"_on_antartica_body_shape_entered", &Universe::_on_antartica_body_shape_entered},
      {"_on_australia_body_shape_entered", &Universe::_on_australia_body_shape_entered},
      {"_on_africa_body_shape_entered", &Universe::_on_africa_body_shape_entered},
      {"_on_euroasia_body_shape_entered", &Universe::_on_euroasia_body_shape_entered},
  };
  for (engine::Node* child : children()) {
    auto* body = dynamic_cast<Continent*>(child);
    if (!body || body->body_shape_entered_handler.empty())
      continue;
    for (const auto& [name, handler] : handlers) {
      if (body->body_shape_entered_handler != name)
        continue;
      body->body_shape_entered.connect(
          [this, handler](std::uint64_t id, engine::Node* other, int other_shape, int own_shape) {
            (this->*handler)(id, other, other_shape, own_shape);
          },
          {}, lifetime());
    }
  }
}

// ---- the preload worker (off the main thread: it only loads scene assets)

void Universe::preload_continents() {
  const std::int64_t started = wall_clock_ms();
  prepareOriginalContinentsForPuzzleReplacement();
  for (const PreloadRange& range : kPreloadRanges)
    preloadBrokenContinent(range.continent, range.first, range.end);
  engine::print_parts("Async load finished in ", wall_clock_ms() - started);
  if (engine::SceneTree* t = tree()) {
    // Completion is handed to the main thread because it touches the interface and the tree. The
    // world may be gone by the time the call runs, so it holds a weak reference and does nothing
    // once that has expired.
    t->call_deferred([this, alive = std::weak_ptr<void>(lifetime())] {
      if (alive.lock())
        preload_completed();
    });
  }
}

// Runs on the worker and fills original_continents without a lock, so the main thread must leave
// that map alone until the thread has been joined.
void Universe::prepareOriginalContinentsForPuzzleReplacement() {
  for (std::string_view continent : kContinents) {
    const std::string name(continent);
    auto scene = load_scene("continents/" + name + "/" + name);
    if (scene.ok())
      original_continents[name] = *scene;
    else
      engine::log_error("game", scene.error().message());
    // Counted for a failed load too, so the progress still reaches its total.
    preload_done_.fetch_add(1);
  }
}

// Version 3 of africa is read from continents/africa/africa_broken_3 and stored under "africa_3".
// A scene that fails to load gets no entry, so a lookup has to allow for a missing key.
void Universe::preloadBrokenContinent(const std::string& continent, int first_version, int end_version) {
  for (int version = first_version; version < end_version; ++version) {
    const std::string key = continent + "_" + std::to_string(version);
    auto scene =
        load_scene("continents/" + continent + "/" + continent + "_broken_" + std::to_string(version));
    if (scene.ok())
      preloaded_broken_continents[key] = *scene;
    else
      engine::log_error("game", scene.error().message());
    preload_done_.fetch_add(1);
  }
  engine::print_parts("Preloaded broken ", continent);
}

// On the main thread at the end of the frame after the worker's last load.
void Universe::preload_completed() {
  // Queuing this call is the worker's last act, so the wait is short. The join also makes
  // everything the worker wrote visible to the main thread before the maps are used.
  thread.join();
  preload_finished = true;
  if (UI* layer = ui()) {
    if (auto* panel = layer->get_node_as<engine::Control>("LoadingPanel"))
      panel->hide();
    if (layer->menu)
      layer->menu->show();
  }
  if (engine::GPUParticles3D* explosion = fetch_explosion_from_pool()) {
    explosion->set_position(engine::Vec3(0.0));
    explosion->set_scale(engine::Vec3(0.1));
    // An explosion without a parent is still owned by idle_explosions_. Its owning pointer is
    // found by address and moved into the tree, and the loop stops at once because the erase
    // invalidates the iterator.
    if (!explosion->parent()) {
      for (auto it = idle_explosions_.begin(); it != idle_explosions_.end(); ++it) {
        if (it->get() == explosion) {
          add_child(std::move(*it));
          idle_explosions_.erase(it);
          break;
        }
      }
    }
    explosion->restart();
  }
  // Carries out a quit that quit_game put off while the preload was running.
  if (quit_initiated && tree())
    tree()->quit(0);
  start_requested_level();
}

void Universe::quit_game() {
  // The second half covers the gap after the worker has ended but before preload_completed has run
  // on the main thread. In both cases the request is only noted, and preload_completed acts on it.
  if (thread.is_alive() || (thread.is_started() && !preload_finished)) {
    quit_initiated = true;
    return;
  }
  if (tree())
    tree()->quit(0);
}

void Universe::new_game() {
  Global* g = global();
  if (!g)
    return;
  if (UI* layer = ui()) {
    layer->hide_menu();
    // The overlay is optional: if its scene fails to load, the error is logged and the new game
    // starts without it.
    auto overlay = load_scene("ui/LoadingScene");
    if (overlay.ok()) {
      if (std::unique_ptr<engine::Node> node = (*overlay)->instantiate())
        layer->add_child(std::move(node));
    } else {
      engine::log_error("game", overlay.error().message());
    }
  }
  // Set before the call so that the new game begins with the puzzle type already in place.
  g->puzzle_type = PUZZLE_TYPE_PUZZLE;
  g->initiate_new_game();
}

void Universe::on_exit_tree() {
  // A world that leaves (the run ends, or a new game replaces it) waits for its preload first.
  thread.join();
}

// ---- each physics tick

void Universe::on_physics_process(double delta) {
  // The pending break runs before the queue is served, so a fragment it puts there can enter the
  // world in the same tick.
  idle_spin();
  handle_camera(delta);
  rotateClouds(delta);
  fade_out_movement_sound();
  fade_in_movement_sound();
  run_pending_break();
  admit_queued_fragment();
}

void Universe::idle_spin() {
  Global* g = global();
  if (EDIT_PUZZLE_MODE || !g || g->game_initialized)
    return;
  // At 0.125 degrees a tick, a full turn takes 2880 ticks. Delta plays no part, so the speed
  // follows the physics rate.
  const double angle = glm::radians(kIdleSpinDegrees);
  // The camera pivot and the star field turn by the same angle, so the stars keep step with the
  // view while the earth seems to spin.
  if (engine::Node3D* pivot = camera_target())
    pivot->rotate(engine::Vec3(0, 1, 0), angle);
  if (auto* stars = get_node_as<engine::Node3D>("stars_center"))
    stars->rotate(engine::Vec3(0, 1, 0), angle);
}

void Universe::handle_camera(double /*delta*/) {
  if (!tree())
    return;
  const engine::InputMap& input = tree()->input();
  if (input.is_action_just_pressed(engine::action::Cancel)) {
    if (UI* layer = ui())
      layer->show_menu();
  }
  if (input.is_action_just_pressed(engine::action::Accept)) {
    engine::print("acceppt!!!: ");
    if (EDIT_PUZZLE_MODE)
      savePuzzleLevelDescriptor();
  }
}

void Universe::rotateClouds(double delta) {
  auto* clouds = get_node_as<engine::Node3D>("earth/clouds");
  if (!clouds)
    return;
  // Speed times sign times the tick's seconds: 0.005, -1 and 0.02 give -0.0001 radians. Scaling by
  // delta keeps the drift independent of the tick rate.
  clouds->rotate(engine::Vec3(1, 0, 0), clouds_rot_x * clouds_rot_x_direction * delta);
  clouds->rotate(engine::Vec3(0, 1, 0), clouds_rot_y * clouds_rot_y_direction * delta);
  clouds->rotate(engine::Vec3(0, 0, 1), clouds_rot_z * clouds_rot_z_direction * delta);
}

void Universe::run_pending_break() {
  if (breaking_event.finished)
    return;
  // The timeout counts physics ticks, not seconds: a value of 3 breaks the continent on the third
  // tick, and 1 or less on the next one.
  breaking_event.timeout -= 1;
  if (breaking_event.timeout <= 0) {
    // Marked finished before the break, so if breakContinent schedules another event, that event
    // is not cancelled here.
    breaking_event.finished = true;
    breakContinent(breaking_event.name);
  }
}

// Admits one fragment per tick, which spreads the cost of adding bodies: five queued fragments
// take five ticks. They are taken from the back, so the last one queued enters first.
void Universe::admit_queued_fragment() {
  if (fragmentsForReplacement.empty())
    return;
  std::unique_ptr<Continent> fragment = std::move(fragmentsForReplacement.back());
  fragmentsForReplacement.pop_back();
  add_child(std::move(fragment));
}

// ---- world-level input

void Universe::on_unhandled_input(const engine::InputEvent& event) {
  if (event.type != engine::InputType::MouseButton || !event.pressed)
    return;
  // The selection may be empty, so that is tested before it is dereferenced. Markers and the earth
  // can be selected too, but the wheel turns only continent pieces.
  if (!selectedContinent || ends_with(*selectedContinent, kMarkerSuffix) || *selectedContinent == "earth")
    return;
  Continent* body = piece(*selectedContinent);
  if (!body)
    return;
  if (event.button == engine::MouseButton::WheelUp)
    body->rotate_anticlockwise(2);
  else if (event.button == engine::MouseButton::WheelDown)
    body->rotate_clockwise(2);
}

// ---- helpers

std::int64_t Universe::wall_clock_ms() {
  // Read from a steady clock, so changes to the system time cannot distort a measurement. Its
  // starting point is arbitrary, so only the difference between two readings has a meaning.
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Gives 9 for north_america, 8 for africa and 0 for a name that is not in the table.
int Universe::shipped_broken_versions(std::string_view continent) {
  for (const PreloadRange& range : kPreloadRanges) {
    if (range.continent == continent)
      return range.end - 1;
  }
  return 0;
}

// A scene_source, when set, replaces the packaged loader for every scene requested here. The
// preload calls this from its worker, so the source has to work off the main thread.
engine::Result<std::shared_ptr<const engine::PackedScene>> Universe::load_scene(
    const std::string& packaged_path) const {
  return scene_source ? scene_source(packaged_path) : engine::load_packaged_scene(packaged_path);
}

engine::Random Universe::randomGenerator() {
  return engine::make_random_generator();
}

Earth* Universe::earth() const {
  return get_node_as<Earth>("earth");
}

UI* Universe::ui() const {
  return get_node_as<UI>("UI");
}

// Global hangs under the tree's root, not under the world, so this is null while the world is
// outside a tree; callers have to check.
Global* Universe::global() const {
  return tree() ? tree()->root()->get_node_as<Global>("Global") : nullptr;
}

engine::Camera3D* Universe::camera_int() const {
  return get_node_as<engine::Camera3D>("earth/camera_target/camera_int");
}

engine::Node3D* Universe::camera_target() const {
  return get_node_as<engine::Node3D>("earth/camera_target");
}

engine::Node3D* Universe::camera_pointer() const {
  return get_node_as<engine::Node3D>("camera_pointer");
}

Continent* Universe::piece(std::string_view name) const {
  return get_node_as<Continent>(name);
}

std::int64_t Universe::current_level() const {
  return global() ? global()->progress("current") : 1;
}

// The selection is kept as a name and looked up on each call, so a piece that has since left gives
// null instead of a stale pointer.
engine::Node* Universe::get_selected_continent() const {
  return selectedContinent ? get_node_or_null(*selectedContinent) : nullptr;
}

// ---- behaviours

void register_behaviours() {
  engine::register_behaviour("universe", engine::behaviour_of<Universe>());
  engine::register_behaviour("earth", engine::behaviour_of<Earth>());
  engine::register_behaviour("marker", engine::behaviour_of<Marker>());
  engine::register_behaviour("LoadingScene", engine::behaviour_of<LoadingScene>());
  engine::register_behaviour("continent",
                             [](const engine::PackedNode& node) -> std::unique_ptr<engine::Node> {
                               auto piece = std::make_unique<Continent>(node.name);
                               // The handler's name is only stored here, because the world it
                               // refers to is not at hand; connect_continent_contacts makes the
                               // connection at start-up. Metadata that is absent or not text
                               // leaves the name empty, and such a piece is skipped there.
                               if (const engine::Value* handler = node.meta.find("body_shape_entered");
                                   handler && handler->is_text())
                                 piece->body_shape_entered_handler = handler->as_text();
                               return piece;
                             });
}

}  // namespace drift

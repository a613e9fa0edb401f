// Continents into fragments: preparing a broken version (from the preload or
// on demand), splitting it into fragment bodies, the explosion template and
// its pool of 15, the emitters inside broken scenes, the collision break of a
// continent hit hard by the selected one, and the fragments' ghost markers.
//
// A broken scene asset, broken descriptor or target descriptor that is
// missing or malformed gives one console line naming it; the continent then
// stays whole (or keeps its earlier targets) and the world goes on.
#include <chrono>
#include <cmath>
#include <filesystem>
#include <limits>
#include <utility>

#include "engine/assets/packaged_path.h"
#include "engine/assets/packed_scene.h"
#include "engine/core/log.h"
#include "engine/core/print.h"
#include "engine/notation/notation.h"
#include "engine/scene/camera_3d.h"
#include "engine/scene/gpu_particles_3d.h"
#include "engine/scene/mesh_instance_3d.h"
#include "engine/scene/physics_material.h"
#include "universe/continent.h"
#include "universe/ghost_mesh.h"
#include "universe/global.h"
#include "universe/marker.h"
#include "universe/names.h"
#include "universe/universe.h"

namespace drift {
namespace {

constexpr int kExplosionPoolSize = 15;
constexpr int kBreakingTimeoutTicks = 25;
// Shape numbers are read from a child's name after this many characters ("CollisionShape").
constexpr std::size_t kShapeNumberAt = 14;
// The world scene gives every whole continent this friction.
constexpr double kContinentFriction = 1.0;
// Broken-scene explosions: scale on desktop and on phones.
constexpr double kExplosionScaleDesktop = 2.0;
constexpr double kExplosionScalePhone = 3.0;
// The gradients of the explosion's material that iOS shows too bright.
constexpr const char* kExplosionGradients[] = {"Smoke_color_ramp", "blend_help", "emission_falloff",
                                               "emission_color_ramp"};

// The number a child's name holds after its first 14 characters: its digits
// in order, 0 when there are none (a short name). Never overflows.
std::int64_t shape_number(std::string_view name) {
  if (name.size() <= kShapeNumberAt)
    return 0;
  std::int64_t number = 0;
  for (char c : name.substr(kShapeNumberAt)) {
    if (c < '0' || c > '9')
      continue;
    if (number > (std::numeric_limits<std::int64_t>::max() - 9) / 10)
      return std::numeric_limits<std::int64_t>::max();
    number = number * 10 + (c - '0');
  }
  return number;
}

bool is_fragment_mesh(const engine::Node* node) {
  return dynamic_cast<const engine::MeshInstance3D*>(node) &&
         !dynamic_cast<const engine::GPUParticles3D*>(node) && starts_with(node->name(), "Sphere");
}

// A mesh placeholder for an explosion (an emitter is not a placeholder).
bool is_explosion_placeholder(const engine::Node* node) {
  return dynamic_cast<const engine::MeshInstance3D*>(node) &&
         !dynamic_cast<const engine::GPUParticles3D*>(node) && starts_with(node->name(), "explosion");
}

// A packaged data file's value, or why it cannot be read.
engine::Result<engine::Value> read_data(const std::string& packaged) {
  auto value = engine::read_notation_file(engine::packaged_file(packaged));
  if (!value.ok())
    return engine::Error(value.error());
  return std::move(*value);
}

// The broken descriptor of a prepared scene, read by the data rules, whose
// every record names a fragment mesh of the scene.
engine::Result<BrokenDescriptor> read_scene_descriptor(const std::string& packaged, const engine::Node& scene,
                                                       const std::string& scene_path) {
  auto value = read_data(packaged);
  if (!value.ok())
    return value.error();
  auto descriptor = read_broken_descriptor(*value);
  if (!descriptor.ok())
    return engine::fail(packaged + ": " + descriptor.error().message());
  if (descriptor->fragments.empty())
    return engine::fail(packaged + " names no fragment");
  for (const FragmentRecord& record : descriptor->fragments) {
    if (!is_fragment_mesh(scene.get_node_or_null(record.mesh)))
      return engine::fail(packaged + ": " + record.mesh + " is no fragment mesh of " + scene_path);
  }
  return descriptor;
}

// A target descriptor, read by the data rules.
engine::Result<TargetDescriptor> read_targets(const std::string& packaged) {
  auto value = read_data(packaged);
  if (!value.ok())
    return value.error();
  auto targets = read_target_descriptor(*value);
  if (!targets.ok())
    return engine::fail(packaged + ": " + targets.error().message());
  return targets;
}

}  // namespace

std::shared_ptr<engine::PhysicsMaterial> Universe::make_continent_material() {
  auto material = std::make_shared<engine::PhysicsMaterial>("continent_material");
  material->set_friction(kContinentFriction);
  return material;
}

// ---- preparing a broken version

void Universe::forget_broken_scene(const std::string& continent) {
  if (auto it = broken_continents.find(continent); it != broken_continents.end()) {
    engine::RigidBody3D* old = it->second;
    broken_continents.erase(it);
    if (old && old->parent() == this)
      remove_child(old).reset();
  }
  detached_broken_scenes_.erase(continent);
  broken_descriptors.erase(continent);
  spent_broken_scenes_.erase(continent);
}

void Universe::prepareBrokenContinent(const std::string& continent, int version) {
  const std::int64_t started = wall_clock_ms();
  const std::string key = continent + "_" + std::to_string(version);
  const std::string scene_path = broken_scene_path(continent, version);

  // The preload tables belong to the worker until its completion has run.
  std::shared_ptr<const engine::PackedScene> asset;
  if (auto it = preloaded_broken_continents.find(key);
      preload_finished && it != preloaded_broken_continents.end() && it->second) {
    asset = it->second;
    engine::print_parts("Broken found in preloaded: ", key);
  } else {
    engine::print_parts("Broken not found in preloaded: ", key);
    auto loaded = load_scene(scene_path);
    if (!loaded.ok()) {
      engine::log_error("game", loaded.error().message());
      forget_broken_scene(continent);
      return;
    }
    asset = *loaded;
  }
  std::unique_ptr<engine::Node> instance = asset ? asset->instantiate() : nullptr;
  auto* root = dynamic_cast<engine::RigidBody3D*>(instance.get());
  if (!root) {
    engine::log_error("game", scene_path, ": the broken scene's root is not a rigid body");
    forget_broken_scene(continent);
    return;
  }

  Global* g = global();
  const bool phone = g && g->is_mobile;
  int placeholders = 0;
  for (engine::Node* child : root->children()) {
    if (is_explosion_placeholder(child)) {
      auto* placeholder = static_cast<engine::MeshInstance3D*>(child);
      placeholder->hide();
      ++placeholders;
      if (!explosion_original)
        continue;
      std::unique_ptr<engine::GPUParticles3D> emitter = explosion_original->duplicate();
      emitter->set_name("explosion_" + std::to_string(placeholders));
      // It waits for the break: only a free-mode break plays it.
      emitter->set_emitting(false);
      if (phone) {
        emitter->set_amount(5);
        emitter->set_lifetime(1.0);
        emitter->set_speed_scale(0.5);
        emitter->set_explosiveness(1.0);
        emitter->set_randomness(0.2);
        emitter->set_fixed_fps(25);
        emitter->set_fractional_delta(false);
      }
      emitter->set_scale(engine::Vec3(phone ? kExplosionScalePhone : kExplosionScaleDesktop));
      emitter->set_position(placeholder->position());
      root->add_child(std::move(emitter));
      root->remove_child(placeholder).reset();
    } else if (is_fragment_mesh(child)) {
      for (engine::Node* pin : child->children()) {
        if (auto* pin3d = dynamic_cast<engine::Node3D*>(pin))
          pin3d->hide();
      }
    }
  }

  const std::string descriptor_file = broken_descriptor_path(continent, version);
  auto descriptor = read_scene_descriptor(descriptor_file, *root, scene_path);
  if (!descriptor.ok()) {
    engine::log_error("game", descriptor.error().message());
    forget_broken_scene(continent);
    return;
  }

  // A missing or unreadable target file leaves the continent's earlier targets in force.
  const std::string targets_file = target_descriptor_path(continent, version);
  if (std::filesystem::exists(engine::packaged_file(targets_file))) {
    auto targets = read_targets(targets_file);
    if (targets.ok()) {
      puzzle_target_descriptors[continent] = std::move(*targets);
      target_descriptor_files_[continent] = targets_file;
    } else {
      engine::log_error("game", targets.error().message(), "; ", continent, " keeps its earlier targets");
    }
  } else {
    engine::log_warning("game", targets_file, " is missing; ", continent, " keeps its earlier targets");
  }

  forget_broken_scene(continent);
  broken_descriptors[continent] = std::move(*descriptor);
  engine::print_parts("Broken with descriptor for ", continent, ", version ", version, " prepared in ",
                      wall_clock_ms() - started);

  root->set_mode(engine::RigidBody3D::Mode::Static);
  root->set_position(engine::Vec3(0.0));
  root->set_scale(root->scale() * 0.5);
  broken_continents[continent] = root;
  add_child(std::move(instance));
}

// ---- splitting a continent

void Universe::breakContinent(const std::string& continent) {
  auto* whole = get_node_as<engine::Node3D>(continent);
  if (!whole)
    return;
  // Without a prepared (and not yet split) scene the continent stays whole;
  // its preparation has said why.
  auto it = broken_continents.find(continent);
  if (it == broken_continents.end() || !it->second || spent_broken_scenes_.contains(continent))
    return;
  engine::RigidBody3D& broken = *it->second;
  spent_broken_scenes_.insert(continent);
  broken_completed.push_back(continent);

  broken.set_global_transform(whole->global_transform());
  broken.set_rotation(whole->rotation());
  remove_child(whole).reset();

  if (!puzzle_mode) {
    for (engine::Node* child : broken.children()) {
      if (auto* emitter = dynamic_cast<engine::GPUParticles3D*>(child))
        emitter->restart();
    }
  } else {
    std::map<std::string, bool>& placed = placed_continent_meshes[continent];
    placed.clear();
    for (engine::Node* child : broken.children()) {
      if (is_fragment_mesh(child))
        placed[child->name()] = false;
    }
  }

  for (const FragmentRecord& record : broken_descriptors[continent].fragments) {
    fragmentsForReplacement.push_back(
        replaceSubmesh(broken, continent + std::string(kFragmentInfix) + record.mesh, record.mesh,
                       record.shape_from, record.shape_to, record.mass));
  }

  if (puzzle_mode) {
    if (broken.parent() == this)
      detached_broken_scenes_[continent] = remove_child(&broken);
    while (!fragmentsForReplacement.empty()) {
      std::unique_ptr<Continent> fragment = std::move(fragmentsForReplacement.back());
      fragmentsForReplacement.pop_back();
      add_child(std::move(fragment));
    }
  }
}

std::unique_ptr<Continent> Universe::replaceSubmesh(engine::RigidBody3D& broken_scene,
                                                    const std::string& fragment_name,
                                                    const std::string& mesh_name, int shape_from,
                                                    int shape_to, double mass) {
  std::vector<engine::Node*> taken;
  engine::Transform mesh_transform = broken_scene.global_transform();
  for (engine::Node* child : broken_scene.children()) {
    if (child->name() == mesh_name) {
      taken.push_back(child);
      if (auto* mesh = dynamic_cast<engine::Node3D*>(child))
        mesh_transform = mesh->global_transform();
      continue;
    }
    const std::int64_t number = shape_number(child->name());
    if (number >= shape_from && number <= shape_to)
      taken.push_back(child);
  }

  auto fragment = std::make_unique<Continent>(fragment_name);
  fragment->set_mass(mass);
  fragment->set_physics_material_override(continent_material);
  fragment->set_as_top_level(true);
  fragment->set_transform(mesh_transform);
  fragment->set_rotation(broken_scene.rotation());
  fragment->set_linear_velocity(broken_scene.linear_velocity());
  fragment->set_angular_velocity(broken_scene.angular_velocity());
  for (engine::Node* child : taken) {
    std::unique_ptr<engine::Node> moved = broken_scene.remove_child(child);
    if (!moved)
      continue;
    auto* placed = fragment->add_child(std::move(moved));
    if (auto* node = dynamic_cast<engine::Node3D*>(placed))
      node->set_position(engine::Vec3(0.0));
  }
  return fragment;
}

// ---- explosions

void Universe::prepareInitialExplosion() {
  explosion_original.reset();
  explosion_pool.clear();
  idle_explosions_.clear();
  current_explosion = 0;

  auto scene = load_scene("explosion/Explosions");
  if (!scene.ok()) {
    engine::log_error("game", scene.error().message());
    return;
  }
  std::unique_ptr<engine::Node> instance = (*scene)->instantiate();
  engine::Node* found = instance ? instance->get_node_or_null("Explosion1") : nullptr;
  if (!dynamic_cast<engine::GPUParticles3D*>(found)) {
    engine::log_error("game", (*scene)->source(), ": no particle emitter Explosion1");
    return;
  }
  std::unique_ptr<engine::Node> taken = found->parent()->remove_child(found);
  explosion_original.reset(static_cast<engine::GPUParticles3D*>(taken.release()));
  explosion_original->set_name("explosion_original");
  explosion_original->set_one_shot(true);

  if (Global* g = global(); g && g->is_iOS()) {
    engine::ParticleProcessMaterial& material = *explosion_original->process_material();
    for (const char* name : kExplosionGradients) {
      if (!material.has_gradient(name))
        continue;
      engine::Gradient gradient = material.gradient(name);
      gradient.set_colors(correctColors(gradient.colors()));
      material.set_gradient(name, std::move(gradient));
    }
  }

  for (int i = 0; i < kExplosionPoolSize; ++i) {
    std::unique_ptr<engine::GPUParticles3D> copy = explosion_original->duplicate();
    copy->set_name("explosion_" + std::to_string(i));
    explosion_pool.push_back(copy.get());
    idle_explosions_.push_back(std::move(copy));
  }
}

// iOS shows the gradients in the wrong space: each colour's components raised to 2.2, opaque.
std::vector<engine::LinearColor> Universe::correctColors(std::vector<engine::LinearColor> colors) {
  for (engine::LinearColor& c : colors)
    c = engine::LinearColor(std::pow(c.r, 2.2f), std::pow(c.g, 2.2f), std::pow(c.b, 2.2f), 1.0f);
  return colors;
}

engine::GPUParticles3D* Universe::fetch_explosion_from_pool() {
  if (explosion_pool.empty())
    return nullptr;
  if (current_explosion < 0 || current_explosion >= static_cast<int>(explosion_pool.size()))
    current_explosion = 0;
  engine::GPUParticles3D* explosion = explosion_pool[static_cast<std::size_t>(current_explosion)];
  current_explosion = (current_explosion + 1) % static_cast<int>(explosion_pool.size());
  return explosion;
}

void Universe::play_pool_explosion(engine::GPUParticles3D& explosion) {
  for (auto it = idle_explosions_.begin(); it != idle_explosions_.end(); ++it) {
    if (it->get() != &explosion)
      continue;
    std::unique_ptr<engine::GPUParticles3D> entering = std::move(*it);
    idle_explosions_.erase(it);
    entering->restart();
    add_child(std::move(entering));
    return;
  }
  explosion.restart();
}

// ---- collision breaks

void Universe::collision(engine::Node* body, const std::string& continent) {
  if (!body || !_is_real_crash(body->name()) || selectedContinent != body->name() ||
      *selectedContinent == continent)
    return;
  auto* hitter = dynamic_cast<engine::RigidBody3D*>(body);
  if (!hitter)
    return;
  const double force = _collision_force(*hitter);
  engine::print_parts("beaking force... ", force);
  // While a puzzle runs, a hard hit breaks nothing: the hit continent is one of the puzzle's pieces
  // (hard levels scramble the whole ones), and its fragments would have no ghost markers to go to,
  // so the puzzle could never be finished.
  if (force > force_breaking_point && breaking_event.finished && !is_puzzle_mode()) {
    engine::print("creating breaking event...");
    start_breaking_event(continent);
  }
}

void Universe::breaking_collision(engine::Node* /*body*/, const std::string& continent) {
  if (!breaking_event.finished)
    return;
  engine::print("creating breaking collision event...");
  start_breaking_event(continent);
}

void Universe::start_breaking_event(const std::string& continent) {
  breaking_event = BreakingEvent{.name = continent, .timeout = kBreakingTimeoutTicks, .finished = false};
  focusCameraOnCollision(continent);
  prepare_collision_break(continent);
}

// The continents that report hits are the world scene's own, and puzzles break
// what they prepare at once, so a hit continent has no broken scene waiting:
// it gets a random shipped version now, 25 ticks before it breaks.
void Universe::prepare_collision_break(const std::string& continent) {
  if (broken_continents.contains(continent) && !spent_broken_scenes_.contains(continent))
    return;
  const int version = static_cast<int>(randomGenerator().randi_range(1, shipped_broken_versions(continent)));
  prepareBrokenContinent(continent, version);
}

double Universe::_collision_force(const engine::RigidBody3D& body) {
  const engine::Vec3 momentum = body.linear_velocity() * body.mass();
  return std::abs(momentum.x) + std::abs(momentum.y) + std::abs(momentum.z);
}

bool Universe::_is_real_crash(std::string_view body_name) {
  return is_continent(body_name);
}

void Universe::focusCameraOnCollision(const std::string& continent) {
  auto* target =
      static_cast<engine::Node3D*>(add_child(std::make_unique<engine::Node3D>(continent + "_broken_target")));
  if (engine::Camera3D* camera = camera_int()) {
    camera->set_interpolation_target(target);
    camera->make_current();
    camera->set_interpolation_enabled(true);
  }
  const double factor = global() ? global()->camera_factor : 2.2;
  if (auto* hit = get_node_as<engine::Node3D>(continent))
    target->set_position(hit->position() * factor);
  target->look_at(global_position(), engine::Vec3(0, 1, 0));
}

void Universe::_on_north_america_body_shape_entered(std::uint64_t, engine::Node* body, int, int) {
  collision(body, "north_america");
}
void Universe::_on_south_america_body_shape_entered(std::uint64_t, engine::Node* body, int, int) {
  collision(body, "south_america");
}
void Universe::_on_antartica_body_shape_entered(std::uint64_t, engine::Node* body, int, int) {
  collision(body, "antartica");
}
void Universe::_on_australia_body_shape_entered(std::uint64_t, engine::Node* body, int, int) {
  collision(body, "australia");
}
void Universe::_on_africa_body_shape_entered(std::uint64_t, engine::Node* body, int, int) {
  collision(body, "africa");
}
void Universe::_on_euroasia_body_shape_entered(std::uint64_t, engine::Node* body, int, int) {
  collision(body, "euroasia");
}

// ---- the fragments' ghost markers

std::shared_ptr<engine::Material> Universe::fragment_marker_material() {
  // The one every whole-body marker wears, chosen when their scenes were read at start-up.
  if (marker_material)
    return marker_material;
  if (marker_material_searched_)
    return marker_material_;
  marker_material_searched_ = true;
  // The whole-body markers' own material when they are kept already (so any
  // start-up fix of it holds for fragments too), else a marker scene's.
  for (const auto& [name, marker] : continent_markers) {
    (void)name;
    if (marker && marker->mesh() && marker->mesh()->surface_count() > 0) {
      marker_material_ = marker->get_active_material(0);
      if (marker_material_)
        return marker_material_;
    }
  }
  auto scene = load_scene("continent_markers/africa");
  if (!scene.ok()) {
    engine::log_error("game", scene.error().message(), "; fragment markers keep the fragments' looks");
    return nullptr;
  }
  std::unique_ptr<engine::Node> instance = (*scene)->instantiate();
  auto* mesh = instance && instance->child_count() > 0
                   ? dynamic_cast<engine::MeshInstance3D*>(instance->child(0))
                   : nullptr;
  if (mesh && mesh->mesh() && mesh->mesh()->surface_count() > 0)
    marker_material_ = mesh->get_active_material(0);
  if (!marker_material_)
    engine::log_error("game", (*scene)->source(),
                      ": no marker material; fragment markers keep the fragments' looks");
  return marker_material_;
}

void Universe::createFragmentedMarker(const std::string& continent) {
  auto it = broken_continents.find(continent);
  if (it == broken_continents.end() || !it->second)
    return;
  const auto targets = puzzle_target_descriptors.find(continent);
  if (targets == puzzle_target_descriptors.end()) {
    engine::log_error("game", "no target descriptor for ", continent, "; its fragments get no ghost markers");
    return;
  }
  const std::string& file = target_descriptor_files_[continent];
  const std::shared_ptr<engine::Material> material = fragment_marker_material();
  for (engine::Node* child : it->second->children()) {
    if (!is_fragment_mesh(child))
      continue;
    auto* source = static_cast<engine::MeshInstance3D*>(child);
    const auto target = targets->second.meshes.find(source->name());
    if (target == targets->second.meshes.end()) {
      engine::log_error("game", file, ": no target transform for ", source->name(), "; ",
                        continent + std::string(kFragmentInfix) + source->name(), " gets no ghost marker");
      continue;
    }
    const std::string name =
        continent + std::string(kFragmentInfix) + source->name() + std::string(kMarkerSuffix);
    if (engine::Node* earlier = get_node_or_null(name))
      remove_child(earlier).reset();
    auto* placed = static_cast<Marker*>(add_child(std::make_unique<Marker>(name)));
    placed->set_global_transform(target->second);
    placed->set_scale(source->scale());
    // A ghost made from a copy of the geometry, as the whole bodies' markers
    // are: the broken scene's own mesh and material stay untouched.
    if (source->mesh())
      placed->set_mesh(make_ghost_mesh(*source->mesh(), placed->to_local(engine::Vec3(0.0)), material));
    placed->set_visible(true);
  }
}

}  // namespace drift

// Placement and completion of a piece: the test the selected piece runs every
// physics tick of a puzzle (its pins for a fragment, its pose for a whole
// continent or island), the snap onto the target with the ocean's shockwave,
// the pin tolerance a fragment gets from the pieces already placed, and the
// continent made whole again when its last fragment lands.
#include <cmath>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "engine/assets/packed_scene.h"
#include "engine/core/log.h"
#include "engine/core/print.h"
#include "engine/platform/vibration.h"
#include "engine/scene/animation_player.h"
#include "engine/scene/camera_3d.h"
#include "engine/scene/material.h"
#include "engine/scene/mesh_instance_3d.h"
#include "engine/ui/control.h"
#include "ui/ui.h"
#include "universe/continent.h"
#include "universe/global.h"
#include "universe/names.h"
#include "universe/sound_player.h"

namespace drift {
namespace {

// The level whose antartica fragment gets a hint when it comes near its target.
constexpr std::int64_t kHintLevel = 24;
constexpr std::string_view kHintFragment = "antartica_fragment_Sphere004";
constexpr double kHintDistance = 1.4;

constexpr double kShockwaveRadius = 24.0;
constexpr double kShockwaveWidth = 1.0;
constexpr double kShockwaveStrength = 1.0;
constexpr double kShockwaveVolumeDb = 10.0;
constexpr int kShockwaveVibrationMs = 250;
constexpr int kReportedContacts = 100;

// The angle between two Euler triples taken as plain vectors; 0 when either is zero.
double triple_angle(engine::Vec3 r, engine::Vec3 q) {
  // atan2 gives an angle from 0 to pi without normalising either vector: (1, 0, 0) against (0, 2,
  // 0) has cross length 2 and dot 0, hence pi/2.
  return std::atan2(glm::length(glm::cross(r, q)), glm::dot(r, q));
}

}  // namespace

// ---- the test

void Continent::join_fragments() {
  // A placed piece is never tested again, so the snap, the wave and the count in the UI happen
  // once.
  if (on_target_position)
    return;
  const Universe* world = universe();
  if (!world)
    return;
  // A whole continent or island is judged by its pose, unless its name is in broken_completed;
  // then it goes through the pin test like a fragment.
  if (is_continent_or_island) {
    bool broken = false;
    for (const std::string& continent : world->broken_completed)
      broken = broken || continent == name();
    if (!broken) {
      calculate_distances_and_place_completed();
      return;
    }
  }
  // Done once, at the first test, and kept: a second run would add every pin to fragment_pins
  // again.
  if (!target_translations_found) {
    resolve_target_translations();
    target_translations_found = true;
  }
  calculate_distances_and_place();
}

// Pairs this piece's nodes with the continent's targets by name. Direct children starting with
// "Sphere" look in meshes, their own children starting with "pin" look in pins, and the remaining
// direct children look in others.
void Continent::resolve_target_translations() {
  const Universe* world = universe();
  if (!world)
    return;
  const auto found = world->puzzle_target_descriptors.find(continent_name);
  if (found == world->puzzle_target_descriptors.end())
    return;
  const TargetDescriptor& targets = found->second;
  for (std::size_t i = 0; i < child_count(); ++i) {
    auto* part = dynamic_cast<engine::Node3D*>(child(i));
    if (!part)
      continue;
    if (starts_with(part->name(), "Sphere")) {
      if (const auto mesh = targets.meshes.find(part->name()); mesh != targets.meshes.end())
        target_translations[part] = mesh->second;
      for (std::size_t j = 0; j < part->child_count(); ++j) {
        auto* pin = dynamic_cast<engine::Node3D*>(part->child(j));
        if (!pin || !starts_with(pin->name(), "pin"))
          continue;
        if (const auto point = targets.pins.find(pin->name()); point != targets.pins.end())
          target_pin_positions[pin] = point->second;
        else
          engine::log_error("game", "no target point for ", pin->name(), " of ", name());
        // Added even without a target: calculate_distances_and_place stops at such a pin, which
        // keeps the piece from snapping on incomplete data.
        fragment_pins.push_back(pin);
      }
    } else if (const auto other = targets.others.find(part->name()); other != targets.others.end()) {
      target_translations[part] = other->second;
    }
  }
}

// Every pin must lie within completed_tolerance_fragment of its target; the first one beyond it
// ends the test for this tick. A distance equal to the tolerance passes.
void Continent::calculate_distances_and_place() {
  for (engine::Node3D* pin : fragment_pins) {
    const auto target = target_pin_positions.find(pin);
    // A pin without a target can never be placed; the reading has said so.
    if (target == target_pin_positions.end())
      return;
    const double d = glm::length(pin->converted_position() - target->second);
    if (d > completed_tolerance_fragment) {
      // Looks only at the pin that has just failed, so the hint appears when that pin is near but
      // not yet close enough.
      if (d < kHintDistance && name() == kHintFragment && universe() &&
          universe()->current_level() == kHintLevel)
        show_level24_hint();
      return;
    }
  }

  Universe* world = universe();
  if (!world)
    return;
  engine::print("Target position for fragment achieved");
  on_target_position = true;
  engine::Node3D* marker = ghost_marker();
  // The body moves first and its parts after it. Moving the body carries its children along, so
  // the parts' global targets would be lost in the opposite order.
  if (marker)
    set_global_transform(marker->global_transform());
  else
    engine::log_error("game", name(), " has no ghost marker; it snaps where it lies");
  for (const auto& [part, target] : target_translations)
    part->set_global_transform(target);
  if (!is_continent_or_island) {
    // Records this fragment's meshes as placed. It must come before
    // finalizeCorrectlyPlacedContinent, which reads the same map to see whether the continent is
    // complete; resolve_fragment_tolerance uses it for the other fragments.
    if (auto placed = world->placed_continent_meshes.find(continent_name);
        placed != world->placed_continent_meshes.end()) {
      for (std::size_t i = 0; i < child_count(); ++i) {
        if (starts_with(child(i)->name(), "Sphere"))
          placed->second[child(i)->name()] = true;
      }
    }
  }
  just_placed = true;
  if (marker)
    marker->hide();
  shockwave();
  set_mode(Mode::Static);
  world->selectContinent(name());
  follow_after_placement();
  // May take this piece out of the world; it is freed only at the end of the frame.
  finalizeCorrectlyPlacedContinent();
  placement_counted = true;
  if (UI* layer = world->ui())
    layer->fragment_placed();
}

void Continent::calculate_distances_and_place_completed() {
  Universe* world = universe();
  if (!world)
    return;
  const engine::Value* record = world->initial_continent_positions.find(name());
  // All three entries are needed: translation and rotation for the test, transform for the snap.
  // Without them the piece stays unplaced.
  if (!record || !record->has("translation") || !record->has("rotation") || !record->has("transform"))
    return;
  const double d = glm::length(converted_position() - record->get("translation").as_vec3());
  // The inverse of the world's transform takes the world's own rotation out, so the angles are
  // compared in the world's frame however it is turned.
  const engine::Vec3 present =
      (world->global_transform().affine_inverse() * global_transform()).basis.get_euler();
  const double a = triple_angle(present, record->get("rotation").as_vec3());
  // Both limits must hold: a piece in the right spot but turned too far is not placed, nor is one
  // turned correctly but too far away.
  if (d > completed_tolerance || a > completed_tolerance_angle)
    return;

  on_target_position = true;
  // The snap uses the recorded transform; the ghost marker is only hidden, so a missing one does
  // not matter here.
  set_global_transform(record->get("transform").as_transform());
  engine::print("Target position for continent/island achieved");
  if (engine::Node3D* marker = ghost_marker())
    marker->hide();
  just_placed = true;
  shockwave();
  set_mode(Mode::Static);
  world->selectContinent(name());
  follow_after_placement();
  placement_counted = true;
  if (UI* layer = world->ui())
    layer->fragment_placed();
}

// ---- the pin tolerance

void Continent::resolve_fragment_tolerance() {
  Universe* world = universe();
  // In edit mode the tolerance keeps whatever value it has.
  if (!world || world->EDIT_PUZZLE_MODE)
    return;
  const std::vector<SpecialTolerance>* list = nullptr;
  if (const auto descriptor = world->broken_descriptors.find(continent_name);
      descriptor != world->broken_descriptors.end())
    list = special_tolerances(descriptor->second, name());
  // Maps each mesh of the continent to whether it is on target. Without an entry for the
  // continent, no dependency counts as met.
  const auto placed = world->placed_continent_meshes.find(continent_name);
  bool satisfied_any = false;
  if (list) {
    // Entries are tried in order and a later satisfied one replaces an earlier one. With 0.3
    // depending on A and 0.5 depending on A and B, placing A alone gives 0.3 and placing both
    // gives 0.5.
    for (const SpecialTolerance& special : *list) {
      std::string dependent_on;
      // Builds the quoted list for the log line only.
      for (const std::string& mesh : special.dependent_on)
        dependent_on += (dependent_on.empty() ? "\"" : ", \"") + mesh + "\"";
      engine::print_parts("Special tolerance: {\"value\": ", special.value, ", \"dependent_on\": [",
                          dependent_on, "]}");
      // Starts true, so an entry without dependencies always applies.
      bool satisfied = true;
      for (const std::string& mesh : special.dependent_on) {
        bool on_target = false;
        if (placed != world->placed_continent_meshes.end()) {
          // A mesh missing from the map counts as not placed.
          const auto entry = placed->second.find(mesh);
          on_target = entry != placed->second.end() && entry->second;
        }
        satisfied = satisfied && on_target;
      }
      if (satisfied) {
        completed_tolerance_fragment = special.value;
        satisfied_any = true;
      }
    }
  }
  if (satisfied_any) {
    engine::print_parts("Special tolerance for ", name(), " set to ", completed_tolerance_fragment);
    return;
  }
  // Reached when no entry applies; assigning the default also clears a special value left from an
  // earlier call.
  completed_tolerance_fragment = completed_tolerance_fragment_default;
  engine::print_parts("Fragment tolerance set to default: ", completed_tolerance_fragment);
}

// ---- the wave

void Continent::shockwave() {
  // The ocean, the animation and the sound are each optional: a missing node skips its own part
  // and the rest still runs.
  Universe* world = universe();
  if (!world)
    return;
  if (auto* ocean = world->get_node_as<engine::MeshInstance3D>("earth/Sphere002")) {
    if (auto material = std::dynamic_pointer_cast<engine::ShaderMaterial>(ocean->get_active_material(0))) {
      // The wave starts from the piece, so the caller must have snapped it into place already.
      material->set_shader_parameter("shockwave_origin", global_position());
      material->set_shader_parameter("shockwave_radius", kShockwaveRadius);
      material->set_shader_parameter("shockwave_width", kShockwaveWidth);
      material->set_shader_parameter("shockwave_strength", kShockwaveStrength);
    }
  }
  if (auto* animation = world->get_node_as<engine::AnimationPlayer>("earth/AnimationPlayer")) {
    // Stopped first, so that a wave still running from an earlier placement gives way to the new
    // one.
    animation->stop();
    animation->play("Shockwave");
  }
  // The range includes both ends, giving shockwave_1 to shockwave_3.
  const std::string sound = "shockwave_" + std::to_string(rdg.randi_range(1, 3));
  engine::print_parts("playing sound ", sound);
  if (auto* sounds = get_node_as<SoundPlayer>("/root/SoundPlayer"))
    sounds->play_se(sound, 0.0, kShockwaveVolumeDb);
  if (const Global* g = world->global(); g && g->is_mobile && g->vibration())
    engine::vibrate_handheld(kShockwaveVibrationMs);
}

// ---- completion

void Continent::finalizeCorrectlyPlacedContinent() {
  Universe* world = universe();
  if (!world)
    return;
  // A continent without an entry is not being assembled from fragments, so there is nothing to
  // finish.
  const auto placed = world->placed_continent_meshes.find(continent_name);
  if (placed == world->placed_continent_meshes.end())
    return;
  // One mesh still off target is enough to wait for a later placement.
  for (const auto& [mesh, on_target] : placed->second) {
    (void)mesh;
    if (!on_target)
      return;
  }
  engine::print_parts("Continent ", continent_name, " finalized by placing");
  replaceWithOriginal();
  if (world->current_level() == kHintLevel)
    hide_level24_hint();
}

void Continent::replaceWithOriginal() {
  Universe* world = universe();
  if (!world)
    return;
  // Everything that can fail is checked before the first fragment is removed, so on an error the
  // world keeps its fragments.
  const auto scene = world->original_continents.find(continent_name);
  if (scene == world->original_continents.end() || !scene->second) {
    engine::log_error("game", "no whole scene of ", continent_name, " to restore it");
    return;
  }
  std::unique_ptr<engine::Node> instance = scene->second->instantiate();
  if (!dynamic_cast<Continent*>(instance.get())) {
    engine::log_error("game", "continents/", continent_name, "/", continent_name,
                      ": the root is not a piece; ", continent_name, " stays in fragments");
    return;
  }
  const engine::Value* record = world->initial_continent_positions.find(continent_name);

  // Every fragment goes, placed or not. This one still finishes its snap, so
  // it is only freed at the end of the frame.
  for (engine::Node* child : world->children()) {
    // The cast passes over the ghost markers, which are mesh nodes, and the prefix picks the
    // bodies of this continent.
    if (!dynamic_cast<engine::RigidBody3D*>(child) || !starts_with(child->name(), continent_name))
      continue;
    // The other fragments are destroyed at once. This one is still running the call, and its
    // caller goes on using its members afterwards.
    if (child == this)
      queue_free();
    else
      world->remove_child(child).reset();
  }

  // Named and added only after the loop, whose prefix test would match the whole piece too. The
  // name is also the key to its record and its marker.
  instance->set_name(continent_name);
  // The static_cast relies on the dynamic_cast above having confirmed the type.
  auto* whole = static_cast<Continent*>(world->add_child(std::move(instance)));
  if (record && record->has("transform"))
    whole->set_global_transform(record->get("transform").as_transform());
  // Applied after the transform, so a recorded rotation decides the final orientation.
  if (record && record->has("rotation"))
    whole->set_rotation(record->get("rotation").as_vec3());
  // Taken from this fragment, which still exists because it is only queued for freeing.
  whole->set_physics_material_override(physics_material_override());
  whole->set_contact_monitor(true);
  whole->set_max_contacts_reported(kReportedContacts);
  whole->set_mode(Mode::Static);
  // Moves the selection from the fragment about to disappear to the whole piece, and the camera
  // follows that piece from here on.
  world->selectContinent(continent_name);
  whole->follow_after_placement();
}

// ---- helpers

engine::Node3D* Continent::ghost_marker() const {
  // The marker is found by name: for "cuba" it is "cuba_marker". Null when the world has none.
  const Universe* world = universe();
  return world ? world->get_node_as<engine::Node3D>(name() + std::string(kMarkerSuffix)) : nullptr;
}

// Callers run selectContinent first, so the camera and the markers are set up for the piece that
// is already selected.
void Continent::follow_after_placement() {
  // The camera glides after the piece's pointer again, the direction markers around it.
  focusCamera();
  repositionMarkers();
}

void Continent::show_level24_hint() {
  Universe* world = universe();
  if (UI* layer = world ? world->ui() : nullptr)
    layer->displayTutorial_level24();
}

void Continent::hide_level24_hint() {
  Universe* world = universe();
  if (UI* layer = world ? world->ui() : nullptr)
    layer->hideTutorial_level24();
}

}  // namespace drift

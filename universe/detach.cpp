// Pulling a placed piece loose: the detach clock a held control runs on a
// selected placed piece, the refusals, the unplacing itself, and the pause
// of two seconds before the placement test may snap the piece back.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/print.h"
#include "engine/core/scene_tree.h"
#include "engine/core/timer.h"
#include "ui/ui.h"
#include "universe/continent.h"
#include "universe/names.h"

namespace drift {
namespace {

// A control worked on a placed piece for longer than this pulls it loose.
constexpr std::int64_t kDetachAfterMs = 500;
constexpr double kSnapBackPauseSeconds = 2.0;
constexpr std::string_view kTimerName = "target_position_timer";
constexpr std::int64_t kHintLevel = 24;
// Above both speed thresholds of the movement sound.
constexpr double kDetachSoundSpeed = 0.05;

}  // namespace

bool Continent::check_for_detach() {
  if (!detach_mode)
    return false;
  const auto now = now_msec();
  if (!detach_action_start)
    detach_action_start = now;
  // Working the control on a held piece already sounds like moving it.
  if (Universe* world = universe())
    world->playMovementSound(name(), kDetachSoundSpeed, mass(), false);
  if (now - *detach_action_start <= kDetachAfterMs)
    return false;
  detach_mode = false;
  detach_action_start.reset();
  break_and_unplace();
  return true;
}

void Continent::break_and_unplace() {
  Universe* world = universe();
  if (!world)
    return;
  UI* layer = world->ui();
  if (layer && layer->puzzle_finished) {
    engine::print("Cannot unplace, puzzle is finished");
    return;
  }
  if (is_continent(name())) {
    engine::print("Cannot unplace continent");
    return;
  }
  if (!is_island(name())) {
    if (auto placed = world->placed_continent_meshes.find(continent_name);
        placed != world->placed_continent_meshes.end()) {
      for (std::size_t i = 0; i < child_count(); ++i) {
        if (auto entry = placed->second.find(child(i)->name());
            entry != placed->second.end() && starts_with(child(i)->name(), "Sphere"))
          entry->second = false;
      }
    }
  }
  engine::Node3D* marker = ghost_marker();
  if (!marker) {
    engine::print("Cannot unplace fixed object / marker does not exist");
    return;
  }
  marker->show();
  set_mode(Mode::Rigid);

  auto* timer = get_node_as<engine::Timer>(kTimerName);
  if (!timer || timer->is_queued_for_deletion()) {
    if (timer)
      remove_child(timer).reset();
    timer = make_child<engine::Timer>(std::string(kTimerName), kSnapBackPauseSeconds, true);
    timer->timeout.connect([this] { mark_target_position(); }, {}, lifetime());
  }
  timer->start();

  world->selectContinent(name());
  resolve_fragment_tolerance();
  follow_after_placement();
  shockwave();
  if (layer) {
    if (placement_counted) {
      layer->fragment_displaced();
    } else {
      // A piece the level put on its target was never counted: pulled loose it
      // becomes one more piece to place, so placing it again evens the count.
      layer->total_fragments += 1;
      layer->update_progress();
    }
  }
  placement_counted = false;
  if (world->current_level() == kHintLevel)
    hide_level24_hint();
}

void Continent::mark_target_position() {
  on_target_position = false;
  // The timer is the running hook's node: taking it out frees it once its hook is done.
  if (engine::Node* timer = get_node_or_null(kTimerName))
    remove_child(timer).reset();
  engine::print("on_target_position marked as false");
}

}  // namespace drift

// A piece that reports its collisions (one of the last three pushed or
// turned) flashes a pooled explosion where it meets another body hard enough,
// plays one of the twelve collision sounds and buzzes a phone. Sounds and
// buzzes need a quiet spell of 250 ms since the piece's previous hard hit, so
// a rattle of contacts sounds once; explosions are not spaced. The globe
// never counts, and nothing happens before the player's first selection.
#include <cmath>

#include "engine/core/scene_tree.h"
#include "engine/platform/vibration.h"
#include "engine/scene/collision_shape_3d.h"
#include "engine/scene/gpu_particles_3d.h"
#include "universe/continent.h"
#include "universe/global.h"
#include "universe/sound_player.h"

namespace drift {
namespace {

// A summed momentum at or below this is a touch, not a hit.
constexpr double kCollisionThreshold = 0.1;
// Explosions grow with the hit between these scales.
constexpr double kExplosionScaleMin = 1.0;
constexpr double kExplosionScaleMax = 2.5;
// Sounds and buzzes of one piece at least this far apart.
constexpr std::int64_t kSoundSpacingMs = 250;
constexpr int kVibrationMs = 200;
constexpr double kCollisionVolumeDb = 0.0;

double explosion_scale(double force) {
  if (force <= kExplosionScaleMin)
    return kExplosionScaleMin;
  return force > kExplosionScaleMax ? kExplosionScaleMax : force;
}

}  // namespace

double Continent::_collision_force(const engine::RigidBody3D& body) {
  return Universe::_collision_force(body);
}

engine::Vec3 Continent::collision_shape_center(const engine::CollisionShape3D& shape) {
  const std::vector<engine::Vec3>& points = shape.points();
  if (points.empty())
    return shape.global_center();
  const engine::Transform global = shape.global_transform();
  engine::Vec3 sum(0.0);
  for (const engine::Vec3& point : points)
    sum += global.xform(point);
  return sum / static_cast<double>(points.size());
}

void Continent::fragment_collision(std::uint64_t /*body_id*/, engine::Node* body, int body_shape,
                                   int /*own_shape*/) {
  Universe* world = universe();
  if (!world || !world->collisions_reporting || !body || body->name() == "earth")
    return;

  auto* other = dynamic_cast<engine::RigidBody3D*>(body);
  const double force = _collision_force(*this) + (other ? _collision_force(*other) : 0.0);
  if (!(force > kCollisionThreshold))
    return;

  Global* g = world->global();
  if (g && g->collisionExplosion()) {
    auto* other_body = dynamic_cast<engine::PhysicsBody3D*>(body);
    const engine::CollisionShape3D* shape = other_body ? other_body->collision_shape(body_shape) : nullptr;
    engine::GPUParticles3D* explosion = shape ? world->fetch_explosion_from_pool() : nullptr;
    if (explosion) {
      explosion->set_position(world->to_local(collision_shape_center(*shape)));
      explosion->set_scale(engine::Vec3(explosion_scale(force)));
      world->play_pool_explosion(*explosion);
    }
  }

  const std::int64_t now = now_msec();
  const std::optional<std::int64_t> previous = last_collision_time;
  last_collision_time = now;
  if (previous && now - *previous < kSoundSpacingMs)
    return;

  if (!world->collision_sounds.empty()) {
    const auto last = static_cast<std::int64_t>(world->collision_sounds.size()) - 1;
    const auto index = static_cast<std::size_t>(rdg.randi_range(0, last));
    if (auto* sounds = tree() ? tree()->root()->get_node_as<SoundPlayer>("SoundPlayer") : nullptr)
      sounds->play_se(world->collision_sounds[index], 0.0, kCollisionVolumeDb);
  }
  if (g && g->is_mobile && g->vibration())
    engine::vibrate_handheld(kVibrationMs);
}

}  // namespace drift

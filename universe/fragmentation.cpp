// Placeholder: being written.
#include "engine/scene/gpu_particles_3d.h"
#include "engine/scene/mesh_instance_3d.h"
#include "engine/scene/physics_material.h"
#include "universe/continent.h"
#include "universe/universe.h"

namespace drift {

void Universe::prepareBrokenContinent(const std::string&, int) {}
void Universe::breakContinent(const std::string&) {}
std::unique_ptr<Continent> Universe::replaceSubmesh(engine::RigidBody3D&, const std::string&,
                                                    const std::string&, int, int, double) {
  return nullptr;
}
void Universe::prepareInitialExplosion() {}
std::vector<engine::LinearColor> Universe::correctColors(std::vector<engine::LinearColor> colors) {
  return colors;
}
engine::GPUParticles3D* Universe::fetch_explosion_from_pool() {
  return nullptr;
}
void Universe::collision(engine::Node*, const std::string&) {}
void Universe::breaking_collision(engine::Node*, const std::string&) {}
double Universe::_collision_force(const engine::RigidBody3D&) {
  return 0;
}
bool Universe::_is_real_crash(std::string_view) {
  return false;
}
void Universe::focusCameraOnCollision(const std::string&) {}
void Universe::_on_north_america_body_shape_entered(std::uint64_t, engine::Node*, int, int) {}
void Universe::_on_south_america_body_shape_entered(std::uint64_t, engine::Node*, int, int) {}
void Universe::_on_antartica_body_shape_entered(std::uint64_t, engine::Node*, int, int) {}
void Universe::_on_australia_body_shape_entered(std::uint64_t, engine::Node*, int, int) {}
void Universe::_on_africa_body_shape_entered(std::uint64_t, engine::Node*, int, int) {}
void Universe::_on_euroasia_body_shape_entered(std::uint64_t, engine::Node*, int, int) {}

}  // namespace drift

// Placeholder: being written.
#include "engine/scene/gpu_particles_3d.h"
#include "engine/scene/mesh_instance_3d.h"
#include "engine/scene/physics_material.h"
#include "universe/continent.h"
#include "universe/universe.h"

namespace drift {

void Universe::loadMiniPuzzle() {}
bool Universe::loadPuzzleLevel() {
  return false;
}
void Universe::reinitializeEarth() {}
void Universe::initializeContinent(const std::string&) {}
void Universe::prepareBrokenContinentForMiniPuzzle(const std::string&, int) {}

}  // namespace drift

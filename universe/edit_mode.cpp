// Placeholder: being written.
#include "engine/scene/gpu_particles_3d.h"
#include "engine/scene/mesh_instance_3d.h"
#include "engine/scene/physics_material.h"
#include "universe/continent.h"
#include "universe/universe.h"

namespace drift {

void Universe::addPositionToDescriptor() {}
void Universe::savePuzzleLevelDescriptor() {}
void Universe::saveFragmentTargetPosition(const std::string&) {}
void Universe::saveOrigianlAndIslandTargetPosition() {}

}  // namespace drift

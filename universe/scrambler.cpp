// Placeholder: being written.
#include "engine/scene/gpu_particles_3d.h"
#include "engine/scene/mesh_instance_3d.h"
#include "engine/scene/physics_material.h"
#include "universe/continent.h"
#include "universe/universe.h"

namespace drift {

void Universe::loadSuperPuzzle() {}
void Universe::loadMiniPuzzle_hard(const engine::Dictionary&) {}
void Universe::generatePuzzle() {}
void Universe::initial_puzzle_matrix() {}
void Universe::find_closest_matrix_element(engine::Node3D&) {}
void Universe::rearange_puzzle_fragments() {}

}  // namespace drift

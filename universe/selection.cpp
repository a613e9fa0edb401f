// Placeholder: being written.
#include "engine/scene/gpu_particles_3d.h"
#include "engine/scene/mesh_instance_3d.h"
#include "engine/scene/physics_material.h"
#include "universe/continent.h"
#include "universe/universe.h"

namespace drift {

void Universe::selectContinent(const std::string& name) {
  selectedContinent = name;
}
void Universe::selectContinentMesh(const std::string& name) {
  selectedContinent = name;
}
bool Universe::is_detach_candidate(Continent&) {
  return false;
}
void Universe::hide_tutorial_label_3() {}
void Universe::monitorCollisionsForFragment(Continent&) {}
void Universe::prepareContinentMarkers() {}
void Universe::createContinentMarkers() {}
void Universe::createSimpleMarker(Continent&) {}
void Universe::create_fragment_flip_indikator(engine::Node3D&) {}
void Universe::prepareDirectionMarkers() {}

}  // namespace drift

// Placeholder: being written.
#include "universe/marker.h"

#include "universe/universe.h"

namespace drift {

Marker::Marker(std::string name) : engine::MeshInstance3D(std::move(name)) {}
void Marker::selectMarker() {}
void Marker::focusCamera() {}
void Marker::adjustCameraTarget() {}
Universe* Marker::universe() const {
  return dynamic_cast<Universe*>(parent());
}

}  // namespace drift

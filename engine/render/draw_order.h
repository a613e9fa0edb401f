// The order surfaces are drawn in: every opaque surface first (in tree
// order), then the transparent ones from the farthest to the nearest, so
// alpha blending composes over what lies behind. Pure data, no GL, so the
// ordering is testable without a window.
#pragma once

#include <vector>

#include <glm/glm.hpp>

namespace engine {

class Material;
class MeshInstance3D;

struct DrawItem {
  const MeshInstance3D* node = nullptr;
  int surface = 0;
  const Material* material = nullptr;
  glm::dmat4 model{1.0};
  bool transparent = false;
  // From the camera to the surface's bounding-box centre in world space.
  double distance = 0;
  // Position in the tree walk: ties keep it.
  int sequence = 0;
};

// Sorts in place: opaque items by sequence, then transparent items by
// decreasing distance (equal distances by sequence).
void order_for_drawing(std::vector<DrawItem>& items);

}  // namespace engine

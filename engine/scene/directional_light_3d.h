// DirectionalLight3D: a light from infinitely far away shining along the
// node's −z axis (so look_at aims it). Energy scales its colour; the
// brightness setting drives it through set_light_energy.
#pragma once

#include <string>

#include "engine/scene/linear_color.h"
#include "engine/scene/node_3d.h"

namespace engine {

class DirectionalLight3D : public Node3D {
 public:
  explicit DirectionalLight3D(std::string name = "DirectionalLight3D");

  // How strong the light is (1 by default; the brightness setting).
  double light_energy() const { return energy_; }
  // A negative energy is bad data: it prints a line and the light goes dark (0).
  void set_light_energy(double energy);
  // The light's colour, linear (white by default).
  LinearColor light_color() const { return color_; }
  void set_light_color(LinearColor c) { color_ = c; }
  // The world-space direction the light travels in (unit length).
  Vec3 direction() const;

 private:
  double energy_ = 1.0;
  LinearColor color_;
};

}  // namespace engine

/*
 * Delivers an animation value to a node in two stages: Node3D's own properties are matched by name
 * and value type, and otherwise a name-keyed table of setters taking doubles is searched.
 * Registering appends to that table and setting walks it, with no lock on either side.
 */
#include "engine/scene/animation_property.h"

#include <map>
#include <utility>
#include <vector>

#include "engine/scene/node_3d.h"

namespace engine {
namespace {

std::map<std::string, std::vector<RealPropertySetter>, std::less<>>& real_setters() {
  // Built on the first call, so registering during static initialisation works in any order. The
  // transparent comparator lets find take a string_view without making a string.
  static std::map<std::string, std::vector<RealPropertySetter>, std::less<>> setters;
  return setters;
}

bool set_node_3d_property(Node3D& node, std::string_view property, const AnimationValue& value) {
  if (property == "visible") {
    const bool* on = std::get_if<bool>(&value);
    if (on)
      node.set_visible(*on);
    return on != nullptr;
  }
  const Vec3* v = std::get_if<Vec3>(&value);
  if (!v)
    return false;
  if (property == "position") {
    node.set_position(*v);
  } else if (property == "rotation") {
    node.set_rotation(*v);
  } else if (property == "scale") {
    node.set_scale(*v);
  } else {
    return false;
  }
  return true;
}

}  // namespace

void register_real_property(std::string name, RealPropertySetter setter) {
  real_setters()[std::move(name)].push_back(std::move(setter));
}

bool set_node_property(Node& node, std::string_view property, const AnimationValue& value) {
  if (auto* n3 = dynamic_cast<Node3D*>(&node)) {
    if (property == "position" || property == "rotation" || property == "scale" || property == "visible") {
      // Returning here keeps these four names from reaching the registry on a Node3D, even when
      // the value has the wrong type.
      return set_node_3d_property(*n3, property, value);
    }
  }
  const double* real = std::get_if<double>(&value);
  if (!real)
    return false;
  auto it = real_setters().find(property);
  if (it == real_setters().end())
    return false;
  for (const RealPropertySetter& set : it->second) {
    if (set(node, *real))
      return true;
  }
  return false;
}

}  // namespace engine

// Animated node properties: how an animation key reaches a node. Node3D's
// "position", "rotation" (Euler YXZ, radians) and "scale" take 3D vectors and
// "visible" takes booleans. Other node kinds add real-valued properties of
// their own to a registry by name; several kinds may share a name, and the
// setters are tried in the order registered until one takes the node.
// Register at start-up, from the main thread.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/core/node.h"
#include "engine/scene/animation.h"

namespace engine {

// Gives the value to the node, false when the node is of another kind, the
// property unknown or the value of the wrong kind.
using RealPropertySetter = std::function<bool(Node& node, double value)>;

// Adds a setter for the real property of that name.
void register_real_property(std::string name, RealPropertySetter setter);

// Sets the property on the node; false (nothing changed) when it does not apply.
bool set_node_property(Node& node, std::string_view property, const AnimationValue& value);

}  // namespace engine

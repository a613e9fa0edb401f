// Behaviours bound to scene nodes. A node of a scene file may name a
// behaviour in its extras ("behaviour": "continent"); instancing the scene
// then builds the class registered under that name in place of the plain
// engine node, gives it the node's settings as it would the plain node, and
// hands it the node's extras first. A class must derive from the engine
// type the node's kind makes (a RigidBody3D for a rigid body; a plain node
// may become any node, an interface control too); a name nobody registered, or a class of the wrong kind, is
// logged once per instancing as "[assets] error: ..." and the plain node is
// built instead, so the scene still loads.
//
// Registration happens once at start, before any scene is instanced; the
// table is read-only afterwards, so workers may instance scenes. It lives in
// the engine context, so a test's reset forgets it. Needs engine/core.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/node.h"

namespace engine {

struct PackedNode;

// Makes the behaviour's node for one packed node (its name, kind and extras).
using BehaviourFactory = std::function<std::unique_ptr<Node>(const PackedNode& node)>;

// Registers (or replaces) the behaviour of that name.
void register_behaviour(std::string name, BehaviourFactory factory);
// The factory registered under name, or null.
const BehaviourFactory* find_behaviour(std::string_view name);
// True once any behaviour is registered.
bool behaviours_registered();

// The packed node's name (kept out of line so this header needs no packed_scene.h).
const std::string& node_name_of(const PackedNode& node);

// The factory for a class constructible from a node name.
template <typename T>
BehaviourFactory behaviour_of() {
  return
      [](const PackedNode& node) -> std::unique_ptr<Node> { return std::make_unique<T>(node_name_of(node)); };
}

}  // namespace engine

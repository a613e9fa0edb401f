/*
 * Keeps a name-to-factory table in the engine context: registering creates it on first use, while
 * lookups leave it absent and take that to mean nothing is registered.
 */
#include "engine/assets/behaviour_registry.h"

#include <map>
#include <utility>

#include "engine/assets/packed_scene.h"
#include "engine/core/context.h"

namespace engine {
namespace {

struct BehaviourTable : ContextService {
  // The transparent comparator lets find take a string_view without building a std::string.
  std::map<std::string, BehaviourFactory, std::less<>> factories;
};

BehaviourTable* table(bool make) {
  std::unique_ptr<ContextService>& slot = engine_context().behaviours;
  if (!slot && make)
    slot = std::make_unique<BehaviourTable>();
  // The cast is unchecked, so the slot must hold a BehaviourTable or nothing.
  return static_cast<BehaviourTable*>(slot.get());
}

}  // namespace

void register_behaviour(std::string name, BehaviourFactory factory) {
  table(true)->factories[std::move(name)] = std::move(factory);
}

const BehaviourFactory* find_behaviour(std::string_view name) {
  const BehaviourTable* t = table(false);
  if (!t)
    return nullptr;
  auto it = t->factories.find(name);
  return it == t->factories.end() ? nullptr : &it->second;
}

bool behaviours_registered() {
  const BehaviourTable* t = table(false);
  return t && !t->factories.empty();
}

const std::string& node_name_of(const PackedNode& node) {
  return node.name;
}

}  // namespace engine

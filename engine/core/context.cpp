/*
 * Builds the process's one context on first use and hands it out by reference, with the
 * application identity read and written under its mutex.
 */
#include "engine/core/context.h"

#include <utility>

namespace engine {

EngineContext::EngineContext()
    : content_dir(ENGINE_DEFAULT_CONTENT_DIR),
      generated_dir(ENGINE_DEFAULT_GENERATED_DIR),
      random(std::random_device{}()) {}

EngineContext& engine_context() {
  static EngineContext context;
  return context;
}

void reset_engine_context() {
  EngineContext& c = engine_context();
  // The audio server goes first: closing its device may still print.
  c.audio.reset();
  c.behaviours.reset();
  set_print_sink({});
  c.random.seed(std::random_device{}());
  // Taken only now, so the services end and the print sink is cleared without this lock held.
  const std::lock_guard lock(c.mutex);
  c.app = AppIdentity{};
  c.content_dir = ENGINE_DEFAULT_CONTENT_DIR;
  c.generated_dir = ENGINE_DEFAULT_GENERATED_DIR;
  c.user_data_dir.clear();
  c.platform_override.clear();
  c.vibration_record.clear();
}

void set_app_identity(AppIdentity identity) {
  EngineContext& c = engine_context();
  const std::lock_guard lock(c.mutex);
  c.app = std::move(identity);
}

AppIdentity app_identity() {
  EngineContext& c = engine_context();
  const std::lock_guard lock(c.mutex);
  // The copy is made before the lock is released.
  return c.app;
}

}  // namespace engine

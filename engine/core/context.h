// The engine context: every piece of process-wide state the engine keeps, in
// one place with one reset. The game sets it up once at start (app/main.cpp:
// who the application is, --content, --user-dir, --platform, --seed, the
// audio device); tests get it back in its defaults after every test.
//
// Each piece keeps its own accessor in the module that uses it, and those
// accessors are how code reads and changes it:
//   content and generated folders   engine/assets/packaged_path.h
//   user data folder, platform name engine/platform/os.h
//   vibration record                engine/platform/vibration.h
//   random source                   engine/core/random.h
//   print sink                      engine/core/print.h
//   audio server                    engine/audio/audio_server.h (made on first use)
//   behaviours bound to scene nodes  engine/assets/behaviour_registry.h
//   application identity            below
// Needs only engine/core.
#pragma once

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/print.h"
#include "engine/core/random.h"

namespace engine {

// A process-wide service that a layer above the core keeps in the context
// (the audio server); the context owns it and ends it on reset.
class ContextService {
 public:
  virtual ~ContextService() = default;
};

// Who the application is: the window title and the folder its user data
// goes in. The engine names no game; until the game says, both are generic.
struct AppIdentity {
  std::string title = "engine";
  std::string folder = "engine";
};

struct EngineContext {
  EngineContext();

  AppIdentity app;
  // Packaged content and the files made from system data at build time.
  std::filesystem::path content_dir;
  std::filesystem::path generated_dir;
  // Empty: the platform's own place for the application's folder.
  std::filesystem::path user_data_dir;
  // Empty: the system the build is for answers os_name().
  std::string platform_override;
  std::vector<int> vibration_record;
  Random random;
  // Empty: lines go to stdout. print() holds print_lock while it writes.
  PrintSink print_sink;
  std::mutex print_lock;

  // Guards the names and folders above: the loading workers read them while
  // the main thread may set them. The random source and the audio server
  // belong to the main thread.
  mutable std::mutex mutex;

  // The game's behaviour classes by name, registered at start and read by
  // instancing on any thread afterwards.
  std::unique_ptr<ContextService> behaviours;

  // Declared last so that it ends first: closing a device may still print.
  std::unique_ptr<ContextService> audio;
};

// The one context of the process.
EngineContext& engine_context();

// Puts every piece back as a fresh process has it: default folders and
// identity, no platform override, no recorded vibration, a random source
// seeded from the device, stdout for printing, no behaviours registered, and no audio server (the next
// use makes a new one on the null device). Nothing may still use the old
// audio server (no AudioStreamPlayer alive).
void reset_engine_context();

// The application identity, set once at start by the game.
void set_app_identity(AppIdentity identity);
AppIdentity app_identity();

}  // namespace engine

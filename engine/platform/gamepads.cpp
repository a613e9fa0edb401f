// Open SDL game controllers by instance id, and their rumble.
#include "engine/platform/gamepads.h"

#include <SDL.h>

#include <algorithm>
#include <vector>

#include "engine/core/log.h"

namespace engine::gamepads {
namespace {

// Main thread only, like every SDL event call.
std::vector<SDL_GameController*>& pads() {
  static std::vector<SDL_GameController*> list;
  return list;
}

SDL_JoystickID id_of(SDL_GameController* pad) {
  return SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
}

}  // namespace

bool open(int device_index) {
  if (!SDL_IsGameController(device_index))
    return false;
  const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(device_index);
  auto& list = pads();
  // SDL announces pads present at start-up too; a second notice must not open it twice.
  auto same = [&](SDL_GameController* p) { return id_of(p) == id; };
  if (std::any_of(list.begin(), list.end(), same))
    return true;
  SDL_GameController* pad = SDL_GameControllerOpen(device_index);
  if (!pad) {
    log_error("platform", "Cannot open gamepad ", std::to_string(device_index), ": ", SDL_GetError());
    return false;
  }
  list.push_back(pad);
  const char* name = SDL_GameControllerName(pad);
  log_info("platform", "Gamepad connected: ", name ? name : "unnamed");
  return true;
}

void close(int instance_id) {
  auto& list = pads();
  auto same = [&](SDL_GameController* p) { return id_of(p) == instance_id; };
  auto it = std::find_if(list.begin(), list.end(), same);
  if (it == list.end())
    return;
  SDL_GameControllerClose(*it);
  list.erase(it);
  log_info("platform", "Gamepad disconnected");
}

void close_all() {
  for (SDL_GameController* pad : pads())
    SDL_GameControllerClose(pad);
  pads().clear();
}

int count() {
  return static_cast<int>(pads().size());
}

void rumble(int milliseconds) {
  if (milliseconds <= 0)
    return;
  // Three quarters on both motors: a short, clear knock rather than a buzz.
  constexpr Uint16 strength = 0xC000;
  for (SDL_GameController* pad : pads()) {
    SDL_GameControllerRumble(pad, strength, strength, static_cast<Uint32>(milliseconds));
  }
}

}  // namespace engine::gamepads

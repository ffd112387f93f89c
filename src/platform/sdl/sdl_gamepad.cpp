// The sdl backend's gamepad (also the page's, where SDL reads the browser's Gamepad API): the
// first game controller plugged in, through SDL's game controller API and its built-in
// mappings, plus a mapping file beside the game's data when there is one.
#include <SDL.h>

#include <string>

#include "platform/platform.h"

namespace {

struct SdlPad {
  bool up = false;
  SDL_GameController* controller = nullptr;
  SDL_JoystickID id = -1;
  // Buttons that went down since the last read: a press and release within one pump is
  // still seen held by one read, as a quick key tap is.
  uint32_t pressedSinceRead = 0;
};

SdlPad& State() {
  static SdlPad state;
  return state;
}

// Sees every button press as SDL queues it, before the event loop drops it.
int WatchButtons(void*, SDL_Event* event) {
  SdlPad& pad = State();
  if (event->type == SDL_CONTROLLERBUTTONDOWN && event->cbutton.which == pad.id &&
      event->cbutton.button < platform::kPadButtonCount) {
    pad.pressedSinceRead |= 1u << event->cbutton.button;
  }
  return 1;
}

void Close(SdlPad& pad) {
  if (pad.controller != nullptr) SDL_GameControllerClose(pad.controller);
  pad.controller = nullptr;
  pad.id = -1;
  pad.pressedSinceRead = 0;
}

// Hot-plug: a pad pulled out is let go, and while none is open the first mapped one is taken.
void FollowPlugging(SdlPad& pad) {
  if (pad.controller != nullptr && SDL_GameControllerGetAttached(pad.controller) == SDL_FALSE) {
    Close(pad);
  }
  if (pad.controller != nullptr) return;
  const int count = SDL_NumJoysticks();
  for (int i = 0; i < count; ++i) {
    if (SDL_IsGameController(i) == SDL_FALSE) continue;
    pad.controller = SDL_GameControllerOpen(i);
    if (pad.controller == nullptr) continue;
    pad.id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad.controller));
    pad.pressedSinceRead = 0;
    return;
  }
}

}  // namespace

namespace platform {

bool InitPad(const std::string& mappings) {
  SdlPad& pad = State();
  if (pad.up) return true;
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return false;
  // Damaged lines are skipped; the rest still adds.
  if (!mappings.empty()) {
    if (SDL_RWops* text = SDL_RWFromConstMem(mappings.data(), static_cast<int>(mappings.size()))) {
      SDL_GameControllerAddMappingsFromRW(text, 1);
    }
  }
  SDL_AddEventWatch(WatchButtons, nullptr);
  pad.up = true;
  return true;
}

void ShutdownPad() {
  SdlPad& pad = State();
  if (!pad.up) return;
  SDL_DelEventWatch(WatchButtons, nullptr);
  Close(pad);
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  pad.up = false;
}

PadState ReadPad() {
  SdlPad& pad = State();
  PadState state;
  if (!pad.up) return state;
  FollowPlugging(pad);
  if (pad.controller == nullptr) return state;
  state.connected = true;
  for (int button = 0; button < kPadButtonCount; ++button) {
    if (SDL_GameControllerGetButton(pad.controller, static_cast<SDL_GameControllerButton>(button))) {
      state.buttons |= 1u << button;
    }
  }
  state.buttons |= pad.pressedSinceRead;
  pad.pressedSinceRead = 0;
  for (int axis = 0; axis < kPadAxisCount; ++axis) {
    state.axes[axis] = SDL_GameControllerGetAxis(pad.controller, static_cast<SDL_GameControllerAxis>(axis));
  }
  return state;
}

void RumblePad(uint16_t strength, uint32_t milliseconds) {
  SdlPad& pad = State();
  if (pad.controller == nullptr) return;
  SDL_GameControllerRumble(pad.controller, strength, strength, milliseconds);
}

}  // namespace platform

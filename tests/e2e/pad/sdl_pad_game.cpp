// The real game on the sdl backend, played with SDL's virtual game controller: the pad is
// plugged in during the menu, A presses "spielen", the stick moves the ship, A fires, pulling
// the pad out pauses, plugging it in and Start resumes; then a SIGTERM ends the game with its
// quiet save. Run by sdl_pad_game.sh under the dummy video and audio drivers.
//
// The script runs inside the game's own frames: a second virtual device (a throttle, which is
// no game controller, so the game leaves it alone) is opened here, and SDL calls its Update at
// every pump of the game's events, on the game's thread.
#include <SDL.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/startup.h"
#include "base/exit_codes.h"
#include "base/os/game_folder.h"
#include "engine/input/gamepad.h"
#include "game/game_state.h"
#include "shell/frame_input.h"
#include "shell/screen.h"

namespace {

constexpr int kStepTimeoutMs = 15000;

struct Script {
  int step = 0;
  uint32_t stepStart = 0;
  int padIndex = -1;
  SDL_Joystick* pad = nullptr;
  SDL_JoystickID padId = -1;
  int pointerAtPlay = 0;
  bool finished = false;
};

Script& Run() {
  static Script script;
  return script;
}

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "sdl_pad_game: step %d: %s (screen '%s', the game sees %s)\n", Run().step, what.c_str(),
               ScreenName(CurrentScreen()), GamepadConnected() ? "a pad" : "no pad");
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    std::fprintf(stderr, "  device %d: %s, %s\n", i, SDL_JoystickNameForIndex(i),
                 SDL_IsGameController(i) ? "a game controller" : "no game controller");
  }
  std::_Exit(1);
}

void Next() {
  Run().step += 1;
  Run().stepStart = SDL_GetTicks();
}

uint32_t InStep() { return SDL_GetTicks() - Run().stepStart; }
bool Showing(Screen screen) { return CurrentScreen() == screen; }

void PlugIn() {
  Script& s = Run();
  SDL_VirtualJoystickDesc desc{};
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  desc.naxes = SDL_CONTROLLER_AXIS_MAX;
  desc.nbuttons = SDL_CONTROLLER_BUTTON_DPAD_RIGHT + 1;
  desc.name = "Varnex test pad";
  s.padIndex = SDL_JoystickAttachVirtualEx(&desc);
  if (s.padIndex < 0) Fail(std::string("no virtual pad: ") + SDL_GetError());
  s.pad = SDL_JoystickOpen(s.padIndex);
  if (s.pad == nullptr) Fail(std::string("the virtual pad does not open: ") + SDL_GetError());
  s.padId = SDL_JoystickInstanceID(s.pad);
}

void PullOut() {
  Script& s = Run();
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    if (SDL_JoystickGetDeviceInstanceID(i) == s.padId) {
      SDL_JoystickDetachVirtual(i);
      break;
    }
  }
  SDL_JoystickClose(s.pad);
  s.pad = nullptr;
}

void Button(SDL_GameControllerButton button, bool down) {
  if (SDL_JoystickSetVirtualButton(Run().pad, button, down ? 1 : 0) != 0) Fail(std::string("no button: ") + SDL_GetError());
}
void Axis(SDL_GameControllerAxis axis, int value) { SDL_JoystickSetVirtualAxis(Run().pad, axis, static_cast<Sint16>(value)); }

int PlayerShots() {
  int count = 0;
  if (!Game().ShotList) return 0;
  for (auto* node = Game().ShotList->first; node; node = node->next) {
    if (node->element.FallSpeed < 0) ++count;
  }
  return count;
}

// One look at the game per pump; each step waits for its moment, acts and moves on.
void SDLCALL Tick(void*) {
  Script& s = Run();
  if (s.finished) return;
  if (InStep() > kStepTimeoutMs) Fail("timed out");
  switch (s.step) {
    case 0:   // the menu has been shown for a while: plug in
      if (!Showing(Screen::Menu) || InStep() < 800) return;
      PlugIn();
      break;
    case 1:
      if (InStep() < 300) return;
      Button(SDL_CONTROLLER_BUTTON_A, true);
      break;
    case 2:
      if (InStep() < 150) return;
      Button(SDL_CONTROLLER_BUTTON_A, false);
      break;
    case 3:   // A on the highlighted "spielen" started a game
      if (!Showing(Screen::Play) || InStep() < 500) return;
      s.pointerAtPlay = FrameInput().PointerX;
      Axis(SDL_CONTROLLER_AXIS_LEFTX, 32767);
      break;
    case 4:
      if (InStep() < 300) return;
      Axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
      if (FrameInput().PointerX < s.pointerAtPlay + 100) {
        Fail("the stick moved the ship from " + std::to_string(s.pointerAtPlay) + " only to " +
             std::to_string(FrameInput().PointerX));
      }
      Button(SDL_CONTROLLER_BUTTON_A, true);
      break;
    case 5:   // A fires as the left button does
      if (PlayerShots() == 0) return;
      Button(SDL_CONTROLLER_BUTTON_A, false);
      break;
    case 6:
      if (InStep() < 300) return;
      PullOut();
      break;
    case 7:   // pulled out: paused
      if (!Showing(Screen::Pause)) return;
      break;
    case 8:
      if (InStep() < 500) return;
      if (!Showing(Screen::Pause)) Fail("the pause did not last");
      PlugIn();
      break;
    case 9:
      if (InStep() < 300) return;
      Button(SDL_CONTROLLER_BUTTON_START, true);
      break;
    case 10:
      if (InStep() < 150) return;
      Button(SDL_CONTROLLER_BUTTON_START, false);
      break;
    case 11:   // Start resumed
      if (!Showing(Screen::Play) || InStep() < 300) return;
      s.finished = true;
      std::fprintf(stderr, "sdl_pad_game: every step passed\n");
      kill(getpid(), SIGTERM);
      return;
  }
  Next();
}

void CheckFinished() {
  if (!Run().finished) {
    std::fprintf(stderr, "sdl_pad_game: the game ended at step %d\n", Run().step);
    std::_Exit(1);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: sdl_pad_game GAME_FOLDER\n");
    return 2;
  }
  game_folder::Use(game_folder::DecideLayout(argv[1], "", ""));
  if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) {
    std::fprintf(stderr, "sdl_pad_game: no joysticks: %s\n", SDL_GetError());
    return 1;
  }
  SDL_VirtualJoystickDesc ticker{};
  ticker.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  ticker.type = SDL_JOYSTICK_TYPE_THROTTLE;
  ticker.naxes = 1;
  ticker.name = "Varnex test ticker";
  ticker.Update = Tick;
  const int tickerIndex = SDL_JoystickAttachVirtualEx(&ticker);
  if (tickerIndex < 0 || SDL_JoystickOpen(tickerIndex) == nullptr) {
    std::fprintf(stderr, "sdl_pad_game: no virtual device: %s\n", SDL_GetError());
    return 1;
  }
  Run().stepStart = SDL_GetTicks();
  std::atexit(CheckFinished);
  return ExitStatus(StartUp());
}

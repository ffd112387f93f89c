// The sdl backend's events: focus, close requests, keys by set-1 scan code with the text the
// layout gave them, and relative mouse motion, buttons and wheel.
#include <SDL.h>

#include <array>
#include <bitset>

#include "platform/latin1.h"
#include "platform/platform.h"
#include "platform/backend_common.h"
#include "platform/sdl/sdl_keymap.h"
#include "platform/sdl/sdl_window.h"

namespace {

constexpr int kFrameMs = 17;   // one frame at 60 per second, rounded up

struct SdlInput {
  bool windowOpen = false;
  bool focus = false;
  // HoldFocusLossForAPump: a focus that comes back in the pump that saw it go returns at the next.
  bool holdFocusLoss = false;
  bool focusLostThisPump = false;
  bool focusBackAtNextPump = false;
  bool quit = false;
  std::array<uint8_t, 256> keys{};
  // A key pressed and let go within one pump stays held until the next pump, so that a
  // snapshot per frame still sees a quick tap.
  std::bitset<256> pressedThisPump;
  std::bitset<256> releaseAtNextPump;
  std::array<std::string, 256> keyText;
  int lastKeyDown = 0;           // the key whose press the next text event belongs to
  bool returnSwallowed = false;  // Return of an Alt+Enter, kept from the game until let go
  std::vector<platform::MouseEvent> mouseEvents;
  // The event that ended a wait: the oldest one, handled first by the next pump.
  bool waitedEventHeld = false;
  SDL_Event waitedEvent{};
};

SdlInput& State() {
  static SdlInput state;
  return state;
}

void ForgetHeldInput(SdlInput& in) {
  in.keys.fill(0);
  in.pressedThisPump.reset();
  in.releaseAtNextPump.reset();
  in.mouseEvents.clear();
  in.lastKeyDown = 0;
  in.returnSwallowed = false;
}

bool IsReturn(SDL_Scancode code) {
  return code == SDL_SCANCODE_RETURN || code == SDL_SCANCODE_KP_ENTER;
}

void OnKey(SdlInput& in, const SDL_KeyboardEvent& key) {
  const bool down = key.type == SDL_KEYDOWN;
  if (down && key.repeat == 0 && IsReturn(key.keysym.scancode) && (key.keysym.mod & KMOD_ALT)) {
    sdl_backend::ToggleFullscreen();
    in.returnSwallowed = true;
    return;
  }
  if (in.returnSwallowed && IsReturn(key.keysym.scancode)) {
    if (!down) in.returnSwallowed = false;
    return;
  }
  const int code = platform::Set1FromSdlScancode(key.keysym.scancode);
  if (code <= 0 || code > 255) {
    if (down) in.lastKeyDown = 0;
    return;
  }
  if (down) {
    in.keyText[code].clear();   // a key that types nothing has no text
    in.lastKeyDown = code;
    in.pressedThisPump.set(code);
    in.releaseAtNextPump.reset(code);
    in.keys[code] = 1;
  } else if (in.pressedThisPump.test(code)) {
    in.releaseAtNextPump.set(code);
  } else {
    in.keys[code] = 0;
  }
}

void OnWindowEvent(SdlInput& in, const SDL_WindowEvent& window) {
  switch (window.event) {
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      if (in.holdFocusLoss && in.focusLostThisPump) {
        in.focusBackAtNextPump = true;
      } else {
        in.focus = true;
      }
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      in.focus = false;
      in.focusLostThisPump = true;
      in.focusBackAtNextPump = false;
      ForgetHeldInput(in);
      break;
    case SDL_WINDOWEVENT_CLOSE:
      in.quit = true;
      break;
    default:
      break;
  }
}

void AddMouseEvent(SdlInput& in, const platform::MouseEvent& event) {
  if (in.focus) in.mouseEvents.push_back(event);
}

int ButtonNumber(uint8_t sdlButton) {
  switch (sdlButton) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    default: return -1;
  }
}

void HandleEvent(SdlInput& in, const SDL_Event& event) {
  using platform::MouseEvent;
  switch (event.type) {
    case SDL_QUIT:
      in.quit = true;
      break;
    case SDL_WINDOWEVENT:
      OnWindowEvent(in, event.window);
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      if (in.focus) OnKey(in, event.key);
      break;
    case SDL_TEXTINPUT:
      if (in.focus && in.lastKeyDown > 0) {
        // A character beyond Latin-1 (e.g. the euro sign) gives the key no text.
        in.keyText[in.lastKeyDown] = Utf8ToLatin1(event.text.text).value_or(std::string());
      }
      break;
    case SDL_MOUSEMOTION: {
      MouseEvent motion{MouseEvent::Motion};
      motion.dx = event.motion.xrel;
      motion.dy = event.motion.yrel;
      AddMouseEvent(in, motion);
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      const int button = ButtonNumber(event.button.button);
      if (button < 0) break;
      MouseEvent press{event.type == SDL_MOUSEBUTTONDOWN ? MouseEvent::ButtonDown
                                                         : MouseEvent::ButtonUp};
      press.button = button;
      AddMouseEvent(in, press);
      break;
    }
    case SDL_MOUSEWHEEL: {
      MouseEvent wheel{MouseEvent::Wheel};
      wheel.wheel = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y
                                                                     : event.wheel.y;
      if (wheel.wheel != 0) AddMouseEvent(in, wheel);
      break;
    }
    default:
      break;
  }
}

}  // namespace

namespace sdl_backend {

void StartWindowInput() {
  SdlInput& in = State();
  ForgetHeldInput(in);
  in.windowOpen = true;
  in.focus = true;   // the display is active from the moment it opens
  SDL_StartTextInput();
}

void HoldFocusLossForAPump() { State().holdFocusLoss = true; }

void StopWindowInput() {
  SdlInput& in = State();
  SDL_StopTextInput();
  SDL_SetRelativeMouseMode(SDL_FALSE);
  ForgetHeldInput(in);
  in.waitedEventHeld = false;
  in.windowOpen = false;
  in.focus = false;
}

}  // namespace sdl_backend

namespace platform {

void PumpEvents() {
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return;
  SdlInput& in = State();
  for (int code = 0; code < 256; ++code) {
    if (in.releaseAtNextPump.test(code)) in.keys[code] = 0;
  }
  in.releaseAtNextPump.reset();
  in.pressedThisPump.reset();
  in.focusLostThisPump = false;
  if (in.focusBackAtNextPump) {
    in.focusBackAtNextPump = false;
    in.focus = true;
  }
  if (in.waitedEventHeld) {
    in.waitedEventHeld = false;
    HandleEvent(in, in.waitedEvent);
  }
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) HandleEvent(in, event);
}

bool HasFocus() {
  return State().focus;
}

void WaitForEventOrFrame() {
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
    SDL_Delay(kFrameMs);
    return;
  }
  // Departure: an inactive window's loops wait here instead of spinning a core.
  // Sleeps in the window system's own wait. The event that ends it is the oldest pending one:
  // it is kept for the next pump, which handles it before the rest.
  SdlInput& in = State();
  if (in.waitedEventHeld) return;   // an event is waiting already: no more sleep
  if (SDL_WaitEventTimeout(&in.waitedEvent, kFrameMs) == 1) in.waitedEventHeld = true;
}

bool QuitRequested() {
  return State().quit || platform_common::QuitSignalled();
}

void ForgetQuitRequest() {
  State().quit = false;
  platform_common::ForgetQuitSignal();
}

bool ReadKeyboardState(uint8_t keys[256]) {
  SdlInput& in = State();
  if (!in.focus) {
    std::fill(keys, keys + 256, uint8_t{0});
    return false;
  }
  std::copy(in.keys.begin(), in.keys.end(), keys);
  return true;
}

std::string KeyText(int scancode) {
  if (scancode < 0 || scancode > 255) return std::string();
  return State().keyText[scancode];
}

std::vector<MouseEvent> TakeMouseEvents() {
  return platform_common::TakeUntilQuickRelease(&State().mouseEvents);
}

void SetRelativeMouse(bool on) {
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return;
  SDL_SetRelativeMouseMode(on ? SDL_TRUE : SDL_FALSE);
}

}  // namespace platform

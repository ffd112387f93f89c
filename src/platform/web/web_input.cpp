// The page's own input for the game: what its touch controls and its name field hand in
// (phone.js) becomes the SDL events a mouse and a keyboard would have given, so the game reads
// touch through the same events as the desktop. The page learns which screen is shown, for
// the meaning of a touch there.
#include <SDL.h>
#include <emscripten.h>

#include "platform/platform.h"

// clang-format off
EM_JS(void, web_showing_screen, (const char* name), {
  if (Module['varnexScreenShown']) Module['varnexScreenShown'](UTF8ToString(name));
});
// clang-format on

namespace {

Uint32 GameWindowId() {
  SDL_Window* window = SDL_GetKeyboardFocus();
  if (window == nullptr) window = SDL_GetMouseFocus();
  return window != nullptr ? SDL_GetWindowID(window) : 0;
}

void PushKey(SDL_Scancode scancode, bool down) {
  SDL_Event event{};
  event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  event.key.windowID = GameWindowId();
  event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  event.key.keysym.scancode = scancode;
  event.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
  SDL_PushEvent(&event);
}

}  // namespace

namespace platform {

void ShowingScreen(const char* name) { web_showing_screen(name != nullptr ? name : ""); }

// Departure: a browser tab cannot end the program on its own; a focus loss (another tab, an
// app switch) keeps the game, saved quietly, in its pause.
bool KeepsPlayOnFocusLoss() { return true; }

}  // namespace platform

// Relative motion in the picture's pixels, as a mouse in relative mode gives it.
extern "C" EMSCRIPTEN_KEEPALIVE void varnex_touch_motion(int dx, int dy) {
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0 || (dx == 0 && dy == 0)) return;
  SDL_Event event{};
  event.type = SDL_MOUSEMOTION;
  event.motion.windowID = GameWindowId();
  event.motion.xrel = dx;
  event.motion.yrel = dy;
  SDL_PushEvent(&event);
}

// button 0 left, 1 right.
extern "C" EMSCRIPTEN_KEEPALIVE void varnex_touch_button(int button, int down) {
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0 || button < 0 || button > 1) return;
  SDL_Event event{};
  event.type = down != 0 ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  event.button.windowID = GameWindowId();
  event.button.button = button == 0 ? SDL_BUTTON_LEFT : SDL_BUTTON_RIGHT;
  event.button.state = down != 0 ? SDL_PRESSED : SDL_RELEASED;
  event.button.clicks = 1;
  SDL_PushEvent(&event);
}

// A key of the game's controls pressed (down 1) or let go (0), by the page's number for it.
extern "C" EMSCRIPTEN_KEEPALIVE void varnex_press_key(int key, int down) {
  static constexpr SDL_Scancode kKeys[] = {SDL_SCANCODE_ESCAPE, SDL_SCANCODE_SPACE, SDL_SCANCODE_P,
                                           SDL_SCANCODE_RETURN, SDL_SCANCODE_BACKSPACE};
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0 || key < 0 || key >= static_cast<int>(SDL_arraysize(kKeys))) return;
  PushKey(kKeys[key], down != 0);
}

// One character typed into the page's name field (a Unicode code point): a key press with
// that text, as a keyboard layout gives it; the game's name entry applies its own rules to it.
extern "C" EMSCRIPTEN_KEEPALIVE void varnex_type_character(int codePoint) {
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0 || codePoint <= 0 || codePoint > 0x10FFFF) return;
  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  text.text.windowID = GameWindowId();
  char* out = text.text.text;
  const auto c = static_cast<uint32_t>(codePoint);
  if (c < 0x80) {
    out[0] = static_cast<char>(c);
  } else if (c < 0x800) {
    out[0] = static_cast<char>(0xC0 | (c >> 6));
    out[1] = static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out[0] = static_cast<char>(0xE0 | (c >> 12));
    out[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out[0] = static_cast<char>(0xF0 | (c >> 18));
    out[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (c & 0x3F));
  }
  PushKey(SDL_SCANCODE_A, true);
  SDL_PushEvent(&text);
  PushKey(SDL_SCANCODE_A, false);
}

// The web backend's clock, message box and video. The game's loops block, so the page stays
// alive only because every present and every wait yields to the browser (the build's ASYNCIFY
// unwinds and rewinds the stack around those calls). Frames go straight onto the canvas's 2D
// context; SDL keeps the canvas's events, the keyboard, the mouse and the sound (sdl_events.cpp,
// sdl_keymap.cpp and sdl_audio.cpp of the desktop backend). The page around the canvas
// (shell.js) scales it, starts the sound, keeps the files and tells the game about focus.
#include <SDL.h>
#include <emscripten.h>

#include <cstdio>
#include <vector>

#include "platform/latin1.h"
#include "platform/platform.h"
#include "platform/sdl/sdl_window.h"

// clang-format off
// Shows RGBA bytes on the canvas. The ImageData is a view of the program's memory (made again
// when the memory grew, which replaces its buffer), so a frame goes to the canvas in one copy.
EM_JS(void, web_show_frame, (const uint8_t* rgba, int width, int height), {
  var canvas = Module['canvas'];
  if (!canvas) return;
  if (!Module.varnexImage || Module.varnexImage.width != width || Module.varnexImage.height != height ||
      Module.varnexImageAt != rgba || Module.varnexImageBuffer != HEAPU8.buffer) {
    Module.varnexContext = Module.varnexContext || canvas.getContext('2d', {alpha: false});
    Module.varnexImage = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4), width, height);
    Module.varnexImageAt = rgba;
    Module.varnexImageBuffer = HEAPU8.buffer;
  }
  Module.varnexContext.putImageData(Module.varnexImage, 0, 0);
  if (Module['onVarnexFrame']) Module['onVarnexFrame']();
});

// Yields to the browser until the next display refresh, at most 60 times a second: a refresh
// that comes before the 60 Hz schedule is skipped. A hidden page gets no refreshes, so a timer
// ends the wait there (its loops must still see the focus loss and save).
EM_JS(void, web_wait_frame, (), {
  Asyncify.handleSleep(function(wakeUp) {
    var period = 1000 / 60;
    var done = false;
    var timer = 0;
    function finish() {
      if (done) return;
      done = true;
      clearTimeout(timer);
      var now = performance.now();
      var next = Module.varnexNextFrame || now;
      Module.varnexNextFrame = (now - next > period) ? now + period : next + period;
      wakeUp();
    }
    function refresh() {
      if (done) return;
      if (performance.now() + 2 < (Module.varnexNextFrame || 0)) requestAnimationFrame(refresh);
      else finish();
    }
    timer = setTimeout(finish, document.hidden ? period : 100);
    requestAnimationFrame(refresh);
  });
});

// A modal message: shown by the page until the player dismisses it.
EM_JS(void, web_message_box, (const char* title, const char* text), {
  var show = Module['showVarnexMessage'];
  if (!show) return;
  var t = UTF8ToString(title);
  var x = UTF8ToString(text);
  Asyncify.handleSleep(function(wakeUp) { show(t, x, function() { wakeUp(); }); });
});

// The program shuts its video down only on its way out: the page shows that it ended.
EM_JS(void, web_program_ending, (), {
  if (Module['varnexEnded']) Module['varnexEnded']();
});

EM_JS(void, web_toggle_fullscreen, (), {
  if (Module['toggleVarnexFullscreen']) Module['toggleVarnexFullscreen']();
});

// SDL takes the mouse (relative mode, then pointer lock) only for a window the pointer is in;
// it learns that from the canvas's mouseenter, which a page loaded under a still pointer never
// sends. The window counts as entered from the start.
EM_JS(void, web_window_opened, (), {
  var canvas = Module['canvas'];
  if (canvas) canvas.dispatchEvent(new MouseEvent('mouseenter'));
});
// clang-format on

namespace {

struct WebVideo {
  bool videoUp = false;
  SDL_Window* window = nullptr;
  int width = 0;
  int height = 0;
  std::vector<uint32_t> rgba;   // the frame in the canvas's byte order
};

WebVideo& State() {
  static WebVideo state;
  return state;
}

}  // namespace

namespace sdl_backend {

// Alt+Enter: the page's full screen (the browser lets a key press ask for it).
void ToggleFullscreen() { web_toggle_fullscreen(); }

}  // namespace sdl_backend

namespace platform {

uint32_t TickCount() { return SDL_GetTicks(); }

// SDL_Delay sleeps through emscripten_sleep here, which yields to the browser.
void Sleep(uint32_t milliseconds) { SDL_Delay(milliseconds); }

// Departure: the page has no display connection to lose; closing the tab is the page's end.
void SetDisplayLostHandler(void (*)(), int) {}

void ShowMessageBox(const std::string& title, const std::string& text) {
  const std::string utf8Title = Latin1ToUtf8(title);
  const std::string utf8Text = Latin1ToUtf8(text);
  std::fprintf(stderr, "%s: %s\n", utf8Title.c_str(), utf8Text.c_str());
  std::fflush(stderr);
  if (State().window != nullptr) SDL_SetRelativeMouseMode(SDL_FALSE);
  web_message_box(utf8Title.c_str(), utf8Text.c_str());
}

bool InitVideo() {
  WebVideo& v = State();
  if (v.videoUp) return true;
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetMainReady();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  v.videoUp = true;
  return true;
}

void ShutdownVideo() {
  WebVideo& v = State();
  if (!v.videoUp) return;
  CloseWindow();
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  v.videoUp = false;
  web_program_ending();
}

bool OpenWindow(int width, int height, const std::string& title) {
  WebVideo& v = State();
  if (!v.videoUp || width <= 0 || height <= 0) return false;
  CloseWindow();
  // Departure: the page starts in the browser's window, not full screen (browsers grant full
  // screen only in answer to a gesture). The canvas keeps the frame's size; the page scales it
  // to the window with its shape kept.
  v.window = SDL_CreateWindow(Latin1ToUtf8(title).c_str(), 0, 0, width, height, SDL_WINDOW_SHOWN);
  if (v.window == nullptr) return false;
  v.width = width;
  v.height = height;
  v.rgba.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0xFF000000u);
  web_window_opened();
  SDL_ShowCursor(SDL_DISABLE);
  sdl_backend::StartWindowInput();
  sdl_backend::HoldFocusLossForAPump();
  return true;
}

void CloseWindow() {
  WebVideo& v = State();
  if (v.window == nullptr) return;
  sdl_backend::StopWindowInput();
  SDL_ShowCursor(SDL_ENABLE);
  SDL_DestroyWindow(v.window);
  v.window = nullptr;
}

// The canvas takes RGBA bytes, so every frame is converted anyway: the engine keeps its own.
uint32_t* FramePixels(int* pitch) {
  if (pitch != nullptr) *pitch = 0;
  return nullptr;
}

void PresentPixels(const uint32_t* pixels, int width, int height, int pitch) {
  WebVideo& v = State();
  if (v.window == nullptr || pixels == nullptr || width != v.width || height != v.height) return;
  // x8r8g8b8 words to the canvas's R, G, B, A bytes; with wasm SIMD four pixels a step.
  for (int y = 0; y < height; ++y) {
    const uint32_t* row = pixels + static_cast<size_t>(y) * static_cast<size_t>(pitch);
    uint32_t* out = v.rgba.data() + static_cast<size_t>(y) * static_cast<size_t>(width);
    for (int x = 0; x < width; ++x) {
      const uint32_t p = row[x];
      out[x] = 0xFF000000u | ((p & 0xFFu) << 16) | (p & 0xFF00u) | ((p >> 16) & 0xFFu);
    }
  }
  web_show_frame(reinterpret_cast<const uint8_t*>(v.rgba.data()), width, height);
  web_wait_frame();
}

}  // namespace platform

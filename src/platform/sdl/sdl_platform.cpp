// The sdl backend's clock, message box and video: a desktop full-screen window showing the
// back buffer through a streaming texture, letterboxed to the frame's aspect.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <cstdio>
#include <cstdlib>

#if defined(VARNEX_HAVE_X11)
#include <X11/Xlib.h>
#endif

#include "platform/latin1.h"
#include "platform/platform.h"
#include "platform/sdl/frame_pacer.h"
#include "platform/sdl/sdl_window.h"

namespace {

// The SDL objects are released by CloseWindow, not by destructors: a static destructor would
// run at process exit, after SDL may already have shut its video down.
struct SdlVideo {
  bool videoUp = false;
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  // The software renderer's streaming texture is plain memory that keeps its contents: frames
  // are drawn into it while it is locked, which saves copying each one in (SDL_UpdateTexture).
  bool framesInTexture = false;
  void* lockedPixels = nullptr;
  int lockedPitch = 0;   // pixels per row of the locked texture
  int width = 0;    // the frame's size (the logical size of the renderer)
  int height = 0;
  sdl_backend::FramePacer pacer;
  // After leaving full screen the window manager adds its frame a little later; until then
  // the presents check whether the window still fits with the frame it has now.
  int refitPresents = 0;
  int fittedBorders[4] = {0, 0, 0, 0};   // top, left, bottom, right used by the last fit
};

// Presents (about one second) during which a window that just left full screen is fitted
// again when the window manager's frame around it changes.
constexpr int kRefitPresents = 60;

bool EqualsIgnoringCase(const char* a, const char* b) {
  return a != nullptr && b != nullptr && SDL_strcasecmp(a, b) == 0;
}

// SDL falls back to an invisible driver when there is no display; that is no display for
// the game. A run that names such a driver itself (tests) gets it.
bool IsRealDisplayDriver(const char* driver) {
  if (!EqualsIgnoringCase(driver, "offscreen") && !EqualsIgnoringCase(driver, "dummy")) {
    return driver != nullptr;
  }
  return EqualsIgnoringCase(SDL_getenv("SDL_VIDEODRIVER"), driver);
}

void DestroyWindowObjects(SdlVideo& v) {
  if (v.lockedPixels != nullptr) SDL_UnlockTexture(v.texture);
  v.lockedPixels = nullptr;
  v.framesInTexture = false;
  if (v.texture != nullptr) SDL_DestroyTexture(v.texture);
  if (v.renderer != nullptr) SDL_DestroyRenderer(v.renderer);
  if (v.window != nullptr) SDL_DestroyWindow(v.window);
  v.texture = nullptr;
  v.renderer = nullptr;
  v.window = nullptr;
}

SDL_Renderer* CreateRenderer(SDL_Window* window) {
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC);
  if (renderer == nullptr) renderer = SDL_CreateRenderer(window, -1, 0);
  if (renderer == nullptr) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  return renderer;
}

// The performance counter, waited on by sleeping until about 1 ms before the count (the
// system sleep is coarse) and then watching the counter for the rest.
class SdlPacerClock : public sdl_backend::PacerClock {
 public:
  uint64_t Frequency() override { return SDL_GetPerformanceFrequency(); }
  uint64_t Now() override { return SDL_GetPerformanceCounter(); }
  void WaitUntil(uint64_t until) override {
    const uint64_t frequency = SDL_GetPerformanceFrequency();
    for (;;) {
      const uint64_t now = SDL_GetPerformanceCounter();
      if (now >= until) return;
      const uint64_t remainingMs = (until - now) * 1000 / frequency;
      if (remainingMs > 1) {
        SDL_Delay(static_cast<uint32_t>(remainingMs - 1));
      } else {
        // The last millisecond asleep too: watching the counter cost about 0.5 ms of CPU per
        // frame, and the schedule absorbs a wake-up a little late.
        std::this_thread::sleep_for(std::chrono::microseconds((until - now) * 1000000 / frequency));
        return;
      }
    }
  }
};

struct DisplayLost {
  void (*handler)() = nullptr;
  int exitCode = 1;
};

struct SdlPlatformState {
  SdlVideo video;
  DisplayLost displayLost;
};

SdlPlatformState& State() {
  static SdlPlatformState state;
  return state;
}

#if defined(VARNEX_HAVE_X11)
// Xlib calls this when the connection to the X server breaks and ends the process if it
// returns. The game's handler runs here, inside whatever call found the break; from then on
// nothing may touch the display (SDL included), so the process ends right after it.
int OnXConnectionLost(Display*) {
  std::fputs("varnex: the connection to the display was lost\n", stderr);
  sdl_backend::EndWithoutDisplay();
}
#endif

}  // namespace

namespace sdl_backend {

void EndWithoutDisplay() {
  if (State().displayLost.handler != nullptr) State().displayLost.handler();
  std::fflush(nullptr);
  std::_Exit(State().displayLost.exitCode);
}

WindowRect FitWindow(int frameWidth, int frameHeight, WindowRect usable, int borderLeft,
                     int borderTop, int borderRight, int borderBottom) {
  const int roomWidth = std::max(1, usable.w - borderLeft - borderRight);
  const int roomHeight = std::max(1, usable.h - borderTop - borderBottom);
  WindowRect rect{0, 0, frameWidth, frameHeight};
  if (frameWidth > roomWidth || frameHeight > roomHeight) {
    // Shrunk with the frame's aspect: the letterbox then has no bars at all.
    const double scale = std::min(static_cast<double>(roomWidth) / frameWidth,
                                  static_cast<double>(roomHeight) / frameHeight);
    rect.w = std::max(1, static_cast<int>(frameWidth * scale));
    rect.h = std::max(1, static_cast<int>(frameHeight * scale));
  }
  rect.x = usable.x + borderLeft + (roomWidth - rect.w) / 2;
  rect.y = usable.y + borderTop + (roomHeight - rect.h) / 2;
  return rect;
}

// The window takes the frame's size, or less where the screen's usable area (without panels and
// the window manager's frame) is smaller; the renderer letterboxes the frame into whatever size
// it gets.
static void FitWindowed(SdlVideo& v) {
  const int display = std::max(0, SDL_GetWindowDisplayIndex(v.window));
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(display, &usable) != 0 && SDL_GetDisplayBounds(display, &usable) != 0) return;
  int* b = v.fittedBorders;   // top, left, bottom, right
  if (SDL_GetWindowBordersSize(v.window, &b[0], &b[1], &b[2], &b[3]) != 0) b[0] = b[1] = b[2] = b[3] = 0;
  const WindowRect rect = FitWindow(v.width, v.height, {usable.x, usable.y, usable.w, usable.h},
                                    b[1], b[0], b[3], b[2]);
  SDL_SetWindowSize(v.window, rect.w, rect.h);
  SDL_SetWindowPosition(v.window, rect.x, rect.y);
}

static void RefitWhenTheFrameChanged(SdlVideo& v) {
  if (v.refitPresents <= 0) return;
  --v.refitPresents;
  int now[4] = {0, 0, 0, 0};
  if (SDL_GetWindowBordersSize(v.window, &now[0], &now[1], &now[2], &now[3]) != 0) return;
  if (std::equal(now, now + 4, v.fittedBorders)) return;
  FitWindowed(v);
}

void ToggleFullscreen() {
  SdlVideo& v = State().video;
  if (v.window == nullptr) return;
  const int display = std::max(0, SDL_GetWindowDisplayIndex(v.window));
  SDL_Rect bounds{};
  if (SDL_GetDisplayBounds(display, &bounds) != 0) return;
  if ((SDL_GetWindowFlags(v.window) & SDL_WINDOW_FULLSCREEN_DESKTOP) ==
      SDL_WINDOW_FULLSCREEN_DESKTOP) {
    SDL_SetWindowFullscreen(v.window, 0);
    SDL_SetWindowResizable(v.window, SDL_TRUE);
    FitWindowed(v);
    v.refitPresents = kRefitPresents;
  } else {
    // Departure: every toggle shows the whole picture, on any screen, with or without a window
    // manager. Without a window manager nobody acts on the full-screen request and the window would
    // keep its size while the renderer letterboxes for the whole screen: cover it first.
    v.refitPresents = 0;
    SDL_SetWindowResizable(v.window, SDL_FALSE);
    SDL_SetWindowPosition(v.window, bounds.x, bounds.y);
    SDL_SetWindowSize(v.window, bounds.w, bounds.h);
    SDL_SetWindowFullscreen(v.window, SDL_WINDOW_FULLSCREEN_DESKTOP);
  }
}

}  // namespace sdl_backend

namespace platform {

uint32_t TickCount() {
  return SDL_GetTicks();
}

void Sleep(uint32_t milliseconds) {
  SDL_Delay(milliseconds);
}

// The desktop's input is the same on every screen.
void ShowingScreen(const char*) {}

// A desktop game ends on a focus loss, saved quietly.
bool KeepsPlayOnFocusLoss() { return false; }

void SetDisplayLostHandler(void (*handler)(), int exitCode) {
  State().displayLost.handler = handler;
  State().displayLost.exitCode = exitCode;
#if defined(VARNEX_HAVE_X11)
  XSetIOErrorHandler(handler != nullptr ? OnXConnectionLost : nullptr);
#endif
}

void ShowMessageBox(const std::string& title, const std::string& text) {
  const std::string utf8Title = Latin1ToUtf8(title);
  const std::string utf8Text = Latin1ToUtf8(text);
  SdlVideo& v = State().video;
  if (v.window != nullptr) {
    // The player must be able to reach the box's button.
    SDL_SetRelativeMouseMode(SDL_FALSE);
    SDL_ShowCursor(SDL_ENABLE);
  }
  if (!sdl_backend::ShowErrorBox(v.window, utf8Title, utf8Text)) {
    std::fprintf(stderr, "%s: %s\n", utf8Title.c_str(), utf8Text.c_str());
    std::fflush(stderr);
  }
  if (v.window != nullptr) SDL_ShowCursor(SDL_DISABLE);
}

bool InitVideo() {
  SdlVideo& v = State().video;
  if (v.videoUp) return true;
  // A focus change must not minimise the full-screen window (the game keeps running and
  // reacts to the focus itself); relative motion stays in raw device counts.
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_RELATIVE_SCALING, "0");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  // Quit signals are the program's own (CatchQuitSignals).
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetMainReady();   // main() is our own; SDL_main is not used
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  if (!IsRealDisplayDriver(SDL_GetCurrentVideoDriver()) || SDL_GetNumVideoDisplays() < 1) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  v.videoUp = true;
  return true;
}

void ShutdownVideo() {
  SdlVideo& v = State().video;
  if (!v.videoUp) return;
  CloseWindow();
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  v.videoUp = false;
}

bool OpenWindow(int width, int height, const std::string& title) {
  SdlVideo& v = State().video;
  if (!v.videoUp || width <= 0 || height <= 0) return false;
  CloseWindow();

  // Without a window manager a full-screen window keeps the size it was created with, so
  // it is created at the desktop size and the frame is letterboxed into it.
  SDL_DisplayMode desktop{};
  int windowWidth = width;
  int windowHeight = height;
  if (SDL_GetDesktopDisplayMode(0, &desktop) == 0 && desktop.w > 0 && desktop.h > 0) {
    windowWidth = desktop.w;
    windowHeight = desktop.h;
  }
  v.window = SDL_CreateWindow(Latin1ToUtf8(title).c_str(), SDL_WINDOWPOS_UNDEFINED,
                              SDL_WINDOWPOS_UNDEFINED, windowWidth, windowHeight,
                              SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_SHOWN);
  if (v.window != nullptr) v.renderer = CreateRenderer(v.window);
  if (v.renderer != nullptr && SDL_RenderSetLogicalSize(v.renderer, width, height) == 0) {
    v.texture = SDL_CreateTexture(v.renderer, SDL_PIXELFORMAT_RGB888,
                                  SDL_TEXTUREACCESS_STREAMING, width, height);
  }
  if (v.texture == nullptr) {
    DestroyWindowObjects(v);
    return false;
  }
  v.width = width;
  v.height = height;
  SDL_RendererInfo info{};
  v.framesInTexture = SDL_GetRendererInfo(v.renderer, &info) == 0 && info.name != nullptr &&
                      SDL_strcmp(info.name, "software") == 0;
  v.pacer = sdl_backend::FramePacer();
  SDL_SetRenderDrawColor(v.renderer, 0, 0, 0, 255);
  SDL_RaiseWindow(v.window);
  SDL_ShowCursor(SDL_DISABLE);
  sdl_backend::StartWindowInput();
  sdl_backend::WatchSessionEnd(v.window);
  return true;
}

void CloseWindow() {
  SdlVideo& v = State().video;
  if (v.window == nullptr) return;
  sdl_backend::StopWindowInput();
  SDL_ShowCursor(SDL_ENABLE);
  DestroyWindowObjects(v);
}

uint32_t* FramePixels(int* pitch) {
  SdlVideo& v = State().video;
  if (pitch != nullptr) *pitch = 0;
  if (v.texture == nullptr || !v.framesInTexture) return nullptr;
  if (v.lockedPixels == nullptr) {
    int pitchBytes = 0;
    if (SDL_LockTexture(v.texture, nullptr, &v.lockedPixels, &pitchBytes) != 0) {
      v.lockedPixels = nullptr;
      v.framesInTexture = false;
      return nullptr;
    }
    v.lockedPitch = pitchBytes / static_cast<int>(sizeof(uint32_t));
  }
  if (pitch != nullptr) *pitch = v.lockedPitch;
  return static_cast<uint32_t*>(v.lockedPixels);
}

void PresentPixels(const uint32_t* pixels, int width, int height, int pitch) {
  SdlVideo& v = State().video;
  if (v.texture == nullptr || pixels == nullptr || width != v.width || height != v.height) {
    return;
  }
  sdl_backend::RefitWhenTheFrameChanged(v);
  const bool inTexture = v.lockedPixels != nullptr && pixels == v.lockedPixels;
  if (v.lockedPixels != nullptr) SDL_UnlockTexture(v.texture);
  v.lockedPixels = nullptr;
  if (!inTexture) {
    SDL_UpdateTexture(v.texture, nullptr, pixels, pitch * static_cast<int>(sizeof(uint32_t)));
  }
  // The letterbox bars, where the frame leaves any. An output of the frame's size or a whole
  // multiple of it has none, and clearing it would only cost time (the software renderer fills
  // every pixel).
  int outputWidth = 0, outputHeight = 0;
  const bool noBars = SDL_GetRendererOutputSize(v.renderer, &outputWidth, &outputHeight) == 0 &&
                      outputWidth % v.width == 0 && outputHeight % v.height == 0 &&
                      outputWidth / v.width == outputHeight / v.height;
  if (!noBars) SDL_RenderClear(v.renderer);
  SDL_RenderCopy(v.renderer, v.texture, nullptr, nullptr);
  SdlPacerClock clock;
  v.pacer.BeforePresent(clock);
  SDL_RenderPresent(v.renderer);
  if (v.pacer.AfterPresent(clock)) SDL_RenderSetVSync(v.renderer, 0);
}

}  // namespace platform

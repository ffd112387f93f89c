// The display: one back buffer in memory, shown whole by the platform at each PresentFrame.
// The platform keeps no device objects, so there is no lost device to bring back and sprites
// survive any loss of the display untouched.
#include "engine/gfx/display.h"

#include <algorithm>
#include <vector>

#include "engine/gfx/pixel_math.h"
#include "engine/gfx/sprite.h"
#include "base/replay.h"
#include "platform/platform.h"

namespace {

constexpr int kPixelFormatX8R8G8B8 = 7;
// 500 ms: an unseen screen loop runs about twice a second. Measured under Xvfb, 250 ms still
// cost 2 to 2.5 % of a core in the menus; any event or a quit signal ends the wait early.
constexpr int kInactiveWaitFrames = 30;

struct ScreenState {
  bool engineReady = false;
  bool screenOpen = false;
  bool active = false;
  int displayWidth = 0;
  int displayHeight = 0;
  int targetWidth = 0;
  int targetHeight = 0;
  int currentTarget = -1;   // -1: the back buffer (the game never renders into a sprite)
  int depth = 0;
  int pixelFormat = 0;
  bool sceneOpen = false;
  bool windowSet = false;
  std::vector<uint32_t> backBuffer;
  // The back buffer in use: the platform's frame memory where it offers one of the display's
  // width (presented without a copy), else backBuffer.
  uint32_t* frame = nullptr;
};

ScreenState& Screen() {
  static ScreenState screen;
  return screen;
}

// Takes the platform's frame memory when it has one with rows the display's width apart (every
// drawing module assumes that). A new window's memory starts black, like backBuffer; should the
// frame memory go away, drawing goes on in backBuffer (still black: unused till then).
void UsePlatformFrame(ScreenState& s, bool fresh) {
  int pitch = 0;
  uint32_t* pixels = platform::FramePixels(&pitch);
  const size_t count = static_cast<size_t>(s.displayWidth) * s.displayHeight;
  if (pixels != nullptr && pitch == s.displayWidth) {
    if (fresh) std::fill(pixels, pixels + count, 0u);
    s.frame = pixels;
    return;
  }
  s.frame = s.backBuffer.data();
}

// The release step, shared by CloseScreen and a failed OpenScreen.
void ReleaseDisplay(ScreenState& s) {
  FreeAllSprites();
  s.frame = nullptr;
  s.backBuffer.clear();
  s.backBuffer.shrink_to_fit();
  s.sceneOpen = false;
  if (s.windowSet) {
    platform::CloseWindow();   // shows the pointer again
    s.windowSet = false;
  }
}

}  // namespace

int InitSprite() {
  ScreenState& s = Screen();
  // Checked before the sprite table is made: a second call must not replace the table
  // and lose the sprites in it.
  if (s.engineReady) return 0;
  InitSpriteTable();
  if (!platform::InitVideo()) return 0;
  s.engineReady = true;
  return 1;
}

int OpenScreen(int width, int height, int depth, const std::string& title) {
  ScreenState& s = Screen();
  // The sizes arrive as signed 16-bit values.
  const int w = static_cast<int16_t>(width);
  const int h = static_cast<int16_t>(height);
  const int d = static_cast<int16_t>(depth);

  s.depth = d;
  s.displayWidth = w;
  s.displayHeight = h;
  s.targetWidth = w;
  s.targetHeight = h;
  s.currentTarget = -1;

  // Only 32-bit x8r8g8b8 is offered: every drawing module paints that format.
  if (!s.engineReady || w <= 0 || h <= 0 || d != 32 || !platform::OpenWindow(w, h, title)) {
    ReleaseDisplay(s);
    // Nothing is left to draw into, so the display counts as closed (a failed reopen must
    // not leave a stale open flag behind).
    s.screenOpen = false;
    s.active = false;
    return 0;
  }
  s.windowSet = true;
  s.pixelFormat = kPixelFormatX8R8G8B8;
  s.backBuffer.assign(static_cast<size_t>(w) * h, 0u);
  UsePlatformFrame(s, true);
  s.sceneOpen = false;
  s.screenOpen = true;
  s.active = true;
  return 1;
}

void ClearFrame(int colour) {
  ScreenState& s = Screen();
  if (!s.screenOpen) return;
  // Red-in-low-byte to the buffer's red-in-high-byte order; no alpha.
  const uint32_t pixel = SwapRedBlue(static_cast<uint32_t>(colour));
  std::fill(s.frame, s.frame + static_cast<size_t>(s.displayWidth) * s.displayHeight, pixel);
}

int PresentFrame() {
  ScreenState& s = Screen();
  s.currentTarget = -1;
  s.targetWidth = s.displayWidth;
  s.targetHeight = s.displayHeight;

  // Focus changes arrive here: the window's focus is the display's active flag.
  replay::PumpEvents();
  if (!s.screenOpen) return 1;
  s.active = replay::HasFocus();
  if (!s.active) {
    // Departure: nothing is shown while inactive, and the loop that presents waits here, up to
    // a few frames or until an event comes, so that drawing unseen frames costs next to nothing.
    for (int i = 0; i < kInactiveWaitFrames && !replay::QuitRequested(); ++i) {
      platform::WaitForEventOrFrame();
      replay::FrameElapsed();
    }
    return 1;
  }

  EndSceneIfOpen();
  // The platform paces the present to the refresh and to at most 60 frames per second.
  platform::PresentPixels(s.frame, s.displayWidth, s.displayHeight, s.displayWidth);
  replay::FrameElapsed();
  if (s.frame != s.backBuffer.data()) UsePlatformFrame(s, false);
  s.active = true;
  return 1;
}

int IsScreenActive() {
  return Screen().active ? 1 : 0;
}

int IsQuitRequested() {
  return replay::QuitRequested() ? 1 : 0;
}

void ForgetQuitRequest() {
  replay::ForgetQuitRequest();
}

void WaitForEventOrFrame() {
  platform::WaitForEventOrFrame();
  replay::FrameElapsed();
}

void CloseScreen() {
  ScreenState& s = Screen();
  if (!s.screenOpen) return;
  ReleaseDisplay(s);
  s.displayWidth = 0;
  s.displayHeight = 0;
  s.screenOpen = false;
  s.active = false;
}

void ShutdownSpriteEngine() {
  ScreenState& s = Screen();
  if (!s.engineReady) return;
  CloseScreen();
  platform::ShutdownVideo();
  s.active = false;
  s.engineReady = false;
}

uint32_t* BackBufferPixels() {
  ScreenState& s = Screen();
  return s.screenOpen ? s.frame : nullptr;
}

int DisplayWidth() {
  return Screen().displayWidth;
}

int DisplayHeight() {
  return Screen().displayHeight;
}

bool EngineReady() {
  return Screen().engineReady;
}

bool ScreenOpen() {
  return Screen().screenOpen;
}

void BeginSceneIfNeeded() {
  Screen().sceneOpen = true;
}

void EndSceneIfOpen() {
  Screen().sceneOpen = false;
}

bool SceneOpen() {
  return Screen().sceneOpen;
}

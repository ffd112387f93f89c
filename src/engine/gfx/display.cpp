// The display: one back buffer in memory, shown whole by the platform at each PresentFrame.
// The platform keeps no device objects, so there is no lost device to bring back and sprites
// survive any loss of the display untouched.
#include "engine/gfx/display.h"

#include <algorithm>

#include "engine/gfx/back_buffer.h"
#include "engine/gfx/pixel_math.h"
#include "engine/gfx/sprite.h"
#include "base/replay/replay.h"
#include "platform/platform.h"

namespace {

// 500 ms: an unseen screen loop runs about twice a second. Measured under Xvfb, 250 ms still
// cost 2 to 2.5 % of a core in the menus; any event or a quit signal ends the wait early.
constexpr int kInactiveWaitFrames = 30;

// The back buffer itself (pixels, size, open flag) is back_buffer.h's; this is its owner.
struct ScreenState {
  bool engineReady = false;
  bool active = false;
  bool windowSet = false;
};

ScreenState& State() {
  static ScreenState state;
  return state;
}

// Paints into the platform's frame memory when it has one with rows the display's width apart
// (every drawing module assumes that). A new window's memory starts black, like the buffer's
// own; should the frame memory go away, drawing goes on in the buffer's own memory (still
// black: unused till then).
void UsePlatformFrame(bool fresh) {
  int pitch = 0;
  uint32_t* pixels = platform::FramePixels(&pitch);
  const size_t count = static_cast<size_t>(DisplayWidth()) * DisplayHeight();
  if (pixels != nullptr && pitch == DisplayWidth()) {
    if (fresh) std::fill(pixels, pixels + count, 0u);
    PaintInto(pixels);
    return;
  }
  PaintInto(nullptr);
}

// The release step, shared by CloseScreen and a failed OpenScreen.
void ReleaseDisplay(ScreenState& s) {
  FreeAllSprites();
  CloseBackBuffer();
  if (s.windowSet) {
    platform::CloseWindow();   // shows the pointer again
    s.windowSet = false;
  }
}

}  // namespace

int InitSprite() {
  ScreenState& s = State();
  // Checked before the sprite table is made: a second call must not replace the table
  // and lose the sprites in it.
  if (s.engineReady) return 0;
  InitSpriteTable();
  if (!platform::InitVideo()) return 0;
  s.engineReady = true;
  return 1;
}

int OpenScreen(int width, int height, int depth, const std::string& title) {
  ScreenState& s = State();
  // The sizes arrive as signed 16-bit values.
  const int w = static_cast<int16_t>(width);
  const int h = static_cast<int16_t>(height);
  const int d = static_cast<int16_t>(depth);

  SetBackBufferSize(w, h);

  // Only 32-bit x8r8g8b8 is offered: every drawing module paints that format.
  if (!s.engineReady || w <= 0 || h <= 0 || d != 32 || !platform::OpenWindow(w, h, title)) {
    // Nothing is left to draw into, so the display counts as closed (a failed reopen must
    // not leave a stale open flag behind).
    ReleaseDisplay(s);
    s.active = false;
    return 0;
  }
  s.windowSet = true;
  OpenBackBuffer();
  UsePlatformFrame(true);
  s.active = true;
  return 1;
}

void ClearFrame(int colour) {
  uint32_t* pixels = PaintablePixels();
  if (pixels == nullptr) return;
  // Red-in-low-byte to the buffer's red-in-high-byte order; no alpha.
  const uint32_t pixel = SwapRedBlue(static_cast<uint32_t>(colour));
  std::fill(pixels, pixels + static_cast<size_t>(DisplayWidth()) * DisplayHeight(), pixel);
}

int PresentFrame() {
  ScreenState& s = State();
  // Focus changes arrive here: the window's focus is the display's active flag.
  replay::PumpEvents();
  if (!ScreenOpen()) return 1;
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

  // The platform paces the present to the refresh and to at most 60 frames per second.
  platform::PresentPixels(BackBufferPixels(), DisplayWidth(), DisplayHeight(), DisplayWidth());
  replay::FrameElapsed();
  if (!PaintsIntoOwnMemory()) UsePlatformFrame(false);
  s.active = true;
  return 1;
}

int IsScreenActive() {
  return State().active ? 1 : 0;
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
  ScreenState& s = State();
  if (!ScreenOpen()) return;
  ReleaseDisplay(s);
  SetBackBufferSize(0, 0);
  s.active = false;
}

void ShutdownSpriteEngine() {
  ScreenState& s = State();
  if (!s.engineReady) return;
  CloseScreen();
  platform::ShutdownVideo();
  s.active = false;
  s.engineReady = false;
}

bool EngineReady() {
  return State().engineReady;
}


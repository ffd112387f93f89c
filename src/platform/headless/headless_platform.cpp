// The headless backend: a virtual clock, scripted input and kept frames. Nothing here
// touches a display, so the whole game runs on a bare machine (tests, varnex-sim).
#include <array>
#include <bitset>
#include <cstdio>
#include <cstdlib>

#include "platform/latin1.h"
#include "platform/headless.h"
#include "platform/headless/headless_audio.h"
#include "platform/headless/headless_keymap.h"
#include "platform/headless/headless_pad.h"
#include "platform/platform.h"
#include "platform/backend_common.h"

namespace {

constexpr int kLeftShift = 42;
constexpr int kRightShift = 54;

struct HeadlessState {
  // Clock: the tick count is base + whole milliseconds of the frames presented since the
  // base was set, so that three frames advance it by exactly 50 ms (17, 17, 16).
  uint32_t clockBase = 0;
  uint64_t framesSinceBase = 0;

  bool displayAvailable = true;
  bool windowAvailable = true;
  bool videoUp = false;
  bool windowOpen = false;
  std::string title;
  bool relativeMouse = false;
  std::string screen;
  bool keepsPlayOnFocusLoss = false;

  bool focus = false;
  bool quit = false;
  std::array<uint8_t, 256> keys{};
  // A key pressed and let go before a read saw it stays held for that one read, as a quick
  // tap does in the sdl backend.
  std::bitset<256> pressedUnread;
  std::bitset<256> releaseAfterRead;
  std::array<std::string, 256> keyText;
  std::vector<platform::MouseEvent> mouseEvents;

  uint64_t framesPresented = 0;
  uint64_t framesWaited = 0;   // frames that loops showing nothing waited for
  std::vector<uint32_t> lastFrame;
  bool keepsFrames = true;
  int lastWidth = 0;
  int lastHeight = 0;

  std::function<void(uint64_t)> pumpHook;
  bool pumpHookRunning = false;   // its injections read input, which must not run it again
  std::function<void(uint64_t)> presentHook;
  std::function<void(uint64_t)> frameHook;

  void (*displayLostHandler)() = nullptr;
  int displayLostExitCode = 1;
  bool displayLostAtPresent = false;
};

HeadlessState& State() {
  static HeadlessState state;
  return state;
}

// Runs the pump hook (where scripts inject a frame's input). Also called when input is
// read, so that a frame's input is in place whether or not the reader pumped first; the
// hook is never re-entered from its own injections.
void RunPumpHook() {
  HeadlessState& s = State();
  if (!s.pumpHook || s.pumpHookRunning) return;
  s.pumpHookRunning = true;
  auto hook = s.pumpHook;   // a copy: the hook may replace itself
  hook(s.framesPresented + s.framesWaited);
  s.pumpHookRunning = false;
}

uint32_t FrameMilliseconds(uint64_t frames) {
  return static_cast<uint32_t>((frames * 1000 + 59) / 60);
}

void RunFrameHook(HeadlessState& s) {
  if (!s.frameHook) return;
  auto hook = s.frameHook;   // a copy: the hook may replace itself
  hook(s.framesPresented + s.framesWaited);
}

void ForgetHeldInput(HeadlessState& s) {
  s.keys.fill(0);
  s.pressedUnread.reset();
  s.releaseAfterRead.reset();
  s.mouseEvents.clear();
}

}  // namespace

namespace platform {

uint32_t TickCount() {
  HeadlessState& s = State();
  return s.clockBase + FrameMilliseconds(s.framesSinceBase);
}

void Sleep(uint32_t milliseconds) {
  State().clockBase += milliseconds;
}

// Departure: the inactive wait, on the virtual clock: one frame passes, nothing sleeps.
void WaitForEventOrFrame() {
  HeadlessState& s = State();
  ++s.framesSinceBase;
  ++s.framesWaited;
  RunFrameHook(s);
}

void ShowMessageBox(const std::string& title, const std::string& text) {
  std::fprintf(stderr, "%s: %s\n", Latin1ToUtf8(title).c_str(), Latin1ToUtf8(text).c_str());
  std::fflush(stderr);
}

bool InitVideo() {
  HeadlessState& s = State();
  s.videoUp = s.displayAvailable;
  return s.videoUp;
}

void ShutdownVideo() {
  CloseWindow();
  State().videoUp = false;
}

bool OpenWindow(int width, int height, const std::string& title) {
  HeadlessState& s = State();
  if (!s.videoUp || !s.windowAvailable || width <= 0 || height <= 0) return false;
  s.windowOpen = true;
  s.title = title;
  s.focus = true;   // a freshly opened full-screen window has the focus
  return true;
}

void CloseWindow() {
  HeadlessState& s = State();
  s.windowOpen = false;
  s.focus = false;
  ForgetHeldInput(s);
}

// The frames of tests and tools are kept by the engine; every present copies one.
uint32_t* FramePixels(int* pitch) {
  if (pitch != nullptr) *pitch = 0;
  return nullptr;
}

void PresentPixels(const uint32_t* pixels, int width, int height, int pitch) {
  HeadlessState& s = State();
  if (pixels == nullptr || width <= 0 || height <= 0 || pitch < width) return;
  if (s.keepsFrames) {
    s.lastFrame.resize(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
      const uint32_t* row = pixels + static_cast<size_t>(y) * pitch;
      std::copy(row, row + width, s.lastFrame.begin() + static_cast<size_t>(y) * width);
    }
  }
  s.lastWidth = width;
  s.lastHeight = height;
  // As a display connection that breaks while the frame goes to it: inside the present.
  if (s.displayLostAtPresent) headless::LoseDisplay();
  ++s.framesPresented;
  ++s.framesSinceBase;
  if (s.presentHook) {
    // A copy: the hook may replace itself.
    auto hook = s.presentHook;
    hook(s.framesPresented);
  }
  RunFrameHook(s);
}

void PumpEvents() {
  RunPumpHook();
}

bool HasFocus() {
  return State().focus;
}

bool QuitRequested() {
  return State().quit || platform_common::QuitSignalled();
}

void ForgetQuitRequest() {
  State().quit = false;
  platform_common::ForgetQuitSignal();
}

void SetDisplayLostHandler(void (*handler)(), int exitCode) {
  State().displayLostHandler = handler;
  State().displayLostExitCode = exitCode;
}

void ShowingScreen(const char* name) { State().screen = name != nullptr ? name : ""; }

bool KeepsPlayOnFocusLoss() { return State().keepsPlayOnFocusLoss; }

bool ReadKeyboardState(uint8_t keys[256]) {
  RunPumpHook();
  HeadlessState& s = State();
  if (!s.focus) {
    std::fill(keys, keys + 256, uint8_t{0});
    return false;
  }
  std::copy(s.keys.begin(), s.keys.end(), keys);
  for (int code = 0; code < 256; ++code) {
    if (s.releaseAfterRead.test(code)) s.keys[code] = 0;
  }
  s.releaseAfterRead.reset();
  s.pressedUnread.reset();
  return true;
}

std::string KeyText(int scancode) {
  if (scancode < 0 || scancode > 255) return std::string();
  return State().keyText[scancode];
}

std::vector<MouseEvent> TakeMouseEvents() {
  RunPumpHook();
  return platform_common::TakeUntilQuickRelease(&State().mouseEvents);
}

void SetRelativeMouse(bool on) {
  State().relativeMouse = on;
}

}  // namespace platform

namespace headless {

void InjectMouseMotion(int dx, int dy) {
  HeadlessState& s = State();
  if (!s.focus) return;
  platform::MouseEvent event{platform::MouseEvent::Motion};
  event.dx = dx;
  event.dy = dy;
  s.mouseEvents.push_back(event);
}

void InjectMouseButton(int button, bool down) {
  HeadlessState& s = State();
  if (!s.focus || button < 0 || button > 2) return;
  platform::MouseEvent event{down ? platform::MouseEvent::ButtonDown
                                  : platform::MouseEvent::ButtonUp};
  event.button = button;
  s.mouseEvents.push_back(event);
}

void InjectMouseWheel(int steps) {
  HeadlessState& s = State();
  if (!s.focus) return;
  platform::MouseEvent event{platform::MouseEvent::Wheel};
  event.wheel = steps;
  s.mouseEvents.push_back(event);
}

void InjectKey(int scancode, bool down) {
  HeadlessState& s = State();
  if (!s.focus || scancode <= 0 || scancode > 255) return;
  if (down) {
    const bool shift = s.keys[kLeftShift] != 0 || s.keys[kRightShift] != 0;
    s.keyText[scancode] = GermanKeyText(scancode, shift);
    s.keys[scancode] = 1;
    s.pressedUnread.set(scancode);
    s.releaseAfterRead.reset(scancode);
  } else if (s.pressedUnread.test(scancode)) {
    s.releaseAfterRead.set(scancode);
  } else {
    s.keys[scancode] = 0;
  }
}

void InjectFocus(bool gained) {
  HeadlessState& s = State();
  if (!s.windowOpen) return;
  s.focus = gained;
  // Like a device taken away from the program: nothing stays held across a focus change.
  ForgetHeldInput(s);
}

void InjectQuit() {
  State().quit = true;
}

void LoseDisplayAtNextPresent() { State().displayLostAtPresent = true; }

void LoseDisplay() {
  std::fputs("varnex: the connection to the display was lost\n", stderr);
  if (State().displayLostHandler != nullptr) State().displayLostHandler();
  std::fflush(nullptr);
  std::_Exit(State().displayLostExitCode);
}

uint64_t FramesPresented() {
  return State().framesPresented;
}

uint64_t FramesElapsed() {
  const HeadlessState& s = State();
  return s.framesPresented + s.framesWaited;
}

const std::vector<uint32_t>& LastFrame(int* width, int* height) {
  HeadlessState& s = State();
  if (width != nullptr) *width = s.lastWidth;
  if (height != nullptr) *height = s.lastHeight;
  return s.lastFrame;
}

void SetKeepsFrames(bool keeps) { State().keepsFrames = keeps; }

void SetPumpHook(std::function<void(uint64_t frame)> hook) {
  State().pumpHook = std::move(hook);
}

void SetPresentHook(std::function<void(uint64_t frame)> hook) {
  State().presentHook = std::move(hook);
}

void SetFrameHook(std::function<void(uint64_t frame)> hook) {
  State().frameHook = std::move(hook);
}

void SetTickCount(uint32_t milliseconds) {
  HeadlessState& s = State();
  s.clockBase = milliseconds;
  s.framesSinceBase = 0;
}

void SetDisplayAvailable(bool available) {
  State().displayAvailable = available;
}

void SetWindowAvailable(bool available) {
  State().windowAvailable = available;
}

bool WindowOpen() {
  return State().windowOpen;
}

std::string WindowTitle() {
  return State().title;
}

bool RelativeMouse() {
  return State().relativeMouse;
}

std::string ShownScreen() { return State().screen; }

void SetKeepsPlayOnFocusLoss(bool keeps) { State().keepsPlayOnFocusLoss = keeps; }

void Reset() {
  State() = HeadlessState();
  platform_common::ForgetQuitSignal();
  ResetAudioState();
  ResetPadState();
}

}  // namespace headless

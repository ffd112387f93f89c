#pragma once
// Controls that only the headless backend has: scripted input, the virtual clock and the
// presented frames. Used by varnex-sim and by tests.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace headless {

// Input, applied as if the operating system had delivered it.
void InjectMouseMotion(int dx, int dy);
void InjectMouseButton(int button, bool down);   // 0 left, 1 right, 2 middle
void InjectMouseWheel(int steps);
// Set-1 code; text through a German layout. A key pressed and let go before the keyboard was
// read is seen held by that one read.
void InjectKey(int scancode, bool down);
void InjectFocus(bool gained);
void InjectQuit();
// The display connection breaks here, as the sdl backend meets it inside a call: the game's
// display-lost handler runs, then the process ends with the handler's exit code.
[[noreturn]] void LoseDisplay();
// The same inside the next present, where an X server that went away is met most often.
void LoseDisplayAtNextPresent();

// The virtual gamepad: plugged in (at rest) or pulled out; a button (platform::PadButton)
// pressed and let go before the pad was read is seen held by that one read; an axis
// (platform::PadAxis) set to -32768..32767.
void InjectPadConnected(bool connected);
void InjectPadButton(int button, bool down);
void InjectPadAxis(int axis, int value);
bool PadConnected();
// The last rumble asked of the plugged-in pad, and (*count) how many were asked so far.
struct PadRumble {
  uint16_t strength = 0;
  uint32_t milliseconds = 0;
};
PadRumble LastPadRumble(int* count = nullptr);

// Presented frames, and frames elapsed: presented plus those that loops showing nothing
// (pause, an inactive window) waited for. Scripts and hooks count elapsed frames.
uint64_t FramesPresented();
uint64_t FramesElapsed();
// The last presented frame (x8r8g8b8, width x height), empty before the first.
const std::vector<uint32_t>& LastFrame(int* width, int* height);
// false: presents are counted but their pixels not kept (a play that draws nothing needs no
// copy of them). Kept by default.
void SetKeepsFrames(bool keeps);

// Called at every PumpEvents with the number of frames elapsed so far, and again whenever
// keyboard or mouse state is read (so possibly several times per frame): this is where
// scripts inject the input of a frame.
void SetPumpHook(std::function<void(uint64_t frame)> hook);
// Called after each presented frame with the new frame count.
void SetPresentHook(std::function<void(uint64_t frame)> hook);
// Called after each elapsed frame, presented or waited, with the new count of elapsed frames.
void SetFrameHook(std::function<void(uint64_t frame)> hook);

// Virtual clock: set or read its milliseconds directly (tests).
void SetTickCount(uint32_t milliseconds);

// The virtual display: whether InitVideo finds one (default true; tests of the no-display
// path turn it off), and the window that OpenWindow opened.
void SetDisplayAvailable(bool available);
// Whether OpenWindow succeeds on an available display (default true).
void SetWindowAvailable(bool available);
bool WindowOpen();
std::string WindowTitle();
bool RelativeMouse();
// The screen the game last said it shows (platform::ShowingScreen).
std::string ShownScreen();
// Whether the backend answers platform::KeepsPlayOnFocusLoss as the page does (default false,
// as the desktop).
void SetKeepsPlayOnFocusLoss(bool keeps);

// Puts the backend back to its start state (tests).
void Reset();

// Sound: a voice counts as playing until its length has elapsed in virtual time.
int VoicesPlaying();
int VoiceVolume(int voice);
void VoicePan(int voice, uint8_t* left, uint8_t* right);

}  // namespace headless

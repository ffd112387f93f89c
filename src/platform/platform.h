#pragma once
// The narrow interface between the engine and the operating system. Three backends implement
// it: sdl (the real game), headless (tests, tools, varnex-sim) and web (the page, built with
// emscripten; it borrows the sdl backend's events, keys and sound); an executable links one.
// Nothing above this folder includes SDL or knows the browser.
// Backends call back into the layers above only through hooks those layers register:
// - the display-lost handler (SetDisplayLostHandler), which the sdl backend calls from Xlib's
//   I/O error handler, because Xlib ends the process right after that handler returns;
// - the headless backend's pump, present and frame hooks (platform/headless.h), through which
//   varnex-sim and the tests inject a frame's input and take its shots and states; they run
//   inside PumpEvents, a keyboard or mouse read, PresentPixels and WaitForEventOrFrame.
// - a streamed sample's reader (SampleReader, given to CreateStreamedSample), which the sdl
//   backend calls as the device plays: on the sound device's thread, or on the page between
//   frames.
// Nothing else calls upward.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// --- Clock and messages -------------------------------------------------------------------
uint32_t TickCount();                 // milliseconds, wraps like a 32-bit tick counter
void Sleep(uint32_t milliseconds);
// Waits until an operating-system event arrives or one frame (1000/60 ms) passes, leaving the
// event for PumpEvents: what a loop that shows nothing, or an inactive window, does instead
// of spinning. The headless backend counts it as a waited frame on its virtual clock.
void WaitForEventOrFrame();
// Modal error box (Latin-1 texts); falls back to standard error where no display exists.
void ShowMessageBox(const std::string& title, const std::string& text);
// False where the program cannot start a thread (the page, built without threads): work meant
// for a second thread then runs when its result is wanted.
bool ThreadsAvailable();

// --- Display ------------------------------------------------------------------------------
// True when a real display can be had (the sdl backend refuses "offscreen" and "dummy").
bool InitVideo();
void ShutdownVideo();
// Opens the full-screen window for a back buffer of width x height; hides the pointer.
bool OpenWindow(int width, int height, const std::string& title);
void CloseWindow();
// Shows a finished frame (x8r8g8b8, `pitch` pixels per row), paced to at most one frame per
// display refresh and at most 60 per second.
void PresentPixels(const uint32_t* pixels, int width, int height, int pitch);
// Frame memory of the window that PresentPixels shows without copying it: a frame may be drawn
// straight into it (x8r8g8b8, rows `*pitch` pixels apart) and presented by passing it back.
// What was drawn stays from one frame to the next. nullptr where the backend has no such
// memory (then the caller keeps its own frame); valid until the next PresentPixels,
// OpenWindow or CloseWindow, after which it is asked for again.
uint32_t* FramePixels(int* pitch);
// The screen whose loop runs now ("menu", "play", "pause", "nameentry", ... as shell/screen.h
// names them). A backend whose input depends on what is shown (the page's touch controls)
// follows it; the others ignore it.
void ShowingScreen(const char* name);
// True where a focus loss must not end the program (the page: a browser tab cannot close
// itself, and its player comes back to it). Play then saves quietly and waits in its pause.
bool KeepsPlayOnFocusLoss();

// --- Events -------------------------------------------------------------------------------
// Takes every pending operating-system event into the backend's own state below.
void PumpEvents();
bool HasFocus();           // the window has the input focus (display active)
// One quit request, whatever asked: the window's close button or the window manager's close,
// SIGINT, SIGTERM or SIGHUP (their handlers only set a flag), or the display connection lost.
// It stays set until ForgetQuitRequest.
bool QuitRequested();
void ForgetQuitRequest();
// Turns SIGINT, SIGTERM and SIGHUP into a quit request from now on.
void CatchQuitSignals();
// Called once, from inside the backend, when the connection to the display is lost for good;
// it must not touch the display. The process ends with `exitCode` when it returns.
void SetDisplayLostHandler(void (*handler)(), int exitCode);

// --- Keyboard -----------------------------------------------------------------------------
// Keys are set-1 scan codes; extended keys are the code + 128.
// Fills 256 flags (non-zero = held). Answers false while the window has no focus.
bool ReadKeyboardState(uint8_t keys[256]);
// The Latin-1 characters that the last press of this key produced through the current
// keyboard layout (empty if none).
std::string KeyText(int scancode);

// --- Mouse --------------------------------------------------------------------------------
struct MouseEvent {
  enum Kind : uint8_t { Motion, ButtonDown, ButtonUp, Wheel } kind;
  int dx = 0, dy = 0;   // Motion: relative, unaccelerated counts
  int button = 0;       // ButtonDown/Up: 0 left, 1 right, 2 middle
  int wheel = 0;        // Wheel: steps, positive away from the user
};
// Hands out the mouse events buffered since the last call, oldest first. A button pressed and
// let go within one batch is handed out pressed: its release and what follows it stay for the
// next call, so that a quick click is seen down by one poll and up by the next. While the
// window has no focus nothing is buffered.
std::vector<MouseEvent> TakeMouseEvents();
void SetRelativeMouse(bool on);

// --- Gamepad ------------------------------------------------------------------------------
// The first game controller plugged in, in the standard layout every mapped pad is read as
// (an Xbox pad's names, whatever the pad is); the orders are SDL's.
enum PadButton : uint8_t {
  kPadA, kPadB, kPadX, kPadY, kPadBack, kPadGuide, kPadStart, kPadLeftStick, kPadRightStick,
  kPadLeftShoulder, kPadRightShoulder, kPadUp, kPadDown, kPadLeft, kPadRight, kPadButtonCount
};
enum PadAxis : uint8_t {
  kPadLeftX, kPadLeftY, kPadRightX, kPadRightY, kPadLeftTrigger, kPadRightTrigger, kPadAxisCount
};
struct PadState {
  bool connected = false;
  uint32_t buttons = 0;            // bit 1 << PadButton set while held
  int16_t axes[kPadAxisCount] = {};   // sticks -32768..32767 (right and down positive),
                                   // triggers 0..32767
  bool operator==(const PadState&) const = default;
};
// Starts pad support (hot-plug included); `mappings` (the text of a gamecontrollerdb.txt,
// may be empty) adds to the built-in mappings. False when the system has no pad support.
bool InitPad(const std::string& mappings);
void ShutdownPad();
// The pad's state now. A button pressed and let go since the previous read is held in this
// read (and let go in the next), as a quick key tap is. Not connected: everything at rest.
PadState ReadPad();
// Rumbles both motors at `strength` (0..65535) for `milliseconds`; 0 stops. Nothing happens
// for a pad without motors or without a pad.
void RumblePad(uint16_t strength, uint32_t milliseconds);

// --- Sound --------------------------------------------------------------------------------
bool InitAudio();
void ShutdownAudio();
// A sample holds decoded interleaved signed 16-bit PCM; the backend converts it once to the
// device format. Answers a sample id > 0, or 0.
int CreateSample(const int16_t* pcm, size_t frames, int channels, int rate);
// A sample too long to keep decoded: each voice reads it through its own reader, a little
// ahead of the device as it plays, so only the encoded sound stays in memory. It plays, loops,
// ends and is counted as CreateSample's would with the same `frames` of PCM. The reader's
// functions may run on the device's thread (open on the caller's); `sound` must stay valid
// until FreeSample, which stops and closes every reader of it.
struct SampleReader {
  // A reader at the sound's first frame that starts again at the first after the last when
  // `loop`; nullptr when none can be had.
  void* (*open)(const void* sound, bool loop);
  // Fills `pcm` with up to `frames` frames of interleaved signed 16-bit PCM; fewer only at the
  // end of a sound that does not loop.
  size_t (*read)(void* reader, int16_t* pcm, size_t frames);
  void (*close)(void* reader);
};
int CreateStreamedSample(const SampleReader& reader, const void* sound, size_t frames, int channels, int rate);
void FreeSample(int sample);
// Starts a voice of the sample. volume 0..128, left/right gains 0..255. Answers a voice id > 0,
// or 0 when it cannot be played.
int PlayVoice(int sample, bool loop, int volume, uint8_t left, uint8_t right);
bool VoicePlaying(int voice);
void StopVoice(int voice);
void SetVoiceVolume(int voice, int volume);
void SetVoicePan(int voice, uint8_t left, uint8_t right);

// --- HTTP ---------------------------------------------------------------------------------
// Requests run in the background (Linux: libcurl on a thread of its own; Windows: WinHTTP; the
// page: fetch) and never hold a frame up: start one, then ask about it once a frame. Only http
// and https addresses are followed, never a redirect; TLS is the system library's.
struct HttpRequest {
  std::string method = "GET";   // "GET" or "POST"
  std::string url;              // http:// or https://; the page also takes a path of its origin
  std::string contentType;      // of the body (POST)
  std::string body;
  uint32_t timeoutMs = 30000;   // the whole exchange
  size_t maxAnswerBytes = 1 << 20;
};
struct HttpAnswer {
  bool done = false;    // false: still running
  int status = 0;       // the HTTP status; 0: no answer (unreachable, refused, timed out, too large)
  std::string body;
  std::string error;    // why there is no answer, in English
};
// A handle > 0, or 0 where no request can be made.
int StartHttpRequest(const HttpRequest& request);
// The request's state; once it answers done, the handle is gone.
HttpAnswer PollHttpRequest(int handle);
// Forgets a request: its answer is dropped, and its transfer stops (or ends by its timeout).
void CancelHttpRequest(int handle);
// True where a request may name a path alone, for the server that served the program (the page).
bool HttpHasOrigin();
// On the program's way out: requests still running are dropped (their files stay for the next
// start) and nothing runs on behind the program's end; no request can be started afterwards.
void ShutdownHttp();

}  // namespace platform

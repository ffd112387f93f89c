#pragma once
// What the sdl backend's video and event halves tell each other.
#include <string>

struct SDL_Window;

namespace sdl_backend {

// Video half.
// Alt+Enter: desktop full-screen <-> a window of the frame's size, never larger than the
// screen's usable area.
void ToggleFullscreen();

struct WindowRect {
  int x, y, w, h;
};
// The window a frame gets outside full screen: the frame's size, shrunk with its aspect kept
// where the usable area less the window manager's borders is smaller; centred in that area.
WindowRect FitWindow(int frameWidth, int frameHeight, WindowRect usable, int borderLeft,
                     int borderTop, int borderRight, int borderBottom);

// The error box over the window (nullptr: none); false when it could not be shown.
bool ShowErrorBox(SDL_Window* window, const std::string& utf8Title, const std::string& utf8Text);
// The operating system's own ends of a session reach the game through its window (Windows:
// log-off and shut-down); where they come otherwise this does nothing.
void WatchSessionEnd(SDL_Window* window);
// For an end that leaves no time for the game's loop: runs the handler start-up registered
// (SetDisplayLostHandler) and ends the process with its exit code.
[[noreturn]] void EndWithoutDisplay();

// Event half.
void StartWindowInput();   // a window opened: it has the focus, nothing is held
void StopWindowInput();    // the window closed
// A focus lost and back within one pump is lost for that pump. The page asks for it: a hidden
// tab runs its timers late, so a short look-away's loss and return arrive together, and play
// must still see the loss (its quiet save and pause).
void HoldFocusLossForAPump();

}  // namespace sdl_backend

#pragma once
// What the sdl backend's video and event halves tell each other.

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

// Event half.
void StartWindowInput();   // a window opened: it has the focus, nothing is held
void StopWindowInput();    // the window closed

}  // namespace sdl_backend

#pragma once
// What the sdl backend's video and event halves tell each other.

namespace sdl_backend {

// Video half.
void ToggleFullscreen();   // Alt+Enter: desktop full-screen <-> a window of the frame's size

// Event half.
void StartWindowInput();   // a window opened: it has the focus, nothing is held
void StopWindowInput();    // the window closed

}  // namespace sdl_backend

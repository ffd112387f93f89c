#pragma once
// What the sdl backend's video and event halves tell each other.
#include <string>

namespace sdl_backend {

// Video half.
void ToggleFullscreen();   // Alt+Enter: desktop full-screen <-> a window of the frame's size

// Event half.
void StartWindowInput();   // a window opened: it has the focus, nothing is held
void StopWindowInput();    // the window closed

// Latin-1 <-> UTF-8 for window titles, message boxes and typed text; characters outside
// Latin-1 are dropped.
std::string Latin1ToUtf8(const std::string& text);
std::string Utf8ToLatin1(const std::string& text);

}  // namespace sdl_backend

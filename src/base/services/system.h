#pragma once
// System services: time, pauses, colours and the message box.
//
//   uint32_t start = SystemTickCount();
//   PauseMilliseconds(2000);
//   uint32_t magenta = ComposeRGB(255, 0, 255);   // 0xFF00FF
//   ShowMessage("Fehler!", "InitSprite fehlgeschlagen", 0);
//
// Time and the message box go through the platform interface, so the headless backend can make
// time virtual.
#include <cstdint>
#include <string_view>

// Milliseconds since the system started; wraps after about 49.7 days.
uint32_t SystemTickCount();
// Sleeps the calling thread; counts below 1 only yield.
void PauseMilliseconds(int32_t milliseconds);
// red + green * 256 + blue * 65536; the parts are not masked.
uint32_t ComposeRGB(int32_t red, int32_t green, int32_t blue);
// A modal box with one OK button (flags are accepted for the caller's sake; the box always
// has that one button). Answers the button pressed: 1 (OK).
int ShowMessage(std::string_view title, std::string_view text, uint32_t flags);
// Common controls and component library: nothing to do on this platform.
void InitComponentLibrary();

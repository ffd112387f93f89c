#pragma once
// The mouse: the engine keeps its own position in display pixels, moved by relative motion
// and held inside the display at every poll, rather than reading the system pointer.
#include <string>
#include <string_view>

// 1 on success.
int InitMouse();
// Applies the motion and button events since the previous poll, in order. 1 if events were
// read and applied; 0 while the display is inactive (nothing changes) or after an event
// buffer overflow (both main buttons then read as up).
int PollMouse();
int MouseX();
int MouseY();
// 1 left, 2 right, 3 middle: 1 while down, else 0. 0 answers the wheel motion of the last poll.
int MouseButton(int button);
// Places the engine's position unchanged; the next poll clamps it to the display.
void SetMousePosition(int x, int y);
void ShutdownMouse();

// The engine's position and buttons as bytes, and back: a replay starts with the mouse as the
// recorded game found it. Restore answers false, changing nothing, for other bytes.
std::string MouseStateBytes();
bool RestoreMouseState(std::string_view bytes);

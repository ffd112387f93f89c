#pragma once
// The full-screen display and frame presentation. One display per process; every drawing
// operation paints into its back buffer and nothing is seen until PresentFrame.
#include <cstdint>
#include <string>

int InitSprite();
int OpenScreen(int width, int height, int depth, const std::string& title);
void ClearFrame(int colour);          // 24-bit colour, red in the low byte
int PresentFrame();
int IsScreenActive();
// 1 once the player or the system asked the program to end: the window's close button or the
// window manager's close, SIGINT, SIGTERM or SIGHUP. Loops look at it at their next frame.
int IsQuitRequested();
// Drops a quit request that could not be carried out (a game that could not be saved stays).
void ForgetQuitRequest();
// Waits until an event arrives or about one frame passes: what a loop that presents nothing
// does between its polls instead of spinning.
void WaitForEventOrFrame();
void CloseScreen();
void ShutdownSpriteEngine();

// --- For the other graphics modules and tests -------------------------------------------
// The back buffer is back_buffer.h's; this module opens and closes it.
bool EngineReady();

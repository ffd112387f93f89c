#pragma once
// The program's entry and its shut-down tail.
#include <string>

// Runs the whole program: engine start, splash, assets, main menu, settings, shut-down.
// Answers the exit code (0).
int StartUp();

// Everything before the main menu: engine and devices, display, splash, glyph font, settings,
// assets, backdrops, music, the rest of the splash time, the pointer at (512, 350).
void PrepareGame();
// Frees what the program itself holds (catalogue, gameplay lists, game state).
void ReleaseProgramMemory();

// Starts the five devices (sprites, transformed sprites, keyboard, mouse, sound); the first
// that fails ends the program through FatalError.
void InitDevices();
// Opens the full-screen display or ends the program through FatalError.
void OpenGameScreen(int width, int height, const std::string& title);
// Shows a "Fehler!" box with the text, shuts the engine down and ends the process with 0.
[[noreturn]] void FatalError(const std::string& text);
// Modal error box; returns when the user closes it.
void ShowErrorMessage(const std::string& title, const std::string& text);
// Releases the engine libraries in their fixed order. Safe to call more than once.
void ShutDownEngine();
// The tail shared by start-up and by a game that loses the display's focus: ShutDownEngine,
// release the program's memory, end the process with exit code 0. Settings are not written.
[[noreturn]] void EndProgram();

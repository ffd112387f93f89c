#pragma once
// The program's entry and its shut-down tail.
#include <string>

// The program's exit codes: 0 for every end the player or the system asked for (the menu's
// "beenden", Escape, a focus loss or a quit request in play, a close request, a quit signal);
// one code per cause of a fatal error.
enum ExitCode : int {
  kExitNormal = 0,
  kExitNoDisplay = 10,        // InitSprite failed: no display to be had
  kExitSprite3D = 11,
  kExitKeyboard = 12,
  kExitMouse = 13,
  kExitSound = 14,
  kExitOpenScreen = 15,       // the full-screen window could not be opened
  kExitDisplayLost = 16,      // the display connection broke (the running game was saved)
};

// Runs the whole program: engine start, splash, assets, main menu, settings, shut-down.
// Answers the exit code (kExitNormal).
int StartUp();

// Everything before the main menu: engine and devices, display, splash, glyph font, settings,
// assets, backdrops, music, the rest of the splash time, the pointer at (512, 350).
void PrepareGame();
// Frees what the program itself holds (catalogue, gameplay lists, game state).
void ReleaseProgramMemory();

// Starts the five devices (sprites, transformed sprites, keyboard, mouse, sound); the first
// that fails ends the program through FatalError with its own exit code.
void InitDevices();
// Opens the full-screen display or ends the program through FatalError.
void OpenGameScreen(int width, int height, const std::string& title);
// Shows a "Fehler!" box with the text, shuts the engine down and ends the process with
// exitCode.
[[noreturn]] void FatalError(const std::string& text, int exitCode);
// Modal error box; returns when the user closes it.
void ShowErrorMessage(const std::string& title, const std::string& text);
// Releases the engine libraries in their fixed order. Safe to call more than once.
void ShutDownEngine();
// The tail of a fatal error: ShutDownEngine, release the program's memory, end the process
// with exitCode. Settings are not written.
[[noreturn]] void EndProgram(int exitCode);
// What the program writes when the display connection is lost: the running game (quietly, as
// a focus loss saves it) and the settings, without touching the display.
void SaveOnDisplayLost();

#pragma once
// The program's entry and its shut-down tail.
#include <string>

#include "base/exit_codes.h"

// Runs the whole program: engine start, splash, assets, main menu, settings, shut-down.
// Answers the exit code (ExitCode::Normal); a fatal error ends the program with its own.
ExitCode StartUp();

// Everything before the main menu: engine and devices, display, splash, glyph font, settings,
// assets, backdrops, music, the rest of the splash time, the pointer at (512, 350). Registers
// ShutDownAfterError as a hook of the program's end first.
void PrepareGame();
// Frees what the program itself holds (catalogue, gameplay lists, game state).
void ReleaseProgramMemory();

// Starts the five devices (sprites, transformed sprites, keyboard, mouse, sound); the first
// that fails ends the program through FatalError with its own exit code.
void InitDevices();
// Opens the full-screen display or ends the program through FatalError.
void OpenGameScreen(int width, int height, const std::string& title);
// Shows a "Fehler!" box with the text and ends the program (EndProgram) with the code.
[[noreturn]] void FatalError(const std::string& text, ExitCode code);
// Modal error box; returns when the user closes it.
void ShowErrorMessage(const std::string& title, const std::string& text);
// Releases the engine libraries in their fixed order. Safe to call more than once.
void ShutDownEngine();
// What an end before the program's own tail undoes (a hook of EndProgram): the settings file
// still open is closed unwritten, then ShutDownEngine and ReleaseProgramMemory. The settings
// are not written.
void ShutDownAfterError();
// What the program writes when the display connection is lost: the running game (quietly, as
// a focus loss saves it) and the settings, without touching the display.
void SaveOnDisplayLost();

#pragma once
// The gamepad: the first game controller plugged in (any time: a pad plugged in or pulled
// out while the game runs is followed), read as one snapshot per poll like the keyboard.
// Buttons and axes are named after the standard layout every mapped pad is read as.
// Departure: an input the game was not made for; keyboard and mouse are unchanged beside it.
//
//   InitGamepad(mappingFile);   // once, after the display
//   PollGamepad();              // once per frame, with the keyboard and the mouse
//   if (GamepadButtonReleased(kPadStart)) ...
#include <string>
#include <string_view>

inline constexpr int kPadA = 0;
inline constexpr int kPadB = 1;
inline constexpr int kPadX = 2;
inline constexpr int kPadY = 3;
inline constexpr int kPadBack = 4;
inline constexpr int kPadGuide = 5;
inline constexpr int kPadStart = 6;
inline constexpr int kPadLeftStick = 7;
inline constexpr int kPadRightStick = 8;
inline constexpr int kPadLeftShoulder = 9;
inline constexpr int kPadRightShoulder = 10;
inline constexpr int kPadUp = 11;
inline constexpr int kPadDown = 12;
inline constexpr int kPadLeft = 13;
inline constexpr int kPadRight = 14;
inline constexpr int kPadButtons = 15;

inline constexpr int kPadLeftX = 0;          // -32768 (left) .. 32767 (right)
inline constexpr int kPadLeftY = 1;          // -32768 (up) .. 32767 (down)
inline constexpr int kPadRightX = 2;
inline constexpr int kPadRightY = 3;
inline constexpr int kPadLeftTrigger = 4;    // 0 (at rest) .. 32767 (pulled)
inline constexpr int kPadRightTrigger = 5;
inline constexpr int kPadAxes = 6;

// Starts pad support and reads the mapping file (a game file name, gamecontrollerdb.txt
// lines) when it exists. 1 on success; 0 where the system has no pad support (every question
// then answers 0).
int InitGamepad(const std::string& mappingFile);
// Takes a fresh snapshot; the questions below answer from it. 1 while a pad is plugged in.
int PollGamepad();
int GamepadConnected();
// 1 in the poll where the pad appeared, or where it went.
int GamepadPluggedIn();
int GamepadPulledOut();
// 1 while the button is held.
int GamepadButton(int button);
// 1 in the poll where the button went down, or where it was let go.
int GamepadButtonPressed(int button);
int GamepadButtonReleased(int button);
// The axis's position (see the ranges above); 0 without a pad.
int GamepadAxis(int axis);
// 1 when anything on the pad changed in this poll (plugged in, a button, an axis moved).
int GamepadChanged();
// Rumbles the pad at strength 0..65535 for `milliseconds`; nothing for a pad without motors.
void RumbleGamepad(int strength, int milliseconds);
void ShutdownGamepad();

// The last snapshot as bytes, and back: a replay starts with the pad as the recorded game
// found it. Empty bytes restore a pad not plugged in (recordings from before the pad). Restore
// answers false, changing nothing, for other bytes.
std::string GamepadStateBytes();
bool RestoreGamepadState(std::string_view bytes);

#pragma once
// The keyboard, read as one snapshot of all keys per frame. Keys are set-1 scan codes
// (0..127, extended keys + 128), so the answers do not depend on the keyboard layout; only
// KeyboardChar translates through the current layout.
#include <string>
#include <string_view>

// Scan codes the game asks about.
inline constexpr int kKeyEscape = 1;
inline constexpr int kKeyBackspace = 14;
inline constexpr int kKeyP = 25;
inline constexpr int kKeyReturn = 28;
inline constexpr int kKeyS = 31;
inline constexpr int kKeyL = 38;
inline constexpr int kKeySpace = 57;
inline constexpr int kKeyF4 = 62;
inline constexpr int kAnyKey = -1;

// Non-zero on success; a second call succeeds without doing anything.
int InitKeyboard();
// 1 if a fresh snapshot was read; 0 while the window has no focus (every question then
// answers 0 until a poll succeeds again).
int PollKeyboard();
// 1 once, on the first call after the key was let go, and only if a call saw it held; the
// memory is shared by all callers. -1 asks about every key (1 if any was let go).
int KeyReleased(int scancode);
// 128 while the key is held in the snapshot (1 for -1 and any key held), else 0.
int KeyHeld(int scancode);
// Latin-1 characters of the keys let go since the previous call, in scan-code order, at most
// one per key; keypad digits and '/' '.' are fixed; Return and Backspace give none. The
// layout argument is ignored: the current layout is taken.
std::string KeyboardChar(int layout = 0);
void ShutdownKeyboard();

// The module's whole state (snapshot, release and character memories) as bytes, and back: a
// replay starts with the keyboard as the recorded game found it. Restore answers false,
// changing nothing, for bytes that are not such a state.
std::string KeyboardStateBytes();
bool RestoreKeyboardState(std::string_view bytes);

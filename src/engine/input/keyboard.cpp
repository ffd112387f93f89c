#include "engine/input/keyboard.h"

#include <array>
#include <cstdint>

#include "base/replay/replay.h"

namespace {

constexpr int kKeyCount = 256;
// Questions about "any key" look at codes 0..254.
constexpr int kAnyKeyLimit = 255;
constexpr uint8_t kHeldBit = 0x80;

enum DeviceState : int32_t { kNoDevice = 0, kNotAcquired = 1, kAcquired = 2 };

struct KeyboardModule {
  bool initialised = false;
  int32_t deviceState = kNoDevice;
  std::array<uint8_t, kKeyCount> snapshot{};
  std::array<uint8_t, kKeyCount> releaseMemory{};   // 1 = KeyReleased last saw the key held
  std::array<uint8_t, kKeyCount> charMemory{};      // 1 = KeyboardChar last saw the key held
};

KeyboardModule& State() {
  static KeyboardModule state;
  return state;
}

bool SnapshotHeld(int code) { return (State().snapshot[code] & kHeldBit) != 0; }

// One step of the release question for one code: 1 if the key went up since it was seen held.
int UpdateRelease(int code) {
  KeyboardModule& keyboard = State();
  if (SnapshotHeld(code)) {
    keyboard.releaseMemory[code] = 1;
    return 0;
  }
  if (keyboard.releaseMemory[code] == 1) {
    keyboard.releaseMemory[code] = 0;
    return 1;
  }
  return 0;
}

// Keypad keys give these whatever the num-lock state and the layout.
char KeypadCharacter(int code) {
  switch (code) {
    case 82: return '0';
    case 79: return '1';
    case 80: return '2';
    case 81: return '3';
    case 75: return '4';
    case 76: return '5';
    case 77: return '6';
    case 71: return '7';
    case 72: return '8';
    case 73: return '9';
    case 181: return '/';
    case 83: return '.';
    default: return 0;
  }
}

// The character a key let go gives, or 0 for none.
char TranslateKey(int code) {
  if (char keypad = KeypadCharacter(code)) return keypad;
  const std::string text = replay::KeyText(code);
  if (text.empty()) return 0;
  const char character = text.front();
  // Return and Backspace are acted on through KeyReleased by the caller.
  if (character == '\r' || character == '\b' || character == '\0') return 0;
  return character;
}

}  // namespace

int InitKeyboard() {
  KeyboardModule& keyboard = State();
  keyboard.initialised = true;
  if (keyboard.deviceState != kNoDevice) return 1;
  keyboard.deviceState = kNotAcquired;
  return 1;
}

int PollKeyboard() {
  KeyboardModule& keyboard = State();
  if (keyboard.deviceState == kNoDevice) return 0;
  keyboard.deviceState = kAcquired;
  uint8_t keys[kKeyCount] = {};
  if (!replay::ReadKeyboardState(keys)) {
    // Kept: the snapshot keeps the last keys read; the questions answer 0 until a read works.
    keyboard.deviceState = kNotAcquired;
    return 0;
  }
  for (int code = 0; code < kKeyCount; ++code) keyboard.snapshot[code] = keys[code] ? kHeldBit : 0;
  return 1;
}

int KeyReleased(int scancode) {
  if (State().deviceState != kAcquired) return 0;
  if (scancode == kAnyKey) {
    int released = 0;
    for (int code = 0; code < kAnyKeyLimit; ++code) released |= UpdateRelease(code);
    return released;
  }
  if (scancode < 0 || scancode >= kKeyCount) return 0;
  return UpdateRelease(scancode);
}

int KeyHeld(int scancode) {
  if (State().deviceState != kAcquired) return 0;
  if (scancode == kAnyKey) {
    for (int code = 0; code < kAnyKeyLimit; ++code) {
      if (SnapshotHeld(code)) return 1;
    }
    return 0;
  }
  if (scancode < 0 || scancode >= kKeyCount) return 0;
  return State().snapshot[scancode] & kHeldBit;
}

// The layout goes unread: the system translates a key only through the layout it has now.
std::string KeyboardChar(int /*layout*/) {
  KeyboardModule& keyboard = State();
  std::string text;
  if (keyboard.deviceState != kAcquired) return text;
  text.reserve(kKeyCount);
  for (int code = 0; code < kAnyKeyLimit; ++code) {
    if (SnapshotHeld(code)) {
      keyboard.charMemory[code] = 1;
    } else if (keyboard.charMemory[code] == 1) {
      keyboard.charMemory[code] = 0;
      if (char character = TranslateKey(code)) text.push_back(character);
    }
  }
  return text;
}

void ShutdownKeyboard() {
  KeyboardModule& keyboard = State();
  if (!keyboard.initialised) return;
  keyboard = KeyboardModule{};
}

std::string KeyboardStateBytes() {
  const KeyboardModule& keyboard = State();
  std::string bytes(1 + 3 * kKeyCount, '\0');
  bytes[0] = static_cast<char>(keyboard.deviceState);
  for (int code = 0; code < kKeyCount; ++code) {
    bytes[1 + code] = static_cast<char>(keyboard.snapshot[code]);
    bytes[1 + kKeyCount + code] = static_cast<char>(keyboard.releaseMemory[code]);
    bytes[1 + 2 * kKeyCount + code] = static_cast<char>(keyboard.charMemory[code]);
  }
  return bytes;
}

bool RestoreKeyboardState(std::string_view bytes) {
  if (bytes.size() != 1 + 3 * kKeyCount || static_cast<uint8_t>(bytes[0]) > kAcquired) return false;
  KeyboardModule& keyboard = State();
  keyboard.deviceState = static_cast<uint8_t>(bytes[0]);
  for (int code = 0; code < kKeyCount; ++code) {
    keyboard.snapshot[code] = static_cast<uint8_t>(bytes[1 + code]) & kHeldBit;
    keyboard.releaseMemory[code] = static_cast<uint8_t>(bytes[1 + kKeyCount + code]) & 1;
    keyboard.charMemory[code] = static_cast<uint8_t>(bytes[1 + 2 * kKeyCount + code]) & 1;
  }
  return true;
}

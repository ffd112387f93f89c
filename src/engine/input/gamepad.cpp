/*
 * Keeps two pad snapshots, the current poll and the one before it. Each poll moves the current one
 * back and reads a fresh one through the replay layer. The held, axis and connected questions read
 * only the current snapshot; the pressed, released, plugged-in, pulled-out and changed questions
 * compare it with the earlier one. The current snapshot can be saved as 32 little-endian bytes and
 * restored, which sets both snapshots.
 */
#include "engine/input/gamepad.h"

#include <cstdint>

#include "base/byte_order.h"
#include "base/replay/replay.h"
#include "base/os/whole_file.h"
#include "platform/platform.h"

namespace {

// The header's button and axis numbers are passed to the platform unchanged, so they must match
// its numbering.
static_assert(kPadA == platform::kPadA && kPadStart == platform::kPadStart &&
              kPadRight == platform::kPadRight && kPadButtons == platform::kPadButtonCount);
static_assert(kPadLeftX == platform::kPadLeftX && kPadRightTrigger == platform::kPadRightTrigger &&
              kPadAxes == platform::kPadAxisCount);

// The community's whole mapping file is under 1 MiB; anything far larger is not one.
constexpr size_t kMaxMappingBytes = 8 * 1024 * 1024;
// connected, buttons, six axes
constexpr size_t kStateBytes = 4 + 4 + 4 * kPadAxes;

struct GamepadModule {
  bool initialised = false;
  platform::PadState now;
  platform::PadState before;   // the previous poll's snapshot
};

GamepadModule& State() {
  static GamepadModule state;
  return state;
}

// Out-of-range numbers such as -1 or 15 answer false before the shift, so no shift ever reaches 32
// bits.
bool Held(const platform::PadState& state, int button) {
  return button >= 0 && button < kPadButtons && (state.buttons & (1u << button)) != 0;
}

}  // namespace

int InitGamepad(const std::string& mappingFile) {
  GamepadModule& pad = State();
  // Clearing both snapshots means the first poll after init compares against a disconnected pad.
  pad.now = pad.before = platform::PadState{};
  std::string mappings;
  // A missing file is the normal case: the built-in mappings cover the common pads.
  if (!mappingFile.empty() && !ReadWholeFile(mappingFile, &mappings, kMaxMappingBytes)) mappings.clear();
  pad.initialised = platform::InitPad(mappings);
  return pad.initialised ? 1 : 0;
}

int PollGamepad() {
  GamepadModule& pad = State();
  // The copy must come before the read, or the edge questions would compare the new snapshot with
  // itself.
  pad.before = pad.now;
  // Read through the seam even without pad support, so that recordings read alike everywhere.
  pad.now = replay::ReadPad();
  return pad.now.connected ? 1 : 0;
}

int GamepadConnected() { return State().now.connected ? 1 : 0; }
int GamepadPluggedIn() { return State().now.connected && !State().before.connected ? 1 : 0; }
int GamepadPulledOut() { return !State().now.connected && State().before.connected ? 1 : 0; }

int GamepadButton(int button) { return Held(State().now, button) ? 1 : 0; }

int GamepadButtonPressed(int button) {
  return Held(State().now, button) && !Held(State().before, button) ? 1 : 0;
}

int GamepadButtonReleased(int button) {
  return !Held(State().now, button) && Held(State().before, button) ? 1 : 0;
}

int GamepadAxis(int axis) {
  if (axis < 0 || axis >= kPadAxes) return 0;
  return State().now.axes[axis];
}

int GamepadChanged() { return State().now == State().before ? 0 : 1; }

void RumbleGamepad(int strength, int milliseconds) {
  if (!State().initialised || milliseconds < 0) return;
  if (strength < 0) strength = 0;
  // For example, 70000 becomes 65535; a negative duration skips the call entirely.
  if (strength > 65535) strength = 65535;
  platform::RumblePad(static_cast<uint16_t>(strength), static_cast<uint32_t>(milliseconds));
}

void ShutdownGamepad() {
  GamepadModule& pad = State();
  if (!pad.initialised) return;
  platform::ShutdownPad();
  // This also clears initialised, so rumble does nothing until InitGamepad runs again.
  pad = GamepadModule{};
}

std::string GamepadStateBytes() {
  const platform::PadState& state = State().now;
  // Layout: bytes 0..3 hold connected, bytes 4..7 the buttons, then one sign-extended word per
  // axis (an axis at -1 is written as FF FF FF FF).
  std::string bytes(kStateBytes, '\0');
  auto* out = reinterpret_cast<uint8_t*>(bytes.data());
  WriteLe32(out, state.connected ? 1 : 0);
  WriteLe32(out + 4, state.buttons);
  for (int axis = 0; axis < kPadAxes; ++axis) {
    WriteLe32(out + 8 + 4 * axis, static_cast<uint32_t>(static_cast<int32_t>(state.axes[axis])));
  }
  return bytes;
}

bool RestoreGamepadState(std::string_view bytes) {
  if (bytes.empty()) {
    State().now = State().before = platform::PadState{};
    return true;
  }
  if (bytes.size() != kStateBytes) return false;
  const auto* in = reinterpret_cast<const uint8_t*>(bytes.data());
  platform::PadState state;
  const uint32_t connected = ReadLe32(in);
  const uint32_t buttons = ReadLe32(in + 4);
  // 15 buttons allow masks below 1 << 15 = 32768. Every check runs before any state is written, so
  // a rejected input changes nothing.
  if (connected > 1 || buttons >= (1u << kPadButtons)) return false;
  state.connected = connected == 1;
  state.buttons = buttons;
  for (int axis = 0; axis < kPadAxes; ++axis) {
    const auto value = static_cast<int32_t>(ReadLe32(in + 8 + 4 * axis));
    if (value < INT16_MIN || value > INT16_MAX) return false;
    state.axes[axis] = static_cast<int16_t>(value);
  }
  // Both snapshots are set equal, so the restore itself triggers no pressed or plugged-in answer.
  State().now = State().before = state;
  return true;
}
